#pragma once

#include <SystemKit/coding/Decoder.h>

#include <cstdint>
#include <string_view>

namespace quenda::internal {

// A notification id spans the whole signed 64-bit range: an integer is taken as it is, and only
// other numbers go through the range-checked reading (a whole number written as 7.0 is 7; 7.5
// and texts are no id).
inline std::int64_t decodeNotificationID(const sk::coding::ObjectDecoder& object, std::string_view key = "id")
{
    if (const sk::coding::Value* id = object.members().find(key)) {
        if (const auto* integer = id->as<std::int64_t>()) {
            return *integer;
        }
    }
    return object.required<std::int64_t>(key);
}

} // namespace quenda::internal
