#pragma once

// Small byte-level helpers the pipeline, the name builders and the confidence share. The
// normalised name is ASCII; keywords are the knowledge base's strings as written (UTF-8).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vrk::internal {

inline bool isAsciiLetter(std::uint8_t b)
{
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}
inline bool isAsciiDigit(std::uint8_t b)
{
    return b >= '0' && b <= '9';
}
inline std::uint8_t lowerAscii(std::uint8_t b)
{
    return b >= 'A' && b <= 'Z' ? static_cast<std::uint8_t>(b - 'A' + 'a') : b;
}

// Unicode scalars in UTF-8 text: every byte that does not continue a sequence starts one.
inline std::size_t characterCount(std::string_view text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

inline std::string asString(std::span<const std::uint8_t> bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// [start, end) clipped to a text of `size` bytes, so no caller can read past the name.
inline std::span<const std::uint8_t> clippedSlice(std::span<const std::uint8_t> bytes, int start, int end)
{
    const auto size = static_cast<long long>(bytes.size());
    const long long s = std::clamp<long long>(start, 0, size);
    const long long e = std::clamp<long long>(end, s, size);
    return bytes.subspan(static_cast<std::size_t>(s), static_cast<std::size_t>(e - s));
}

// Whether a match of [start, end) is kept. Short forms, and forms whose owners ask for it, must
// stand as words of their own; a three-letter "st…" form is the exception to the length rule
// unless it reads "str", which is too common inside words to trust.
bool acceptsMatch(std::span<const std::uint8_t> text, int start, int end, bool guarded);

// The run of ASCII digits from `position` on, or nothing when there is none.
inline std::optional<std::string> digitsAt(std::span<const std::uint8_t> bytes, std::size_t position)
{
    std::string digits;
    for (; position < bytes.size() && isAsciiDigit(bytes[position]); ++position) {
        digits.push_back(static_cast<char>(bytes[position]));
    }
    if (digits.empty()) {
        return std::nullopt;
    }
    return digits;
}

// A stable sort that allocates nothing, for the lists sorted once per name: they hold a handful
// of elements, where a merge sort's buffer costs more than the sorting.
template <class Items, class Less> void stableSortSmall(Items& items, Less less)
{
    for (auto next = items.begin(); next != items.end(); ++next) {
        std::rotate(std::upper_bound(items.begin(), next, *next, less), next, std::next(next));
    }
}

} // namespace vrk::internal
