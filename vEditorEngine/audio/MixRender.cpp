#include <vEditorEngine/audio/MixRender.h>

#include <algorithm>

namespace ve {

namespace {

// Adds one lane's interleaved block, times its gain, into the output planes: deinterleaving,
// gain and sum in one pass.
void addLane(const float* interleaved, float gain, float* const* planes, int outputs, int channels, std::int64_t n)
{
    if (channels == 2 && outputs == 2 && planes[0] != nullptr && planes[1] != nullptr) {
        float* left = planes[0];
        float* right = planes[1];
        for (std::int64_t k = 0; k < n; ++k) {
            left[k] += interleaved[2 * k] * gain;
            right[k] += interleaved[2 * k + 1] * gain;
        }
        return;
    }
    for (int c = 0; c < outputs; ++c) {
        float* out = planes[c];
        if (out == nullptr) {
            continue;
        }
        const float* in = interleaved + c;
        for (std::int64_t k = 0; k < n; ++k) {
            out[k] += in[k * channels] * gain;
        }
    }
}

} // namespace

MixCells::MixCells(int channels)
    : mixScratch(new float[static_cast<std::size_t>(channels) * scratchFrames]())
    , scratchCount(static_cast<std::int64_t>(channels) * scratchFrames)
{
    for (std::atomic<float>& gain : gains) {
        gain.store(1.0F, std::memory_order_relaxed);
    }
}

void MixRender::operator()(float* const* planes, int planeCount, std::int64_t frames) const noexcept
{
    MixCells& mix = *cells;
    const std::int64_t total = std::max<std::int64_t>(frames, 0);
    for (int c = 0; c < planeCount; ++c) {
        if (planes[c] != nullptr) {
            std::fill_n(planes[c], total, 0.0F);
        }
    }
    const std::int64_t n = std::min(total, mix.scratchCount / channels);
    RenderArming& arming = mix.arming;
    const auto isLive = [&mix, &arming] {
        return ring_index_load(&mix.playingFlag, std::memory_order_seq_cst) != 0 && arming.isArmed();
    };

    const float g0 = mix.renderGain.load(std::memory_order_relaxed);
    bool live = isLive();
    if (g0 == 0.0F) {
        if (!live) {
            if (!arming.isIdle()) {
                arming.markIdle();
            }
            return;
        }
        // About to read the rings after a silence: say so first, then look again.
        arming.markReading();
        live = isLive();
        if (!live) {
            arming.markIdle();
            return;
        }
    }
    if (n == 0) {
        return;
    }

    const std::int64_t count =
        std::min(ring_index_load(&mix.trackCount, std::memory_order_acquire), MixCells::laneSlots);
    if (live) {
        // The player withdraws the leave to play before it sets gains for other tracks, so gains
        // read while the leave still stands afterwards belong to the audio in the rings.
        for (std::int64_t i = 0; i < count; ++i) {
            const auto slot = static_cast<std::size_t>(i);
            mix.incomingGains[slot] = mix.gains[slot].load(std::memory_order_acquire);
        }
        live = isLive();
        if (live) {
            std::copy_n(mix.incomingGains.begin(), count, mix.heardGains.begin());
            mix.heardLanes = count;
        } else if (g0 == 0.0F) {
            arming.markIdle();
            return;
        }
    }

    // Towards 1 while live, towards 0 otherwise; a gain already at its target stays there.
    const float change = rampStep * static_cast<float>(n);
    const float g1 = live ? std::min(g0 + change, 1.0F) : std::max(g0 - change, 0.0F);

    // Fading out, the lanes go on as they were last heard; a lane added since then stays silent,
    // its ring not yet filled for its track.
    const std::int64_t lanes = std::min(count, mix.heardLanes);
    const int outputs = std::min(planeCount, channels);
    const std::int64_t samples = static_cast<std::int64_t>(channels) * n;
    float* scratch = mix.mixScratch.get();
    for (std::int64_t i = 0; i < lanes; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        // Every lane is read, muted or not, so that all stay in step with the position.
        mix.renderViews[slot].readOrSilence(scratch, samples);
        const float gain = mix.heardGains[slot];
        if (gain != 0.0F) {
            addLane(scratch, gain, planes, outputs, channels, n);
        }
    }

    if (g0 != 1.0F || g1 != 1.0F) {
        const float step = (g1 - g0) / static_cast<float>(n);
        for (int c = 0; c < outputs; ++c) {
            float* out = planes[c];
            if (out == nullptr) {
                continue;
            }
            for (std::int64_t k = 0; k < n; ++k) {
                out[k] *= g0 + step * static_cast<float>(k);
            }
        }
    }
    mix.renderGain.store(g1, std::memory_order_relaxed);
    // A fade-out that came down to silence reads no ring any more: said at once, not by the next
    // pass, so that a repositioning waits for the fade and not for when the output calls again.
    if (g1 == 0.0F && !live) {
        arming.markIdle();
    }
    // While a repositioning waits, the position stored with it stands: the lanes resume there, not
    // after the frames of the fade-out.
    if (arming.isArmed()) {
        mix.positionFrames.fetch_add(n, std::memory_order_relaxed);
    }
}

} // namespace ve
