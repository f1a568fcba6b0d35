#pragma once

// Where the listener is on the timeline, told from where the render is: the render notes after
// each pass whether the timeline moved with it or stood, and a reader goes back from the
// position rendered over the frames the output holds ahead of its device, taking off those in
// which the timeline moved. One writer (the render, or the player while no pass can run), readers
// on any thread; the writer never waits.

#include <vEditorEngine/audio/SampleRingBuffer.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace ve::internal {

class HeardPosition {
public:
    // Runs of passes kept; a reader looks back over at most half of them.
    static constexpr std::size_t runSlots = 64;

    // Render, around each pass: `frames` output frames in which the timeline moved with every
    // frame, or stood.
    void passBegins();
    void passEnds(std::int64_t frames, bool moved);
    // While no pass can run (the output stopped): nothing rendered is on its way any more.
    void forget();

    // Any thread: the timeline frame heard now, `latency` output frames behind the render, whose
    // own position `rendered` holds.
    std::int64_t heard(const RingIndexCell& rendered, std::int64_t latency) const;

private:
    void published();

    // A run of output frames: a positive count in which the timeline moved, a negative one in
    // which it stood. Run r is in slot r % runSlots.
    std::array<std::atomic<std::int64_t>, runSlots> runs_{};
    std::atomic<std::uint64_t> runCount_{0};
    // Odd while the writer changes the runs or the position: a reader that saw it change, or odd,
    // reads again.
    std::atomic<std::uint64_t> sequence_{0};
};

} // namespace ve::internal
