#include <vEditorEngine/waveform/ClipRenderOverrideStore.h>

#include <SystemKit/concurrency/MainThread.h>

namespace ve {

ClipRenderOverrideStore::ClipRenderOverrideStore(Post post)
    : post_(std::move(post)), self_(std::make_shared<ClipRenderOverrideStore*>(this))
{
    if (!post_) {
        post_ = [](std::function<void()> job) { sk::postToMain(std::move(job)); };
    }
}

ClipRenderOverrideStore::~ClipRenderOverrideStore()
{
    *self_ = nullptr;
}

std::optional<ClipRenderOverrideStore::Override> ClipRenderOverrideStore::activeOverride() const
{
    if (phase_.kind == PhaseCase::idle) {
        return std::nullopt;
    }
    return phase_.carried;
}

void ClipRenderOverrideStore::changed()
{
    if (onChange) {
        onChange();
    }
}

void ClipRenderOverrideStore::setLive(const Override& preview)
{
    if (phase_.kind == PhaseCase::live && phase_.carried == preview) {
        return;
    }
    phase_ = {PhaseCase::live, preview};
    changed();
}

void ClipRenderOverrideStore::commit()
{
    if (phase_.kind != PhaseCase::live) {
        return;
    }
    phase_.kind = PhaseCase::pendingCommit;
    ++generation_;
    const std::int64_t generation = generation_;
    std::weak_ptr<ClipRenderOverrideStore*> weak = self_;
    Post post = post_;
    post_([weak, post, generation] {
        // The second turn: the host's update that follows the edit gets one turn to release it.
        post([weak, generation] {
            if (const auto self = weak.lock(); self && *self != nullptr) {
                (*self)->clearPendingCommit(generation);
            }
        });
    });
}

void ClipRenderOverrideStore::clearPendingCommit(std::int64_t generation)
{
    if (generation != generation_ || phase_.kind != PhaseCase::pendingCommit) {
        return;
    }
    phase_ = {};
    changed();
}

void ClipRenderOverrideStore::cancel()
{
    if (phase_.kind != PhaseCase::live) {
        return;
    }
    phase_ = {};
    changed();
}

void ClipRenderOverrideStore::releasePendingCommit()
{
    if (phase_.kind != PhaseCase::pendingCommit) {
        return;
    }
    phase_ = {};
    changed();
}

void ClipRenderOverrideStore::setReturning(const Override& shown)
{
    if (phase_.kind == PhaseCase::live || (phase_.kind == PhaseCase::returning && phase_.carried == shown)) {
        return;
    }
    // Also ends a pending commit: the motion now says where the clip is drawn until it ends.
    phase_ = {PhaseCase::returning, shown};
    changed();
}

void ClipRenderOverrideStore::endReturn(const QUuid& clipID)
{
    // A card back at its place at once (no motion) also ends the wait for its edit.
    const bool held = phase_.kind == PhaseCase::returning || phase_.kind == PhaseCase::pendingCommit;
    if (!held || phase_.carried.clipID != clipID) {
        return;
    }
    phase_ = {};
    changed();
}

} // namespace ve
