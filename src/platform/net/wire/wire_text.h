#pragma once
#include <cstddef>
#include <string_view>

// Checks for the strings that travel between phones and the room service.
namespace platform::wire {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text);

// A name (room, nickname, key, method, template, scene): valid UTF-8 of at most maxBytes bytes,
// without control characters, so it is safe to show and to log.
bool isValidName(std::string_view name, std::size_t maxBytes, bool allowEmpty);

// Free text (a string argument or property value): valid UTF-8 of at most maxBytes bytes.
bool isValidText(std::string_view text, std::size_t maxBytes);

}  // namespace platform::wire
