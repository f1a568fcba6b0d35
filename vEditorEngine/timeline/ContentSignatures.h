#pragma once

// Integer signatures of what the hosted lanes, gutter and corner show: the canvas rebuilds one of
// them only when its signature changes, so scrolling, playback and changes another part shows
// leave it alone. Compared only within one run; floating-point values hash 0 and −0 alike.

#include <vEditorEngine/document/Track.h>
#include <vEditorEngine/document/Waveform.h>

#include <QUuid>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ve {

class SignatureHasher {
public:
    SignatureHasher& add(std::uint64_t value);
    SignatureHasher& add(std::int64_t value) { return add(static_cast<std::uint64_t>(value)); }
    SignatureHasher& add(bool value) { return add(std::uint64_t{value ? 1U : 0U}); }
    SignatureHasher& add(double value);
    SignatureHasher& add(float value) { return add(static_cast<double>(value)); }
    SignatureHasher& add(const std::string& text);
    SignatureHasher& add(const QUuid& id);
    std::int64_t value() const { return static_cast<std::int64_t>(state_); }

private:
    std::uint64_t state_ = 0xcbf29ce484222325ULL;
};

struct DimRange {
    double lower = 0;
    double upper = 0;
    bool operator==(const DimRange&) const = default;
};

struct LanesSignatureInputs {
    std::int64_t orderVersion = 0;
    double timelineWidth = 0;
    double pointsPerSecond = 0;
    WaveformRenderMode renderMode = WaveformRenderMode::full;
    float waveformDisplayScale = 1;
    std::optional<QUuid> selectedClipID;
    std::set<QUuid> selectedTrackIDs;
    double cardHeight = 96;
    bool allowsClipHorizontalMove = false;
    bool allowsClipLaneMove = false;
    std::map<QUuid, std::vector<DimRange>> laneDimRanges;
};
std::int64_t lanesSignature(const std::vector<Track>& tracks, const LanesSignatureInputs& inputs);

struct GutterSignatureInputs {
    std::int64_t orderVersion = 0;
    double cardHeight = 96;
    std::set<QUuid> selectedTrackIDs;
    std::set<QUuid> mutedTrackIDs;
    std::set<QUuid> soloedTrackIDs;
    std::map<QUuid, float> faderDB;
    std::vector<TrackCategory> trackCategories;
    std::vector<std::string> trackMenuActionIDs;
    bool offersBatchRename = false;
};
std::int64_t gutterSignature(const std::vector<Track>& tracks, const GutterSignatureInputs& inputs);

std::int64_t trackListHeaderSignature(std::int64_t trackCount, std::int64_t selectedCount, bool hasAnyMute,
                                      bool hasAnySolo);

} // namespace ve
