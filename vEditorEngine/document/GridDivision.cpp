#include <vEditorEngine/document/GridDivision.h>

#include <algorithm>
#include <cmath>

namespace ve {

int GridDivision::tickLength(int ticksPerQuarter) const
{
    if (kind == Kind::note) {
        return (4 * ticksPerQuarter) / std::max(value, 1);
    }
    return std::max(value, 1);
}

namespace SnapGrid {

double snap(double t, double interval)
{
    if (!(interval > 0)) {
        return t;
    }
    return std::round(t / interval) * interval; // std::round takes halves away from zero
}

} // namespace SnapGrid

} // namespace ve
