/*
 * Keeps the current step's progress as one value that is copied, changed and put back through a
 * single signalling setter, and separately a map of named frames. A reset starts each count afresh
 * under its own limit.
 */
#include <Quenda2/onboarding/OnboardingStepProgress.h>

#include <algorithm>
#include <cmath>

namespace quenda::onboarding {

void OnboardingStepProgress::setSnapshot(const Snapshot& snapshot)
{
    snapshot_ = snapshot;
    emit snapshotChanged();
}

void OnboardingStepProgress::reset(long long limit)
{
    // Limits such as 0 or -3 become 1 and huge ones stop at 2^30, so the narrowing to int cannot
    // overflow.
    const Snapshot fresh{false, 0, 0, limit < 2 ? 1 : static_cast<int>(std::min<long long>(limit, 1 << 30))};
    if (snapshot_ == fresh) {
        return;
    }
    setSnapshot(fresh);
}

void OnboardingStepProgress::recordInteraction()
{
    if (snapshot_.interactions >= snapshot_.interactionLimit) {
        return;
    }
    Snapshot next = snapshot_;
    ++next.interactions;
    setSnapshot(next);
}

void OnboardingStepProgress::recordClick()
{
    // Counting stops at 2: a third click returns early and signals nothing.
    if (snapshot_.clicks > 1) {
        return;
    }
    Snapshot next = snapshot_;
    ++next.clicks;
    setSnapshot(next);
}

void OnboardingStepProgress::markVideoDone()
{
    Snapshot next = snapshot_;
    next.videoDone = true;
    setSnapshot(next);
}

bool namedFramesDiffer(const std::map<QString, QRectF>& stored, const std::map<QString, QRectF>& next,
                       double tolerance)
{
    if (stored.size() != next.size()) {
        return true;
    }
    // Negated so that a NaN counts as apart; 10 against 10.25 is still the same at a tolerance of
    // 0.25.
    const auto apart = [tolerance](double a, double b) { return !(std::abs(a - b) <= tolerance); };
    for (const auto& [name, frame] : next) {
        const auto found = stored.find(name);
        if (found == stored.end()) {
            return true;
        }
        const QRectF& old = found->second;
        if (apart(old.x(), frame.x()) || apart(old.y(), frame.y()) || apart(old.width(), frame.width())
            || apart(old.height(), frame.height())) {
            return true;
        }
    }
    return false;
}

void OnboardingGeometryState::setEditorControlFrames(std::map<QString, QRectF> frames)
{
    // Small moves leave the old map in place, so slow drift adds up against it and is published
    // once past the tolerance.
    if (!namedFramesDiffer(editorControlFrames_, frames)) {
        return;
    }
    editorControlFrames_ = std::move(frames);
    emit editorControlFramesChanged();
}

} // namespace quenda::onboarding
