#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sk::coding::internal {

// Well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool isValidUtf8(std::string_view text);

// UTF-8 to UTF-16 code units; false (and `out` unspecified) when the text is not well formed.
bool toUtf16(std::string_view text, std::vector<char16_t>& out);

// UTF-16 big-endian bytes (`units` code units) to UTF-8; false on an unpaired surrogate.
bool appendUtf8FromUtf16BE(std::string& out, const std::uint8_t* bytes, std::size_t units);
// The UTF-8 size of what appendUtf8FromUtf16BE appends, so that it can be reserved (and
// budgeted) first; an unpaired surrogate counts three bytes.
std::size_t utf8SizeOfUtf16BE(const std::uint8_t* bytes, std::size_t units);

} // namespace sk::coding::internal
