#include <vEditorEngine/document/TimeRange.h>

#include <algorithm>

namespace ve {

TimeRange::TimeRange(double a, double b) : start(std::min(a, b)), end(std::max(a, b)) {}

} // namespace ve
