#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quenda::internal {

// UTF-8 to Unicode scalars and back; bytes that are not UTF-8 become U+FFFD.
std::u32string scalars(std::string_view utf8);
std::string utf8(std::u32string_view scalars);

// Byte length of the first user-perceived character (grapheme cluster); 0 for the empty text.
std::size_t firstCharacterLength(std::string_view utf8);

} // namespace quenda::internal
