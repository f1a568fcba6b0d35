#pragma once

#include <string_view>

namespace sk::coding::internal {

// Whether libplist's XML parser, which descends recursively into every <array>, <dict> and
// <plist>, stays within `limit` levels on `text`. The markup is read the way that parser reads
// it, so tags inside comments, CDATA sections, processing instructions, the DOCTYPE and
// double-quoted attribute values count for nothing, and a closing tag takes back only a level
// that was opened: the count is never below the parser's own depth.
bool xmlNestingWithinLimit(std::string_view text, int limit);

} // namespace sk::coding::internal
