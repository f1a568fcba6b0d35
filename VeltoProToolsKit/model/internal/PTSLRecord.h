#pragma once

// Lenient reading of PTSL reply records: a key whose value has another type than the one
// asked for counts as missing, so reading an entry never fails.

#include <SystemKit/coding/Value.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ptk::internal {

const std::string* textAt(const sk::coding::Object& record, std::string_view key);
std::string textOrEmptyAt(const sk::coding::Object& record, std::string_view key);
std::optional<bool> flagAt(const sk::coding::Object& record, std::string_view key);
const sk::coding::Object* recordAt(const sk::coding::Object& record, std::string_view key);

// A whole number: an integer as it is, a number with a fraction cut toward zero, or a text
// of an optional sign and decimal digits only. A number outside 64 bits (or not finite)
// cannot be read, rather than being cut into some arbitrary integer.
std::optional<std::int64_t> wholeNumber(const sk::coding::Value& value);
std::optional<std::int64_t> wholeNumberAt(const sk::coding::Object& record, std::string_view key);

// A time text: a text unchanged, or a number's decimal text; anything else is empty.
std::string timeTextAt(const sk::coding::Object& record, std::string_view key);

} // namespace ptk::internal
