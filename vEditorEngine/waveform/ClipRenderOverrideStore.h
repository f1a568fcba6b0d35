#pragma once

// The preview of the one clip being dragged or trimmed, from the gesture to the renderers. After
// the gesture ends the preview stays (pendingCommit) until the host shows the new snapshots, or
// two turns of the main queue have passed without them. A card put down that springs back or
// glides to its place carries the clip at the card's shifted place (returning) until the motion
// ends. Main thread only.

#include <QUuid>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace ve {

class ClipRenderOverrideStore {
public:
    struct Override {
        QUuid clipID;
        double previewStartTime = 0;
        double previewDuration = 0;
        double previewSourceStart = 0;
        double offsetX = 0;
        double offsetY = 0;
        bool operator==(const Override&) const = default; // a NaN is never equal
    };
    enum class PhaseCase { live, pendingCommit, returning, idle };
    struct Phase {
        PhaseCase kind = PhaseCase::idle;
        Override carried; // meaningful in live, pendingCommit and returning
        bool operator==(const Phase& other) const
        {
            return kind == other.kind && (kind == PhaseCase::idle || carried == other.carried);
        }
    };
    using Post = std::function<void(std::function<void()>)>;

    // Without `post`, the main thread's event loop.
    explicit ClipRenderOverrideStore(Post post = {});
    ~ClipRenderOverrideStore();

    void setLive(const Override& preview);
    void commit();
    void cancel();
    void releasePendingCommit();
    // The card of a gesture that ended, where its motion draws it; a live gesture keeps its own.
    void setReturning(const Override& shown);
    // That clip's card reached its place (its motion ended, none ran, or the card went).
    void endReturn(const QUuid& clipID);

    const Phase& phase() const { return phase_; }
    // The override the renderers draw: the carried one unless idle.
    std::optional<Override> activeOverride() const;
    std::int64_t generation() const { return generation_; }
    std::function<void()> onChange;

private:
    void clearPendingCommit(std::int64_t generation);
    void changed();

    Phase phase_;
    std::int64_t generation_ = 0;
    Post post_;
    std::shared_ptr<ClipRenderOverrideStore*> self_;
};

} // namespace ve
