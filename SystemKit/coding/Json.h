#pragma once

#include <SystemKit/coding/CodingError.h>
#include <SystemKit/coding/Value.h>

#include <string>
#include <string_view>

namespace sk::coding {

// Output as the platform's JSON encoder writes it: "/" escaped as "\/", non-ASCII text as
// UTF-8, Data as Base64 text, a Date as seconds since 2001-01-01.
struct JsonWriteOptions {
    bool pretty = false;     // 2-space indentation, `"key" : value`
    bool sortedKeys = false; // members in UTF-8 byte order, at every level
};

struct JsonReadOptions {
    // The strict reader takes only an object or an array at the top level.
    bool allowFragments = false;
};

// Throws EncodingError for a non-finite number or nesting deeper than 512 levels.
std::string writeJson(const Value& value, const JsonWriteOptions& options = {});

// Integers read as Kind::integer (beyond 64 bits: Kind::real), other numbers as Kind::real.
// Throws DecodingError (dataCorrupted) for malformed text or invalid UTF-8.
Value readJson(std::string_view text, const JsonReadOptions& options = {});

} // namespace sk::coding
