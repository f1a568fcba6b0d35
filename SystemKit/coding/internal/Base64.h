#pragma once

#include <SystemKit/coding/Value.h>

#include <optional>
#include <string>
#include <string_view>

namespace sk::coding::internal {

void appendBase64(std::string& out, const Data& data);
// Strict, as the platform's decoder: standard alphabet, padded, no white space.
std::optional<Data> decodeBase64(std::string_view text);

} // namespace sk::coding::internal
