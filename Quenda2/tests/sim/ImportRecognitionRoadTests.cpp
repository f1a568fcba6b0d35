// An import end to end on the program's own recognition: the recognition manager reads the files'
// names with the shipped classifier and hands the files whose names settle nothing to the shipped
// instrument model, the track names come from the naming service and the categories from the
// default import categories. What the user finds afterwards: the tracks named and coloured from
// what the names settle and from what the model hears, and how each verdict was reached in the log.

#include "tests/sim/ImportRoadWorld.h"

#include <SystemKit/logging/Logger.h>
#include <TestSupport/Fixtures.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace quenda::test {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using Tints = std::map<std::string, std::string>;

// The recognition manager's lines of a capture.
Names recognitionLines(const sk::log::ScopedCapture& capture)
{
    Names found;
    for (const std::string& line : capture.lines("com.velto.Quenda2", "audio")) {
        if (line.starts_with("Recognition")) {
            found.push_back(line);
        }
    }
    return found;
}

// A held-out clip of the model's tests and the class the model hears in it, surely enough for the
// application to act on it.
struct SureClip {
    fs::path file;
    std::string label;
    std::string category;
};

// The first `count` held-out clips, each of a different category an import colours, whose
// recorded verdict the application acts on with room to spare: 92% or more (the threshold is
// 90%), every window agreeing. The verdict is the one recorded, right or wrong: what matters
// here is that the import follows what the model hears, not what the model is good at.
std::vector<SureClip> sureClips(std::size_t count)
{
    static const std::map<std::string, std::string> categories{
        {"bass", "Bass"},       {"brass", "Brass"}, {"drums", "Drums"},  {"guitar", "Guitar"},      {"keys", "Keys"},
        {"strings", "Strings"}, {"synth", "Synth"}, {"vocal", "Vocals"}, {"woodwinds", "Woodwinds"}};
    const fs::path folder = fixturesFolder() / "heldout";
    std::ifstream in(folder / "reference.json");
    const nlohmann::json reference = nlohmann::json::parse(in);
    std::vector<SureClip> sure;
    for (const auto& clip : reference.at("clips")) {
        const std::vector<float> confidences =
            CoreMLAudioAnalysis::softmax(clip.at("logits").get<std::vector<float>>());
        const std::string label = clip.at("top");
        const std::vector<std::string>& labels = CoreMLAudioAnalysis::defaultLabels();
        const auto topIndex = std::find(labels.begin(), labels.end(), label) - labels.begin();
        const auto windows = clip.at("window_logits").get<std::vector<std::vector<float>>>();
        const bool agreeing = std::all_of(windows.begin(), windows.end(), [&](const std::vector<float>& logits) {
            return std::max_element(logits.begin(), logits.end()) - logits.begin() == topIndex;
        });
        const bool taken = std::any_of(sure.begin(), sure.end(), [&](const SureClip& s) { return s.label == label; });
        if (sure.size() < count && agreeing && !taken
            && *std::max_element(confidences.begin(), confidences.end()) >= 0.92F && categories.count(label) != 0) {
            sure.push_back({folder / clip.at("file").get<std::string>(), label, categories.at(label)});
        }
    }
    return sure;
}

// A held-out clip's samples as a WAV file holds them, so that a take named ".wav" is one.
Wave asWav(Wave wave)
{
    wave.format = SF_FORMAT_WAV | (wave.format & SF_FORMAT_SUBMASK);
    return wave;
}

