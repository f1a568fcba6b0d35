#pragma once

// The previews of clips drawn away from where their snapshots put them, from the gestures and
// motions to the renderers, one entry per clip. The gesture's entry (at most one: one clip dragged
// or trimmed at a time) is live while the gesture runs and, after it ends, stays (pendingCommit)
// until the host shows the new snapshots or two turns of the main queue have passed without them.
// A card put down that springs back or glides to its place carries its clip at the card's shifted
// place (returning) until its motion ends; several cards may return at once. Main thread only.

#include <QUuid>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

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

    // The gesture's preview; it replaces a preview of another gesture and takes its clip over from
    // a card still returning.
    void setLive(const Override& preview);
    void commit();
    void cancel();
    void releasePendingCommit();
    // The card of a gesture that ended, where its motion draws it; a live gesture keeps its own
    // clip, and other clips' entries stay.
    void setReturning(const Override& shown);
    // That clip's card reached its place (its motion ended, none ran, or the card went).
    void endReturn(const QUuid& clipID);

    // The gesture's phase: live, pendingCommit or idle.
    Phase phase() const;
    // One clip's phase (idle: drawn as its snapshot says).
    Phase phase(const QUuid& clipID) const;
    // The overrides the renderers draw, one per clip, in the order they were first set.
    std::vector<Override> activeOverrides() const;
    std::int64_t generation() const { return generation_; }
    std::function<void()> onChange;

private:
    void clearPendingCommit(std::int64_t generation);
    void changed();

    std::vector<Phase> entries_; // none idle; one per clip
    std::int64_t generation_ = 0;
    Post post_;
    std::shared_ptr<ClipRenderOverrideStore*> self_;
};

} // namespace ve
