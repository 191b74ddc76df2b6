// Typed views of Python objects. State lives in the objects themselves, where the host and the
// garbage collector see it; a view is cheap, and is made anew for each call from Python.
#pragma once

#include <memory>
#include <typeinfo>
#include <utility>

#include "python/object.h"

namespace zek::py {

// The base of every view. A view is copied, as into a lambda that outlives the call, but never
// assigned: its members point to the object that it was made for (see Member), and assigning a
// view would give it another object and leave them pointing to the old one. Thread-safe as the
// object is: on any thread that holds the interpreter lock, but the host's widgets, dialogs and
// timers only on the event loop.
class Handle {
 public:
  explicit Handle(Object object) : object_(std::move(object)) {}
  Handle(const Handle&) = default;
  Handle& operator=(const Handle&) = delete;
  ~Handle() = default;

  const Object& object() const { return object_; }

 protected:
  template <class... Arguments>
  Object call(const char* method, const Arguments&... arguments) const {
    return object_.call(method, arguments...);
  }

 private:
  Object object_;
};

enum class Access { attribute, item };

// A data member of a view that reads and writes a named value of the object behind it.
template <class T, Access access>
class Member {
 public:
  Member(const Handle* owner, const char* name) : owner_(owner->object().pointer()), name_(name) {}
  // A copy belongs to a copy of the view, which holds the same object.
  Member(const Member&) = default;
  // Refused, so that a view that holds members is not assigned either (see Handle). The value is
  // assigned by `a = *b`.
  Member& operator=(const Member&) = delete;
  ~Member() = default;

  Member& operator=(const T& value) {
    if constexpr (access == Access::attribute) {
      owner().setAttr(name_, value);
    } else {
      owner().setItem(name_, value);
    }
    return *this;
  }

  Object object() const {
    return access == Access::attribute ? owner().attr(name_) : owner().item(name_);
  }
  T operator*() const { return object().template as<T>(); }

  auto operator->() const {
    struct Temporary {
      const T* operator->() const { return &value; }
      T value;
    };
    return Temporary{**this};
  }

  bool exists() const {
    return access == Access::attribute ? owner().hasAttr(name_) : owner().contains(name_);
  }
  void erase() {
    access == Access::attribute ? owner().deleteAttr(name_) : owner().deleteItem(name_);
  }

 private:
  Object owner() const { return Object::borrow(owner_); }

  _object* owner_;  // kept alive by the view that this is a member of, and by each copy of it
  const char* name_;
};

template <class T>
using Attribute = Member<T, Access::attribute>;  // self.name

template <class T>
using Item = Member<T, Access::item>;  // self["name"]

Object makeCapsule(std::shared_ptr<void> value, const std::type_info& type);
void* capsuleContent(const Object& capsule, const std::type_info& type);

// A C++ value that a Python object keeps, for state that is nobody else's business. The
// interpreter lock guards the box but not the value: one that threads share without it, as with
// the lock released, must be thread-safe itself.
template <class T>
class Boxed : public Handle {
 public:
  using Handle::Handle;

  template <class... Arguments>
  static Boxed make(Arguments&&... arguments) {
    return Boxed(
        makeCapsule(std::make_shared<T>(std::forward<Arguments>(arguments)...), typeid(T)));
  }

  T& value() const { return *static_cast<T*>(capsuleContent(object(), typeid(T))); }
};

}  // namespace zek::py
