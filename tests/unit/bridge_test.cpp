// What the types of the bridge refuse to compile: each is a fault that would show only at run time.
#include <cstddef>
#include <type_traits>

#include "python/function.h"
#include "python/handle.h"

namespace zek::py {
namespace {

// A parameter has a name; a value given by position has none to give it.
static_assert(std::is_constructible_v<Parameter, const char*>);
static_assert(std::is_constructible_v<Parameter, KeywordArgument>);
static_assert(!std::is_constructible_v<Parameter, Argument>);
static_assert(!std::is_constructible_v<Parameter, int>);
static_assert(!std::is_constructible_v<Parameter, std::string>);
static_assert(!std::is_constructible_v<Parameter, std::nullptr_t>);
static_assert(kAreNames<const char*, KeywordArgument> && !kAreNames<const char*, std::nullptr_t>);

// A view is copied, and never assigned: its members would go on pointing to its old object.
struct View : Handle {
  using Handle::Handle;
  Attribute<int> count{this, "count"};
};
static_assert(std::is_copy_constructible_v<View>);
static_assert(!std::is_copy_assignable_v<Handle> && !std::is_move_assignable_v<Handle>);
static_assert(!std::is_copy_assignable_v<View> && !std::is_move_assignable_v<View>);
static_assert(!std::is_copy_assignable_v<Attribute<int>>);
static_assert(std::is_assignable_v<Attribute<int>&, int>);

}  // namespace
}  // namespace zek::py
