// An answer of the movie database, with its values made into Python's for the screens and the
// companion modules. The interpreter's own reading of the same text is the reference.
#include <Python.h>

#include <optional>

#include "fuzz/fuzz.h"
#include "plugin/details/movie_database.h"
#include "plugin/logic/json.h"
#include "python/error.h"
#include "python/interpreter.h"
#include "python/module.h"

using namespace zek;
using movies::Json;

// The interpreter keeps much of what it allocates to its end, which would read as leaks.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the sanitizer's own name
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

// Each input takes the interpreter lock, as a module's function has it when it is called.
class Locked {
 public:
  Locked() : state_(PyGILState_Ensure()) {}
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
  ~Locked() { PyGILState_Release(state_); }

 private:
  PyGILState_STATE state_;
};

// Tells ints from floats and true from 1, which equality does not.
std::string shown(const py::Object& value) {
  return py::importFrom("json", "dumps")(value, "sort_keys"_a = true).str();
}

// The answers are tested in C++ as Python would test their values.
void compareTruth(const Json& value, const py::Object& converted) {
  fuzz::require(movies::isTrue(value) == converted.isTrue(), "a value counts as true as in Python");
  if (value.is_array()) {
    for (std::size_t i = 0; i < value.size(); ++i) compareTruth(value[i], converted.item(i));
  } else if (value.is_object()) {
    for (const auto& [key, member] : value.items()) compareTruth(member, converted.item(key));
  }
}

}  // namespace

// The conversion runs inside a module of ours, as it does in the plug-in.
ZEK_MODULE(values, [] {})

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  PyImport_AppendInittab("values", &PyInit_values);
  Py_InitializeEx(0);
  fuzz::require(PyImport_ImportModule("values") != nullptr, "the module is imported");
  PyEval_SaveThread();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::bytesOf(data, size);
  if (text.size() > movies::kLargestJson) return fuzz::kRefused;  // never downloaded
  Json parsed;
  try {
    parsed = movies::parseJson(text);
  } catch (const std::exception&) {  // not JSON, or nested too deep
    return fuzz::kRefused;
  }

  const Locked lock;
  std::optional<py::Object> reference;
  try {
    // As text: given bytes, the interpreter would guess their encoding.
    reference = py::importFrom("json", "loads")(py::Object(text));
  } catch (const py::Error&) {  // not JSON to the interpreter, or beyond its limits
  }
  try {
    const py::Object ours = movies::toPython(parsed);
    fuzz::require(!reference || shown(ours) == shown(*reference),
                  "a value converted is the one that the interpreter reads");
    compareTruth(parsed, ours);
  } catch (const py::Error&) {
    fuzz::require(!reference, "what the interpreter reads can be converted");
  }
  return fuzz::kKept;
}
