#pragma once

// A session for ExportMix tests: three audio tracks, Low, Mid and High, each with a clip over the
// first second of its own file, a tone of 220, 440 and 660 Hz (amplitude 0.2), and its output on
// "Out 1-2".

#include <ProToolsSimulator/tests/support/ExportMixBody.h>
#include <ProToolsSimulator/tests/support/SimulatorClient.h>
#include <ProToolsSimulator/tests/support/ToneFiles.h>

#include <filesystem>
#include <string>

namespace ptsim::test {

class ExportMixTest : public ::testing::Test {
public:
    static constexpr int rate = 48000;

protected:
    explicit ExportMixTest(HostVersion host = host2025_10) : sim(host) {}

    void SetUp() override
    {
        sim.registerConnection();
        ASSERT_TRUE(sim.createSession("Mix").ok());
        sim.proTools.editSession([](Session& s) {
            for (const char* name : {"Low", "Mid", "High"}) {
                Track track = makeTrack(name);
                AudioFile file{makeUuid(), s.audioFolder() / (std::string(name) + ".wav"), 1, rate, rate};
                writeSineFile(file, trackToneFrequency(s.tracks.size()));
                s.clips.push_back({makeUuid(), name, track.id, file.id, 0, 0, rate});
                s.tracks.push_back(track);
                s.files.push_back(file);
            }
        });
    }

    void setState(int command, const char* track, bool enabled)
    {
        sim.expectOk(command, {{"track_names", {track}}, {"enabled", enabled}});
    }

    std::filesystem::path bounced(const std::string& name)
    {
        return sim.sessionsFolder() / "Mix" / "Bounced Files" / name;
    }

    Simulator sim;
};

} // namespace ptsim::test
