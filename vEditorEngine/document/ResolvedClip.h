#pragma once

// A clip with what a clip-by-clip consumer needs of its track: identity, name and raw mix state.

#include <vEditorEngine/document/TrackClip.h>

#include <QUuid>

#include <string>

namespace ve {

struct ResolvedClip {
    TrackClip clip;
    QUuid trackID;
    std::string trackName;
    float volume = 1; // the fader alone, as a linear gain
    bool isMuted = false;
    bool isSoloed = false;

    const QUuid& id() const { return clip.id; }
};

} // namespace ve
