// Tasks that any thread hands to one other, the loop, to run there.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace zek::sys {

// Thread-safe: any member may be called on any thread, by several at once.
class Mailbox {
 public:
  using Task = std::function<void()>;

  void post(Task task);

  // A sender is a thread whose tasks may still come: from its start until after its last post.
  void senderStarted();
  void senderEnded();

  // What has come, in the order of posting.
  std::vector<Task> take();

  // Whether anything has come or still may.
  bool outstanding();

 private:
  std::mutex mutex_;
  std::vector<Task> tasks_;
  int senders_ = 0;
};

}  // namespace zek::sys
