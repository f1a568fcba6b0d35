#pragma once

// The editor document the canvas benchmarks draw: `count` tracks of one clip each, `clipSeconds`
// long, whose pyramid is a flat band at half scale (600 base bins), four category colours in turn.

#include <vEditorEngine/audio/PeakPyramid.h>
#include <vEditorEngine/document/MultiTrackEngine.h>

#include <QUuid>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace bench {

inline ve::TrackList canvasTracks(int count, double clipSeconds)
{
    const std::vector<float> maxs(600, 0.5F);
    const std::vector<float> mins(600, -0.5F);
    ve::TrackList tracks;
    for (int i = 0; i < count; ++i) {
        const std::string name = "Track " + std::to_string(i + 1);
        ve::TrackModel model(1000, static_cast<std::int64_t>(clipSeconds * 1000), 1,
                             {ve::PeakPyramid(mins, maxs, {}, 1000)});
        ve::TrackClip clip(QUuid::createUuid(), name, sk::FileURL("/audio/bench.wav"), std::move(model), 0, 0,
                           clipSeconds);
        tracks.emplace_back(QUuid::createUuid(), name, std::vector<ve::TrackClip>{std::move(clip)}, i,
                            ve::TrackCategory{"Drums", static_cast<std::uint32_t>(0x402000 * (i % 4 + 1))});
    }
    return tracks;
}

} // namespace bench
