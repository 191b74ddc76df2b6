// The tree of a JSON text.
#include "plugin/logic/json.h"

#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "plugin/logic/json_reading.h"

namespace zek::movies {
namespace {

// Builds the tree as the library's own reader does, except for the long whole numbers.
//
// It points into the tree that it builds: to each container that is open, and to the member whose
// name it read last. None of them moves, since a container takes values only while it is the
// innermost one open, and a member takes its value before the next name comes.
class TreeReader final : public nlohmann::json_sax<Json> {
 public:
  explicit TreeReader(Json& root) : root_(root) {}

  bool null() override { return add(nullptr); }
  bool boolean(bool value) override { return add(value); }
  bool number_integer(number_integer_t value) override { return add(value); }
  bool number_unsigned(number_unsigned_t value) override { return add(value); }
  bool number_float(number_float_t value, const string_t& text) override {
    return add(numberOf(value, text));
  }
  bool string(string_t& value) override { return add(std::move(value)); }
  bool binary(binary_t& value) override { return add(std::move(value)); }
  bool start_object(std::size_t /*size*/) override { return open(Json::object()); }
  bool start_array(std::size_t /*size*/) override { return open(Json::array()); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }
  bool key(string_t& name) override {
    member_ = &memberNamed(std::move(name));
    return true;
  }
  bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                   const nlohmann::detail::exception& error) override {
    throw std::runtime_error(error.what());
  }

 private:
  // Where the value went.
  Json* place(Json value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Json& container = *open_.back().value;
    if (!container.is_array()) return &(*member_ = std::move(value));
    container.push_back(std::move(value));
    return &container.back();
  }
  bool add(Json value) {
    place(std::move(value));
    return true;
  }
  bool open(Json container) {
    open_.push_back({place(std::move(container)), {}});
    return true;
  }

  // A repeated name keeps its first place and takes the last value, as in Python. The names of a
  // long object are looked up in an index, where a search through its members would make the
  // object cost the square of its length.
  Json& memberNamed(std::string name) {
    constexpr std::size_t kSearchedMembers = 16;
    Open& open = open_.back();
    auto& members = open.value->get_ref<Json::object_t&>();
    if (members.size() < kSearchedMembers) return members[name];
    if (open.places.empty()) {
      for (auto member = members.begin(); member != members.end(); ++member) {
        open.places.emplace(member->first, member - members.begin());
      }
    }
    const auto [place, added] = open.places.try_emplace(name, std::ssize(members));
    if (added) members.emplace_back(std::move(name), nullptr);
    return members.begin()[place->second].second;
  }
  bool close() {
    open_.pop_back();
    return true;
  }

  struct Open {
    Json* value;
    std::unordered_map<std::string, std::ptrdiff_t> places;  // of the members of a long object
  };

  Json& root_;
  std::vector<Open> open_;
  Json* member_ = nullptr;
};

}  // namespace

Json parseJson(std::string_view text) {
  requireShallow(text);
  Json root;
  TreeReader reader(root);
  Json::sax_parse(text.begin(), text.end(), &reader);
  return root;
}

}  // namespace zek::movies
