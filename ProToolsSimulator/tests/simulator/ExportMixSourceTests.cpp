#include <ProToolsSimulator/tests/support/ExportMixFixture.h>
#include <TestSupport/AudioProbe.h>

#include <map>
#include <optional>

namespace ptsim {
namespace {

namespace fs = std::filesystem;
using test::Json;

// The mix sources a bounce names, as (source type, name) pairs; the source type in the words a
// 2025.10 host reads.
using Sources = std::vector<std::pair<std::string, std::string>>;

// GIVEN Mid on "Bus 1-2" (Low and High on "Out 1-2"): which tracks a bounce holds shows what it
// was rendered from.
class ExportMixSourceTest : public test::ExportMixTest {
protected:
    void SetUp() override
    {
        ExportMixTest::SetUp();
        sim.proTools.editSession([](Session& s) { s.findTrack("Mid")->output = "Bus 1-2"; });
    }

    test::Answer bounce(const std::string& name, const Sources& sources)
    {
        Json body = test::exportBody(name, "EM_WAV", "EF_Mono", "Bit24", "SR_48000");
        body["mix_source_list"] = Json::array();
        for (const auto& [type, source] : sources) {
            body["mix_source_list"].push_back({{"source_type", type}, {"name", source}});
        }
        return sim.send(ptsl::CId_ExportMix, body);
    }

    // The tracks heard in a bounced file, by name.
    std::vector<std::string> heard(const std::string& file)
    {
        const quenda::test::WrittenAudio audio = quenda::test::readWritten(bounced(file));
        std::vector<std::string> names;
        for (const auto& [name, frequency] : {std::pair{"Low", 220.0}, {"Mid", 440.0}, {"High", 660.0}}) {
            if (quenda::test::toneAmplitude(audio, 0, frequency) > 0.05) {
                names.emplace_back(name);
            }
        }
        return names;
    }

    // A bounce that must be refused: PT_InvalidParameter with this text, and nothing written.
    void expectRefused(const std::string& name, const Sources& sources, const std::string& message)
    {
        const test::Answer answer = bounce(name, sources);
        EXPECT_EQ(answer.errorType(), "PT_InvalidParameter");
        EXPECT_EQ(answer.errorMessage(), message);
        EXPECT_FALSE(fs::exists(bounced(name + ".wav")));
    }
};

TEST_F(ExportMixSourceTest, ASourceIsFoundByItsNameUnderItsTypeInTheIOSetup)
{
    struct Case {
        const char* file;
        Sources sources;
        std::vector<std::string> heard; // empty: refused with `refusal`
        const char* refusal;
    };
    const std::vector<Case> cases = {
        {"output", {{"Output", "Out 1-2"}}, {"Low", "High"}, ""},
        {"bus", {{"Bus", "Bus 1-2"}}, {"Mid"}, ""},
        {"both", {{"Output", "Out 1-2"}, {"Bus", "Bus 1-2"}}, {"Low", "Mid", "High"}, ""},
        {"unknownBus", {{"Bus", "Bus 9"}}, {}, "Unknown mix source 'Bus 9' (bus)"},
        {"busAsOutput", {{"Output", "Bus 1-2"}}, {}, "Unknown mix source 'Bus 1-2' (output)"},
        {"physical", {{"PhysicalOut", "Out 1-2"}}, {}, "Unknown mix source 'Out 1-2' (physicalOut)"},
        {"renderer", {{"EMSType_Renderer", "Out 1-2"}}, {}, "Unknown mix source 'Out 1-2' (renderer)"},
        {"oneUnknown", {{"Output", "Out 1-2"}, {"Bus", "Bus 9"}}, {}, "Unknown mix source 'Bus 9' (bus)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        if (c.heard.empty()) {
            // WHEN a source is not in the I/O Setup under its type THEN the bounce is refused
            expectRefused(c.file, c.sources, c.refusal);
            continue;
        }
        // WHEN every source is THEN the bounce holds the tracks that reach them
        EXPECT_TRUE(bounce(c.file, c.sources).ok());
        EXPECT_EQ(heard(std::string(c.file) + ".wav"), c.heard);
    }
}

TEST_F(ExportMixSourceTest, APathTypedWrongIsKnownOnlyUnderTheTypeItWasGiven)
{
    // GIVEN the bus "Bus 1-2" known to ExportMix only as a physical output
    sim.proTools.faults().setMixSourceTypedWrong("Bus 1-2", MixSourceType::physicalOut);
    // THEN it is refused as a bus and as an output, and bounced as a physical output
    expectRefused("asBus", {{"Bus", "Bus 1-2"}}, "Unknown mix source 'Bus 1-2' (bus)");
    expectRefused("asOutput", {{"Output", "Bus 1-2"}}, "Unknown mix source 'Bus 1-2' (output)");
    ASSERT_TRUE(bounce("asPhysical", {{"PhysicalOut", "Bus 1-2"}}).ok());
    EXPECT_EQ(heard("asPhysical.wav"), std::vector<std::string>({"Mid"}));
    // AND other paths are as the I/O Setup has them
    EXPECT_TRUE(bounce("output", {{"Output", "Out 1-2"}}).ok());

    // WHEN the switch is cleared THEN the bus is a bus again
    sim.proTools.faults().setMixSourceTypedWrong("", MixSourceType::output);
    EXPECT_TRUE(bounce("asBusAgain", {{"Bus", "Bus 1-2"}}).ok());
    expectRefused("asPhysicalAgain", {{"PhysicalOut", "Bus 1-2"}}, "Unknown mix source 'Bus 1-2' (physicalOut)");

    // AND a renderer stays refused whatever the switch says
    sim.proTools.faults().setMixSourceTypedWrong("Out 1-2", MixSourceType::renderer);
    expectRefused("renderer", {{"EMSType_Renderer", "Out 1-2"}}, "Unknown mix source 'Out 1-2' (renderer)");
}

TEST_F(ExportMixSourceTest, WithoutSourcesTheFirstActiveOutputPathIsBounced)
{
    // GIVEN High on "Out 3-4"
    sim.proTools.editSession([](Session& s) { s.findTrack("High")->output = "Out 3-4"; });
    struct Case {
        const char* file;
        std::vector<IOPath> outputs;
        std::vector<std::string> heard; // empty: refused
    };
    const std::vector<Case> cases = {
        {"default", IOSetup::defaults().outputs, {"Low"}},
        {"firstInactive", {{"Out 1-2", false, "Stereo", "A 1-2"}, {"Out 3-4", true, "Stereo", "A 3-4"}}, {"High"}},
        {"noneActive", {{"Out 1-2", false, "Stereo", "A 1-2"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // GIVEN the session's output paths
        sim.proTools.editSession([&](Session& s) { s.io.outputs = c.outputs; });
        // WHEN a bounce names no mix source
        if (c.heard.empty()) {
            // THEN without an active output path it is refused
            expectRefused(c.file, {}, "No mix source: the session has no active output path for the default mix");
            continue;
        }
        // THEN it holds what reaches the first active output path
        ASSERT_TRUE(bounce(c.file, {}).ok());
        EXPECT_EQ(heard(std::string(c.file) + ".wav"), c.heard);
    }
}

} // namespace
} // namespace ptsim
