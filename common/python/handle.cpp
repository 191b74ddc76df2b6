#include "python/handle.h"

#include <Python.h>

#include "python/error.h"

namespace zek::py {
namespace {

using Content = std::shared_ptr<void>;

void destroyContent(PyObject* capsule) {
  delete static_cast<Content*>(PyCapsule_GetPointer(capsule, PyCapsule_GetName(capsule)));
}

}  // namespace

Object makeCapsule(Content value, const std::type_info& type) {
  auto content = std::make_unique<Content>(std::move(value));
  Object capsule = Object::steal(PyCapsule_New(content.get(), type.name(), destroyContent));
  std::ignore = content.release();
  return capsule;
}

void* capsuleContent(const Object& capsule, const std::type_info& type) {
  const auto* content = static_cast<Content*>(PyCapsule_GetPointer(capsule.pointer(), type.name()));
  if (content == nullptr) throw Error::takePending();
  return content->get();
}

}  // namespace zek::py
