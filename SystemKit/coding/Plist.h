#pragma once

#include <SystemKit/coding/CodingError.h>
#include <SystemKit/coding/Value.h>

#include <cstdint>
#include <span>

namespace sk::coding {

// A binary property list ("bplist00") as the platform writes it: dates as 64-bit reals of
// seconds since 2001 (full precision, any range), integers, 64-bit reals (32-bit for
// Kind::float32), strings (ASCII or UTF-16), data, arrays and dictionaries in insertion order;
// equal strings are stored once. Throws EncodingError for a null, which a property list cannot
// hold (absent optional members are left out before this point), or for invalid UTF-8.
Data writeBinaryPlist(const Value& value);

// Reads a binary or an XML property list. Dictionaries keep the file's member order.
// Throws DecodingError (dataCorrupted) for anything that is not a well-formed property list.
Value readPlist(std::span<const std::uint8_t> bytes);

} // namespace sk::coding
