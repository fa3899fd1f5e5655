#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace profile {

enum class KeyType { Int, String };

// A profile key together with the one type it is used with, so an integer key cannot be read
// or written as a string by mistake.
template <class Value>
struct Key {
  std::string_view name;
};

using IntKey = Key<std::int32_t>;
using StringKey = Key<std::string>;

constexpr KeyType typeOf(IntKey) { return KeyType::Int; }
constexpr KeyType typeOf(StringKey) { return KeyType::String; }

}  // namespace profile
