// An import end to end on the program's own recognition: the recognition manager reads the files'
// names with the shipped classifier, the instrument model is not installed, the track names come
// from the naming service and the categories from the default import categories. What the user
// finds afterwards: the tracks named and coloured from what the names settle, the files whose names
// settle nothing unclassified, and why in the log.

#include "tests/sim/ImportRoadWorld.h"

#include <SystemKit/logging/Logger.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace quenda::test {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using Colours = std::map<std::string, std::string>;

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

TEST(ImportRecognitionRoad, TracksAreNamedByTheClassifierAndNamesThatSettleNothingStayUnclassified)
{
    // GIVEN a session holding Click, no instrument model installed, and five files: two kicks
    // told apart only by their track numbers, a lead vocal with tags in its name, and two takes
    // whose names say nothing of an instrument
    ImportRoadWorld w;
    w.pt.openSession("Song", {"Click"});
    SourceAudio audio;
    sk::log::ScopedCapture capture;

    // WHEN the import screen makes the job's tracks from the files
    MultiTrackImportData data =
        importOf({audio.mono("01 Kick.wav"), audio.mono("02 Kick.wav"), audio.mono("Lead Vocal_48k_24bit.wav"),
                  audio.mono("Take 7.wav"), audio.mono("Take 8.wav")});

    // THEN the names settle the kicks and the vocal at once; each take goes to the model, which is
    // not installed, so the failure is logged and the take stays unclassified
    const std::string notInstalled = "Not implemented yet: Recognition model 'quenda_model_recognize.onnx' is not "
                                     "installed \u2014 add it to "
                                     + missingModelFile().parent_path().string() + " to enable classification";
    EXPECT_EQ(recognitionLines(capture), (Names{
                                             "Recognition: classifying 5 file(s)",
                                             "Recognition: 01 Kick.wav \u2192 drums 100% [filename]",
                                             "Recognition: 02 Kick.wav \u2192 drums 100% [filename]",
                                             "Recognition: Lead Vocal_48k_24bit.wav \u2192 vocal 100% [filename]",
                                             "Recognition failed for Take 7.wav: " + notInstalled,
                                             "Recognition failed for Take 8.wav: " + notInstalled,
                                         }));
    // AND the tracks are named by the classifier, the kicks made unique by their numbers, the
    // takes by the words of their file names; the takes have no category
    Names names;
    Names types;
    for (const Instrument& instrument : data.tracks) {
        names.push_back(instrument.name);
        types.push_back(instrument.type);
    }
    EXPECT_EQ(names, (Names{"Kick 01", "Kick 02", "Lead Vox", "Take 7", "Take 8"}));
    EXPECT_EQ(types, (Names{"Drums", "Drums", "Vocals", "", ""}));

    // WHEN the queue runs the job, its tracks going below Click
    data.placeTracks = PlaceTracksType::bottomOfSession;
    const QueueJob job = w.enqueueImport("Song", std::move(data));
    const JobEnd end = w.run(job);

    // THEN the session holds the tracks under those names, the kicks and the vocal in their
    // categories' colours, the takes left uncoloured, each with its file's clip
    ASSERT_EQ(end.state, "completed") << end.failure;
    ASSERT_TRUE(end.outcome.has_value());
    EXPECT_EQ(end.outcome->requested, 5);
    EXPECT_EQ(end.outcome->applied, 5);
    EXPECT_EQ(w.trackNames(), (Names{"Click", "Kick 01", "Kick 02", "Lead Vox", "Take 7", "Take 8"}));
    const std::string none = ptsim::colourText(ptsim::noneColour);
    EXPECT_EQ(w.colours(), (Colours{{"Click", none},
                                    {"Kick 01", categoryColour("Drums")},
                                    {"Kick 02", categoryColour("Drums")},
                                    {"Lead Vox", categoryColour("Vocals")},
                                    {"Take 7", none},
                                    {"Take 8", none}}));
    EXPECT_EQ(w.clipNames(), (std::map<std::string, Names>{{"Click", {}},
                                                           {"Kick 01", {"01 Kick"}},
                                                           {"Kick 02", {"02 Kick"}},
                                                           {"Lead Vox", {"Lead Vocal_48k_24bit"}},
                                                           {"Take 7", {"Take 7"}},
                                                           {"Take 8", {"Take 8"}}}));
}

} // namespace
} // namespace quenda::test
