// What the types of the bridge refuse to compile: each is a fault that would show only at run time.
#include <type_traits>

#include "python/function.h"

namespace zek::py {
namespace {

// A parameter has a name; a value given by position has none to give it.
static_assert(std::is_constructible_v<Parameter, const char*>);
static_assert(std::is_constructible_v<Parameter, KeywordArgument>);
static_assert(!std::is_constructible_v<Parameter, Argument>);
static_assert(!std::is_constructible_v<Parameter, int>);
static_assert(!std::is_constructible_v<Parameter, std::string>);

}  // namespace
}  // namespace zek::py
