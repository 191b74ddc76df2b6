// A plug-in of qemu's user mode that counts the guest's instructions by the address of the block
// that runs them. At the end it writes "address count" lines, one for each block, into the file
// named by its argument "out=PATH"; the blocks lie within the functions that they start in.
//
// qemu loads it by the version number below, and these few calls are all that it uses of qemu's
// interface, declared here as qemu 7.2 defines them.

#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define EXPORTED __attribute__((visibility("default")))

typedef uint64_t qemu_plugin_id_t;
typedef struct qemu_info_t qemu_info_t;
struct qemu_plugin_tb;
enum qemu_plugin_cb_flags { QEMU_PLUGIN_CB_NO_REGS };
typedef void (*qemu_plugin_vcpu_tb_trans_cb_t)(qemu_plugin_id_t id, struct qemu_plugin_tb* tb);
typedef void (*qemu_plugin_vcpu_udata_cb_t)(unsigned int vcpu, void* data);
typedef void (*qemu_plugin_udata_cb_t)(qemu_plugin_id_t id, void* data);

void qemu_plugin_register_vcpu_tb_trans_cb(qemu_plugin_id_t id, qemu_plugin_vcpu_tb_trans_cb_t cb);
void qemu_plugin_register_vcpu_tb_exec_cb(struct qemu_plugin_tb* tb, qemu_plugin_vcpu_udata_cb_t cb,
                                          enum qemu_plugin_cb_flags flags, void* data);
void qemu_plugin_register_atexit_cb(qemu_plugin_id_t id, qemu_plugin_udata_cb_t cb, void* data);
size_t qemu_plugin_tb_n_insns(const struct qemu_plugin_tb* tb);
uint64_t qemu_plugin_tb_vaddr(const struct qemu_plugin_tb* tb);

EXPORTED int qemu_plugin_version = 1;

// A block as it was translated. One that is translated again gets a second record, and the lines
// of the two are added up by whoever reads them.
struct Block {
  uint64_t address;
  uint64_t instructions;
  uint64_t runs;
};

static pthread_mutex_t blocksLock = PTHREAD_MUTEX_INITIALIZER;
static struct Block** blocks;
static size_t blockCount, blockRoom;
static char* outPath;

static void ran(unsigned int vcpu, void* data) {
  (void)vcpu;
  __atomic_fetch_add(&((struct Block*)data)->runs, 1, __ATOMIC_RELAXED);
}

static void translated(qemu_plugin_id_t id, struct qemu_plugin_tb* tb) {
  (void)id;
  struct Block* block = calloc(1, sizeof *block);
  if (block == NULL) abort();
  block->address = qemu_plugin_tb_vaddr(tb);
  block->instructions = qemu_plugin_tb_n_insns(tb);
  pthread_mutex_lock(&blocksLock);
  if (blockCount == blockRoom) {
    blockRoom = blockRoom == 0 ? 65536 : 2 * blockRoom;
    blocks = realloc(blocks, blockRoom * sizeof *blocks);
    if (blocks == NULL) abort();
  }
  blocks[blockCount++] = block;
  pthread_mutex_unlock(&blocksLock);
  qemu_plugin_register_vcpu_tb_exec_cb(tb, ran, QEMU_PLUGIN_CB_NO_REGS, block);
}

static void finished(qemu_plugin_id_t id, void* data) {
  (void)id;
  (void)data;
  FILE* out = fopen(outPath, "w");
  if (out == NULL) {
    perror(outPath);
    return;
  }
  for (size_t i = 0; i < blockCount; ++i) {
    const struct Block* block = blocks[i];
    if (block->runs != 0) {
      fprintf(out, "%llx %llu\n", (unsigned long long)block->address,
              (unsigned long long)(block->runs * block->instructions));
    }
  }
  fclose(out);
}

EXPORTED int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t* info, int argc,
                                 char** argv) {
  (void)info;
  for (int i = 0; i < argc; ++i) {
    if (strncmp(argv[i], "out=", 4) == 0) outPath = strdup(argv[i] + 4);
  }
  if (outPath == NULL) {
    fputs("count_instructions: name the file for the counts with out=PATH\n", stderr);
    return -1;
  }
  qemu_plugin_register_vcpu_tb_trans_cb(id, translated);
  qemu_plugin_register_atexit_cb(id, finished, NULL);
  return 0;
}
