/*
 * Carries out Object's operations through Python's C interface. New references pass through
 * steal(), statuses through checked(), and numbers whose error value could be a real result
 * through checkedNumber(); each of the three throws the pending Python exception as an Error.
 * Iterating and calling also go through parkingIfEnded(), since Python code run there may give up
 * the lock and ask for it again.
 */
#include "python/object.h"

#include <Python.h>

#include "python/error.h"
#include "python/thread_exit.h"

namespace zek::py {
namespace {

// For the calls of the C interface that report an error by a negative number.
template <class Number>
Number checked(Number result) {
  if (result < 0) throw Error::takePending();
  return result;
}

// For those whose error value is a valid result too.
template <class Number>
Number checkedNumber(Number result) {
  // Python's -1 makes toInt() return -1 with no error pending, so the result alone cannot tell. An
  // error left pending from before would be taken for this call's.
  if (PyErr_Occurred() != nullptr) throw Error::takePending();
  return result;
}

}  // namespace

Object::Object() : pointer_(Py_NewRef(Py_None)) {}
Object::Object(double value) : Object(steal(PyFloat_FromDouble(value))) {}
Object::Object(std::string_view text)
    : Object(steal(PyUnicode_DecodeUTF8(text.data(), std::ssize(text), "surrogateescape"))) {}
// Moving from an object or releasing it leaves a null pointer, which the X forms here and in the
// destructor accept.
Object::Object(const Object& other) : pointer_(Py_XNewRef(other.pointer_)) {}
Object::~Object() { Py_XDECREF(pointer_); }

Object Object::boolean(bool value) { return borrow(value ? Py_True : Py_False); }
Object Object::integer(long long value) { return steal(PyLong_FromLongLong(value)); }

Object Object::unsignedInteger(unsigned long long value) {
  return steal(PyLong_FromUnsignedLongLong(value));
}
Object Object::dict() { return steal(PyDict_New()); }

Object Object::bytes(std::string_view content) {
  return steal(PyBytes_FromStringAndSize(content.data(), std::ssize(content)));
}

Object Object::list(std::initializer_list<Object> items) {
  Object result = steal(PyList_New(0));
  for (const Object& each : items) result.append(each);
  return result;
}

Object Object::tuple(std::initializer_list<Object> items) {
  return steal(PyList_AsTuple(list(items).pointer_));
}

Object Object::steal(PyObject* pointer) {
  if (pointer == nullptr) throw Error::takePending();
  return {Owned{}, pointer};
}

Object Object::borrow(PyObject* pointer) { return steal(Py_XNewRef(pointer)); }

Object Object::attr(const char* name) const {
  return steal(PyObject_GetAttrString(pointer_, name));
}

bool Object::hasAttr(const char* name) const {
  // An absent attribute gives false; an error other than AttributeError, say from a property, is
  // thrown.
  return checked(PyObject_HasAttrStringWithError(pointer_, name)) != 0;
}

void Object::setAttr(const char* name, const Object& value) const {
  checked(PyObject_SetAttrString(pointer_, name, value.pointer_));
}

void Object::deleteAttr(const char* name) const { checked(PyObject_DelAttrString(pointer_, name)); }

Object Object::item(const Object& key) const {
  return steal(PyObject_GetItem(pointer_, key.pointer_));
}

void Object::setItem(const Object& key, const Object& value) const {
  checked(PyObject_SetItem(pointer_, key.pointer_, value.pointer_));
}

void Object::deleteItem(const Object& key) const {
  checked(PyObject_DelItem(pointer_, key.pointer_));
}

void Object::append(const Object& value) const {
  // A subclass may override append, which PyList_Append would bypass, so it gets the method call,
  // as other types do.
  if (PyList_CheckExact(pointer_)) {
    checked(PyList_Append(pointer_, value.pointer_));
  } else {
    call("append", value);
  }
}

bool Object::contains(const Object& value) const {
  return checked(PySequence_Contains(pointer_, value.pointer_)) != 0;
}

std::size_t Object::size() const { return checked(PyObject_Size(pointer_)); }

void Object::forEach(const std::function<void(const Object&)>& visit) const {
  const Object iterator = steal(PyObject_GetIter(pointer_));
  // Null means the end or an error, which the check after the loop tells apart. visit() runs
  // outside the parked call, because an exception leaving that call would park the thread for
  // good.
  while (PyObject* next = parkingIfEnded([&] { return PyIter_Next(iterator.pointer_); })) {
    visit(steal(next));
  }
  if (PyErr_Occurred() != nullptr) throw Error::takePending();
}

Object Object::apply(std::span<const Argument> arguments) const {
  std::vector<PyObject*> positional;
  std::optional<Object> keywords;
  for (const Argument& argument : arguments) {
    if (argument.keyword == nullptr) {
      positional.push_back(argument.value.pointer_);
      continue;
    }
    // f(1, "a"_a = 2) passes one positional value and the dict {'a': 2}; without keywords no dict
    // is made. A keyword given twice keeps its last value.
    if (!keywords) keywords = dict();
    keywords->setItem(argument.keyword, argument.value);
  }
  return steal(parkingIfEnded([&] {
    return PyObject_VectorcallDict(pointer_, positional.data(), positional.size(),
                                   keywords ? keywords->pointer_ : nullptr);
  }));
}

Object Object::applyUnpacked(const Object& values, const Object& keywords) const {
  return steal(
      parkingIfEnded([&] { return PyObject_Call(pointer_, values.pointer_, keywords.pointer_); }));
}

bool Object::isText() const { return PyUnicode_Check(pointer_); }
bool Object::isTrue() const { return checked(PyObject_IsTrue(pointer_)) != 0; }

bool Object::isInstanceOf(const Object& type) const {
  return checked(PyObject_IsInstance(pointer_, type.pointer_)) != 0;
}

bool Object::equals(const Object& other) const {
  // An object counts as equal to itself without its __eq__ being asked, so a NaN equals itself
  // here.
  return checked(PyObject_RichCompareBool(pointer_, other.pointer_, Py_EQ)) != 0;
}

std::string Object::str() const { return steal(PyObject_Str(pointer_)).toText(); }

std::string_view Object::bytesView() const {
  char* data = nullptr;
  Py_ssize_t length = 0;
  checked(PyBytes_AsStringAndSize(pointer_, &data, &length));
  return {data, static_cast<std::size_t>(length)};
}

int Object::toInt() const { return checkedNumber(PyLong_AsInt(pointer_)); }
double Object::toDouble() const { return checkedNumber(PyFloat_AsDouble(pointer_)); }

std::string Object::toText() const {
  // A wrong type is ruled out first, since the fallback below clears whatever error the first
  // encoding left.
  if (!isText()) raise("TypeError", std::string("expected str, not ") + Py_TYPE(pointer_)->tp_name);
  PyObject* encoded = PyUnicode_AsEncodedString(pointer_, "utf-8", "surrogateescape");
  if (encoded == nullptr) {
    // Half of a surrogate pair, which no file name has but JSON can: it becomes stray bytes.
    PyErr_Clear();
    encoded = PyUnicode_AsEncodedString(pointer_, "utf-8", "surrogatepass");
  }
  // The string copies the bytes before the temporary object that holds them is released.
  return std::string(steal(encoded).bytesView());
}

}  // namespace zek::py