TEST(ImportRecognitionRoad, TracksAreNamedByTheClassifierAndNamesThatSettleNothingAreHeardByTheModel)
{
    // GIVEN a session holding Click and five files: two kicks told apart only by their track
    // numbers, a lead vocal with tags in its name, and two takes whose names say nothing of an
    // instrument but whose sound the model is sure of
    ImportRoadWorld w;
    w.pt.openSession("Song", {"Click"});
    SourceAudio audio;
    const std::vector<SureClip> sure = sureClips(2);
    ASSERT_EQ(sure.size(), 2U) << "the held-out clips hold two of different categories the model is sure of";
    sk::log::ScopedCapture capture;

    // WHEN the import screen makes the job's tracks from the files
    MultiTrackImportData data =
        importOf({audio.mono("01 Kick.wav"), audio.mono("02 Kick.wav"), audio.mono("Lead Vocal_48k_24bit.wav"),
                  audio.add("Take 7.wav", asWav(readWave(sure[0].file))),
                  audio.add("Take 8.wav", asWav(readWave(sure[1].file)))});

    // THEN the names settle the kicks and the vocal at once; the model is loaded and checked once
    // for the first take, and hears what each take is
    const Names lines = recognitionLines(capture);
    ASSERT_EQ(lines.size(), 7U) << ::testing::PrintToString(lines);
    EXPECT_EQ(Names(lines.begin(), lines.begin() + 4),
              (Names{
                  "Recognition: classifying 5 file(s)",
                  "Recognition: 01 Kick.wav \u2192 drums 100% [filename]",
                  "Recognition: 02 Kick.wav \u2192 drums 100% [filename]",
                  "Recognition: Lead Vocal_48k_24bit.wav \u2192 vocal 100% [filename]",
              }));
    EXPECT_TRUE(lines[4].starts_with("Recognition self-check passed (sine vs noise max logit delta ")) << lines[4];
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string& line = lines[5 + i];
        EXPECT_TRUE(
            line.starts_with("Recognition: Take " + std::to_string(7 + i) + ".wav \u2192 " + sure[i].label + " "))
            << line;
        EXPECT_TRUE(line.ends_with("% [model (filename unmatched)]")) << line;
    }
    // AND the tracks are named by the classifier, the kicks made unique by their numbers; the
    // takes, whose names say nothing else, are named after the categories of what they sound like
    Names names;
    Names types;
    for (const Instrument& instrument : data.tracks) {
        names.push_back(instrument.name);
        types.push_back(instrument.type);
    }
    EXPECT_EQ(names, (Names{"Kick 01", "Kick 02", "Lead Vox", sure[0].category, sure[1].category}));
    EXPECT_EQ(types, (Names{"Drums", "Drums", "Vocals", sure[0].category, sure[1].category}));

    // WHEN the queue runs the job, its tracks going below Click
    data.placeTracks = PlaceTracksType::bottomOfSession;
    const QueueJob job = w.enqueueImport("Song", std::move(data));
    const JobEnd end = w.run(job);

    // THEN the session holds the tracks under those names, each in its category's colour, each
    // with its file's clip
    ASSERT_EQ(end.state, "completed") << end.failure;
    ASSERT_TRUE(end.outcome.has_value());
    EXPECT_EQ(end.outcome->requested, 5);
    EXPECT_EQ(end.outcome->applied, 5);
    EXPECT_EQ(w.trackNames(), (Names{"Click", "Kick 01", "Kick 02", "Lead Vox", sure[0].category, sure[1].category}));
    EXPECT_EQ(w.colours(), (Tints{{"Click", ptsim::colourText(ptsim::noneColour)},
                                    {"Kick 01", categoryColour("Drums")},
                                    {"Kick 02", categoryColour("Drums")},
                                    {"Lead Vox", categoryColour("Vocals")},
                                    {sure[0].category, categoryColour(sure[0].category)},
                                    {sure[1].category, categoryColour(sure[1].category)}}));
    EXPECT_EQ(w.clipNames(), (std::map<std::string, Names>{{"Click", {}},
                                                           {"Kick 01", {"01 Kick"}},
                                                           {"Kick 02", {"02 Kick"}},
                                                           {"Lead Vox", {"Lead Vocal_48k_24bit"}},
                                                           {sure[0].category, {"Take 7"}},
                                                           {sure[1].category, {"Take 8"}}}));
}

} // namespace
} // namespace quenda::test
