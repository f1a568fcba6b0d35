/*
 * Folds the values a view depends on into one 64-bit number, byte by byte, so that a change can be
 * found by comparing two integers. The signature functions each start a fresh hasher and feed it
 * in a fixed order; the order is part of the result. Lists, sets and maps are preceded by their
 * size, which keeps neighbouring fields from running into each other. A value that is not fed in
 * cannot trigger a rebuild, so whatever a view newly shows has to be added here too.
 */
#include <vEditorEngine/timeline/ContentSignatures.h>

#include <bit>
#include <cstring>

namespace ve {

SignatureHasher& SignatureHasher::add(std::uint64_t value)
{
    // Shifting takes the bytes from lowest to highest on any machine. Each is mixed in before the
    // multiplication, so the same bytes in another order give another state.
    for (int i = 0; i < 8; ++i) {
        state_ ^= (value >> (8 * i)) & 0xFFU;
        state_ *= 0x100000001b3ULL;
    }
    return *this;
}

SignatureHasher& SignatureHasher::add(double value)
{
    // −0.0 == 0 holds, so both zeros are hashed with the bits of 0.0.
    return add(std::bit_cast<std::uint64_t>(value == 0 ? 0.0 : value));
}

SignatureHasher& SignatureHasher::add(const std::string& text)
{
    // The length goes first: without it, "ab" then "c" would hash like "a" then "bc".
    add(static_cast<std::uint64_t>(text.size()));
    for (const char c : text) {
        // A plain char may be negative and would then set all the upper bits when widened.
        state_ ^= static_cast<unsigned char>(c);
        state_ *= 0x100000001b3ULL;
    }
    return *this;
}

SignatureHasher& SignatureHasher::add(const QUuid& id)
{
    const QByteArray bytes = id.toRfc4122();
    std::uint64_t halves[2] = {0, 0};
    std::memcpy(halves, bytes.constData(), std::min<std::size_t>(sizeof halves, static_cast<std::size_t>(bytes.size())));
    return add(halves[0]).add(halves[1]);
}

std::int64_t lanesSignature(const std::vector<Track>& tracks, const LanesSignatureInputs& inputs)
{
    SignatureHasher h;
    h.add(inputs.orderVersion).add(inputs.timelineWidth).add(inputs.pointsPerSecond);
    h.add(static_cast<std::int64_t>(inputs.renderMode)).add(inputs.waveformDisplayScale);
    // The leading 1 or 0 keeps "no selection" apart from every selected id.
    if (inputs.selectedClipID) {
        h.add(std::int64_t{1}).add(*inputs.selectedClipID);
    } else {
        h.add(std::int64_t{0});
    }
    h.add(static_cast<std::uint64_t>(inputs.selectedTrackIDs.size()));
    for (const QUuid& id : inputs.selectedTrackIDs) { // ordered: independent of insertion order
        h.add(id);
    }
    h.add(inputs.cardHeight).add(inputs.allowsClipHorizontalMove).add(inputs.allowsClipLaneMove);
    for (const Track& track : tracks) {
        h.add(track.id).add(track.name).add(track.index).add(track.category.name);
        h.add(static_cast<std::uint64_t>(track.category.color));
        h.add(static_cast<std::uint64_t>(track.clips.size()));
        for (const TrackClip& clip : track.clips) {
            h.add(clip.id).add(clip.startTime).add(clip.duration).add(clip.sourceStart);
        }
        const auto dims = inputs.laneDimRanges.find(track.id);
        // A track without an entry and one with an empty list both count as 0 ranges.
        const std::size_t dimCount = dims == inputs.laneDimRanges.end() ? 0 : dims->second.size();
        h.add(static_cast<std::uint64_t>(dimCount));
        for (std::size_t i = 0; i < dimCount; ++i) {
            h.add(dims->second[i].lower).add(dims->second[i].upper);
        }
    }
    return h.value();
}

std::int64_t gutterSignature(const std::vector<Track>& tracks, const GutterSignatureInputs& inputs)
{
    SignatureHasher h;
    h.add(inputs.orderVersion).add(inputs.cardHeight);
    for (const std::set<QUuid>* ids : {&inputs.selectedTrackIDs, &inputs.mutedTrackIDs, &inputs.soloedTrackIDs}) {
        h.add(static_cast<std::uint64_t>(ids->size()));
        for (const QUuid& id : *ids) {
            h.add(id);
        }
    }
    h.add(static_cast<std::uint64_t>(inputs.faderDB.size()));
    for (const auto& [id, dB] : inputs.faderDB) {
        h.add(id).add(dB);
    }
    h.add(static_cast<std::uint64_t>(inputs.trackCategories.size()));
    for (const TrackCategory& category : inputs.trackCategories) {
        h.add(category.name).add(static_cast<std::uint64_t>(category.color));
    }
    h.add(static_cast<std::uint64_t>(inputs.trackMenuActionIDs.size()));
    for (const std::string& id : inputs.trackMenuActionIDs) {
        h.add(id);
    }
    h.add(inputs.offersBatchRename);
    for (const Track& track : tracks) {
        h.add(track.id).add(track.name).add(track.index).add(track.category.name);
        // The gutter takes only whether there are clips and the first one's channel count, so
        // moving or trimming a clip leaves this signature alone.
        h.add(static_cast<std::uint64_t>(track.category.color)).add(!track.clips.empty());
        if (!track.clips.empty()) {
            h.add(static_cast<std::int64_t>(track.clips.front().model.channelCount));
        }
    }
    return h.value();
}

std::int64_t trackListHeaderSignature(std::int64_t trackCount, std::int64_t selectedCount, bool hasAnyMute,
                                      bool hasAnySolo)
{
    return SignatureHasher().add(trackCount).add(selectedCount).add(hasAnyMute).add(hasAnySolo).value();
}

} // namespace ve
