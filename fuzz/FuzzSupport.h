#pragma once

// What every fuzz target shares: the entry points libFuzzer calls (also called by the seed
// driver when no fuzzing engine is linked) and the input as the parsers take it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace quenda::fuzz {

inline std::string_view textOf(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

inline std::span<const std::uint8_t> bytesOf(const std::uint8_t* data, std::size_t size)
{
    return {data, size};
}

// Splits at the first occurrence of `separator`: the text before it and the text after it
// (empty when the separator is absent). Lets one input carry two texts, e.g. a report and
// the clip list that refines it.
std::pair<std::string_view, std::string_view> splitAt(std::string_view text, std::string_view separator);

} // namespace quenda::fuzz
