/*
 * Keeps the last value of each zoom slider, so that a change can be compared with the value before
 * it.
 */
#include <Quenda2/editsession/EditorZoomChipModel.h>

#include <Quenda2/platform/SystemInfo.h>

namespace quenda::editsession {

void EditorZoomChipModel::setPointsPerSecond(double value)
{
    // An empty optional never equals a double, so the first call gets through even with 0, the
    // number the getter gives while nothing is set.
    if (pointsPerSecond_ == value) {
        return;
    }
    if (pointsPerSecond_) {
        SystemInfo::hapticTap(zoomFrom_, zoomTo_, *pointsPerSecond_, value);
    }
    pointsPerSecond_ = value;
    emit pointsPerSecondChanged();
}

void EditorZoomChipModel::setVerticalZoom(double value)
{
    if (verticalZoom_ == value) {
        return;
    }
    if (verticalZoom_) {
        // Crossing 1.0 either way is arriving at the range that holds 1.0 alone.
        SystemInfo::hapticTap(1.0, 1.0, *verticalZoom_, value);
        SystemInfo::hapticTap(verticalZoomFrom_, verticalZoomTo_, *verticalZoom_, value);
    }
    verticalZoom_ = value;
    emit verticalZoomChanged();
}

} // namespace quenda::editsession
