#include "system/mailbox.h"

#include <utility>

namespace zek::sys {

void Mailbox::post(Task task) {
  const std::scoped_lock lock(mutex_);
  tasks_.push_back(std::move(task));
}

void Mailbox::senderStarted() {
  const std::scoped_lock lock(mutex_);
  ++senders_;
}

void Mailbox::senderEnded() {
  const std::scoped_lock lock(mutex_);
  --senders_;
}

std::vector<Mailbox::Task> Mailbox::take() {
  const std::scoped_lock lock(mutex_);
  return std::exchange(tasks_, {});
}

bool Mailbox::outstanding() {
  const std::scoped_lock lock(mutex_);
  return senders_ > 0 || !tasks_.empty();
}

}  // namespace zek::sys
