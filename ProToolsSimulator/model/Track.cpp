/*
 * Builds tracks and computes the bounded steps of their height and pan; the functions keep no
 * state, so the caller stores each returned value itself.
 */
#include <ProToolsSimulator/model/Track.h>

#include <ProToolsSimulator/model/Session.h>

#include <algorithm>

namespace ptsim {

bool isFolder(TrackType type)
{
    return type == TrackType::basicFolder || type == TrackType::routingFolder;
}

int channelCount(TrackFormat format)
{
    switch (format) {
    case TrackFormat::mono:
        return 1;
    case TrackFormat::stereo:
        return 2;
    case TrackFormat::none:
        break;
    }
    return 0;
}

TrackHeight steppedHeight(TrackHeight height, bool up)
{
    // Relies on TrackHeight counting up from 0 with extreme last; stepping down from micro gives
    // -1, which the clamp turns back into 0.
    const int index = static_cast<int>(height) + (up ? 1 : -1);
    return static_cast<TrackHeight>(std::clamp(index, 0, static_cast<int>(TrackHeight::extreme)));
}

int steppedPan(int pan, int direction)
{
    // A direction of 0 adds nothing; 98 stepped right gives 102 and is held at 100.
    const int step = direction > 0 ? panStep : direction < 0 ? -panStep : 0;
    return std::clamp(pan + step, -panLimit, panLimit);
}

Track makeTrack(std::string name, TrackType type, TrackFormat format)
{
    Track track;
    track.id = makeUuid();
    track.name = std::move(name);
    track.type = type;
    track.format = format;
    return track;
}

} // namespace ptsim
