#pragma once

// A session as a template leaves it, for the tests of the Track menu's Duplicate and Change Track
// Width: the folder "Drums" holding the stereo "Kick" (coloured, with a plug-in and two clips),
// the mono "Bass" with a clip, and the mono "Vox" without. Its tracks and clips are read from the
// model, to check what each command made and that no clip was lost.

#include <ProToolsSimulator/tests/ui/InterfaceFixture.h>

#include <ProToolsSimulator/model/Session.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace ptsim::test {

class TemplateSessionTest : public InterfaceTest {
protected:
    void SetUp() override
    {
        openSession();
        sim.proTools.editSession([](Session& session) {
            session.files.push_back(AudioFile{"file-1", session.audioFolder() / "take.wav", 1, 480000, 48000});
            Track drums = makeTrack("Drums", TrackType::basicFolder, TrackFormat::none);
            Track kick = makeTrack("Kick", TrackType::audio, TrackFormat::stereo);
            kick.parentId = drums.id;
            kick.colorIndex = 5;
            kick.argb = 0xFF3366CC;
            kick.output = "Drum Bus";
            kick.inserts = {"EQ3 7-Band"};
            Track bass = makeTrack("Bass");
            Track vox = makeTrack("Vox");
            session.clips.push_back(Clip{"clip-k1", "Kick_01", kick.id, "file-1", 0, 0, 48000, {}});
            session.clips.push_back(Clip{"clip-k2", "Kick_02", kick.id, "file-1", 96000, 0, 48000, {}});
            session.clips.push_back(Clip{"clip-b1", "Bass_01", bass.id, "file-1", 48000, 0, 96000, {}});
            session.tracks = {drums, kick, bass, vox};
        });
        before = *sim.proTools.session();
    }

    Session now() const { return *sim.proTools.session(); }

    std::vector<std::string> names() const
    {
        std::vector<std::string> listed;
        for (const Track& track : now().tracks) {
            listed.push_back(track.name);
        }
        return listed;
    }

    // The name of the folder holding the track; empty at the top level.
    std::string parentOf(const std::string& name) const
    {
        const Session session = now();
        const Track* track = session.findTrack(name);
        const Track* parent = track ? session.trackWithId(track->parentId) : nullptr;
        return parent ? parent->name : std::string();
    }

    // Track name -> its clips' names, in timeline order.
    std::map<std::string, std::vector<std::string>> clipsByTrack() const
    {
        const Session session = now();
        std::map<std::string, std::vector<std::string>> clips;
        for (const Track& track : session.tracks) {
            for (const Clip* clip : session.clipsOnTrack(track.id)) {
                clips[track.name].push_back(clip->name);
            }
        }
        return clips;
    }

    // Every clip of the session as the fixture made it is still there, on its own track.
    void expectNoClipVanished() const
    {
        const Session session = now();
        for (const Clip& clip : before.clips) {
            const auto kept = std::find_if(session.clips.begin(), session.clips.end(), [&](const Clip& c) {
                return c.id == clip.id && c.trackId == clip.trackId && c.start == clip.start && c.length == clip.length;
            });
            EXPECT_NE(kept, session.clips.end()) << clip.name << " vanished";
        }
    }

    // The first window whose title contains the text, after any change that was due.
    std::optional<ax::Element> dialogTitled(const std::string& title)
    {
        tree->runDueChanges();
        return windowTitled(title);
    }

public:
    // Every descendant of a role down to `depth` levels, depth first, searching inside matches.
    static std::vector<ax::Element> descendants(const ax::Element& element, const std::string& role, int depth)
    {
        std::vector<ax::Element> found;
        if (depth <= 0) {
            return found;
        }
        for (const ax::Element& child : children(element)) {
            if (ax::textAttribute(child, ax::attribute::role) == role) {
                found.push_back(child);
            }
            for (const ax::Element& deeper : descendants(child, role, depth - 1)) {
                found.push_back(deeper);
            }
        }
        return found;
    }

protected:
    Session before;
};

} // namespace ptsim::test
