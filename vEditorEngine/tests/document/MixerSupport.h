#pragma once

// What the mixer, command and resolved-clip tests share: track-id sets by name and a mix state
// given without history.

#include "EngineTestSupport.h"

#include <initializer_list>
#include <string>

namespace ve::test {

class MixerTest : public EngineTest {
protected:
    TrackIDSet ids(std::initializer_list<std::string> trackNames) const
    {
        TrackIDSet set;
        for (const std::string& name : trackNames) {
            set.insert(id(name));
        }
        return set;
    }

    // Mute, solo and selection as given, with an empty history and a fresh player log.
    void givenMix(const TrackIDSet& muted, const TrackIDSet& soloed, const TrackIDSet& selected = {})
    {
        engine->setMutedTrackIDs(muted);
        engine->setSoloedTrackIDs(soloed);
        engine->setSelectedTrackIDs(selected);
        settle();
        engine->clearUndoHistory();
        player->calls.clear();
    }

    float gainOf(const std::string& name) const { return player->gains.at(id(name)); }

    // Lets the deferred commit run and says whether it recorded a step.
    bool recordedStep()
    {
        settle();
        return engine->canUndo();
    }
};

} // namespace ve::test
