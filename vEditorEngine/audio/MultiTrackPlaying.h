#pragma once

// What the document engine asks of the player of its whole timeline. Main thread, except the two
// readings, which any thread may take.

#include <vEditorEngine/document/Track.h>

#include <QUuid>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ve {

// Linear gain by track id.
using TrackGains = std::map<QUuid, float>;

class MultiTrackPlaying {
public:
    virtual ~MultiTrackPlaying() = default;

    virtual bool isPlaying() const = 0;
    // Seconds, never beyond the timeline's end.
    virtual double currentTime() const = 0;
    // Every track of the document, in order: one lane each, as far as the lanes go.
    virtual void setTracks(const std::vector<Track>& tracks) = 0;
    // The gains of the tracks named; the others keep theirs.
    virtual void setGains(const TrackGains& gains) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    // Back to the start, not playing.
    virtual void stop() = 0;
    virtual void seek(double seconds) = 0;
    // The output device by id; none (or empty) is the system's default.
    virtual void setOutputDevice(const std::optional<std::string>& uid) = 0;
};

} // namespace ve
