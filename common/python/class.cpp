#include "python/class.h"

namespace zek::py {

void defineClass(const char* name, const Object& base, const Object& members) {
  members.setItem("__module__", global("__name__"));
  const Object metaclass = builtin("type")(base);
  setGlobal(name, metaclass(name, Object::tuple({base}), members));
}

}  // namespace zek::py
