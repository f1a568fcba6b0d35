#pragma once

#include <SystemKit/coding/Value.h>

#include <cstdint>
#include <span>

namespace sk::coding::internal {

Value readBinaryPlist(std::span<const std::uint8_t> bytes);
// Through libplist; XML dates carry whole seconds.
Value readXmlPlist(std::span<const std::uint8_t> bytes);

} // namespace sk::coding::internal
