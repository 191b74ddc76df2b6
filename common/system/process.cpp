#include "system/process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <stdexcept>

#include "system/errors.h"
#include "system/file.h"
#include "system/text.h"

namespace zek::sys {
namespace {

struct Pipe {
  File reader;
  File writer;
};

Pipe makePipe() {
  std::array<int, 2> ends{};
  if (::pipe2(ends.data(), O_CLOEXEC) != 0) throw OsError(errno);
  return {File(ends[0], "pipe"), File(ends[1], "pipe")};
}

void require(int errorNumber) {
  if (errorNumber != 0) throw OsError(errorNumber);
}

// Starts children with posix_spawn: a fork would have to map the whole host a second time.
class Spawner {
 public:
  Spawner() {
    ::posix_spawn_file_actions_init(&actions_);
    ::posix_spawnattr_init(&attributes_);
  }
  Spawner(const Spawner&) = delete;
  Spawner& operator=(const Spawner&) = delete;
  ~Spawner() {
    ::posix_spawnattr_destroy(&attributes_);
    ::posix_spawn_file_actions_destroy(&actions_);
  }

  void redirect(int stream, const File& file) {
    require(::posix_spawn_file_actions_adddup2(&actions_, file.descriptor(), stream));
  }

  pid_t spawn(const std::vector<std::string>& arguments) {
    shedHostState();
    std::vector<char*> pointers;
    pointers.reserve(arguments.size() + 1);
    for (const std::string& word : arguments) pointers.push_back(const_cast<char*>(cString(word)));
    pointers.push_back(nullptr);
    pid_t child = 0;
    const int error =
        ::posix_spawnp(&child, pointers[0], &actions_, &attributes_, pointers.data(), environ);
    if (error != 0) throw OsError(error, {arguments.front()});
    return child;
  }

 private:
  // The child shall hold neither the host's tuners open nor the signals that Python ignores.
  void shedHostState() {
#if __GLIBC_PREREQ(2, 34)
    require(::posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1));
#endif
    sigset_t signals;
    sigemptyset(&signals);
    require(::posix_spawnattr_setsigmask(&attributes_, &signals));
    sigaddset(&signals, SIGPIPE);
    sigaddset(&signals, SIGXFSZ);
    require(::posix_spawnattr_setsigdefault(&attributes_, &signals));
    require(
        ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF));
  }

  posix_spawn_file_actions_t actions_{};
  posix_spawnattr_t attributes_{};
};

// Reads both pipes at once, so that neither can fill up and stall the child. What goes beyond
// `kept` is read all the same, and only the sink gets it.
void collect(File& output, File& errors, std::size_t kept, const OutputSink& sink,
             ProcessResult& result) {
  std::array<pollfd, 2> waiting{
      {{output.descriptor(), POLLIN, 0}, {errors.descriptor(), POLLIN, 0}}};
  std::array<char, 4096> buffer{};
  // Gives what it read: nothing at the end.
  const auto take = [kept, &buffer](pollfd& entry, File& pipe, std::string& text) {
    if (entry.revents == 0) return std::string_view();
    const std::size_t size = pipe.readSome(buffer);
    text.append(buffer.data(), std::min(size, kept - text.size()));
    if (size == 0) entry.fd = -1;
    return std::string_view(buffer.data(), size);
  };
  while (waiting[0].fd >= 0 || waiting[1].fd >= 0) {
    if (::poll(waiting.data(), waiting.size(), -1) < 0) {
      if (errno == EINTR) continue;
      throw OsError(errno);
    }
    const std::string_view piece = take(waiting[0], output, result.output);
    if (!piece.empty() && sink) sink(piece);
    take(waiting[1], errors, result.errors);
  }
}

// A host that reaps all children leaves no status to read; Python, too, calls that a success.
bool endsWell(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

ProcessResult runProgram(const std::vector<std::string>& arguments, std::size_t kept,
                         const OutputSink& sink) {
  if (arguments.empty()) throw std::invalid_argument("no program to run");
  Pipe output = makePipe();
  Pipe errors = makePipe();
  Spawner spawner;
  spawner.redirect(STDOUT_FILENO, output.writer);
  spawner.redirect(STDERR_FILENO, errors.writer);
  const pid_t child = spawner.spawn(arguments);

  ProcessResult result;
  try {
    output.writer.close();
    errors.writer.close();
    collect(output.reader, errors.reader, kept, sink, result);
  } catch (...) {
    ::kill(child, SIGKILL);
    endsWell(child);
    throw;
  }
  result.succeeded = endsWell(child);
  return result;
}

ProcessResult runShell(const std::string& commandLine, std::size_t kept, const OutputSink& sink) {
  return runProgram({"/bin/sh", "-c", commandLine}, kept, sink);
}

std::string shellWord(std::string_view text) {
  const auto quoted = [](std::string_view part) {
    return '\'' + replaced(part, "'", R"('\'')") + '\'';
  };
  if (isUtf8(text)) return quoted(text);
  // The host takes only UTF-8 for a command line. So printf makes the bytes of such a name from
  // octal escapes, which every POSIX shell's printf knows. Its output loses any last line feeds
  // to the command substitution: they follow it, quoted.
  const std::size_t end = text.find_last_not_of('\n') + 1;
  std::string format;
  for (const char letter : text.substr(0, end)) {
    const auto byte = static_cast<unsigned char>(letter);
    const bool plain = byte >= 0x20 && byte < 0x7F && letter != '\\' && letter != '%' &&
                       (!format.empty() || letter != '-');  // no option of printf's
    if (plain) {
      format += letter;
    } else {
      constexpr std::array kDigits{'0', '1', '2', '3', '4', '5', '6', '7'};
      format +=
          {'\\', kDigits.at(byte >> 6U), kDigits.at((byte >> 3U) & 7U), kDigits.at(byte & 7U)};
    }
  }
  const std::string_view lineFeeds = text.substr(end);
  return "\"$(printf " + quoted(format) + ")\"" + (lineFeeds.empty() ? "" : quoted(lineFeeds));
}

}  // namespace zek::sys
