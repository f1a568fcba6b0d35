// The screen's notes and warnings: placement, the track source note, the Template Tracks help and
// the Sample Rate card's texts.
#include "ImportModelWorld.h"

#include <Quenda2/importmodel/ImportScreenTexts.h>
#include <Quenda2/importmodel/ImportSessionStateAccess.h>

#include <gtest/gtest.h>

namespace {

using namespace quenda;
using namespace quenda::test;
namespace Texts = quenda::ImportScreenTexts;
using Kind = Texts::Note::Kind;

// Builds one track with a clip for each pair of path and sample rate. Clip ids are always new, so
// a path given twice makes two clips of the same file, which the counting of files below relies
// on.
ve::Track trackWithFiles(std::vector<std::pair<std::string, double>> files)
{
    std::vector<ve::TrackClip> clips;
    for (const auto& [file, rate] : files) {
        clips.emplace_back(QUuid::createUuid(), file, sk::FileURL(file), ve::TrackModel(rate, 48000, 2, {}), 0.0, 0.0,
                           1.0);
    }
    return ve::Track(QUuid::createUuid(), "T", std::move(clips), 0, ve::TrackCategory{"Drums", 0});
}

TEST(ImportScreenTexts, PlacementNotesSayWhatIsMissing)
{
    ImportModelWorld world;
    auto& model = *world.model;
    EXPECT_EQ(Texts::selectionNote(model),
              (Texts::Note{Kind::warning, "No range selected in Pro Tools \u2014 the import lands at the edit cursor."}));
    model.applyTimelineSelection("1:00", "2:00", false);
    EXPECT_EQ(Texts::selectionNote(model), (Texts::Note{Kind::note, "1:00 \u2192 2:00"}));
    // The last argument marks a failed read. Without it, a missing range means that nothing is
    // selected, which gives the edit cursor text above.
    model.applyTimelineSelection(std::nullopt, "", true);
    EXPECT_EQ(Texts::selectionNote(model).text, "Couldn't read the Pro Tools selection \u2014 open the session you "
                                                "want to import into, or pick another placement.");

    // The marker list is empty both here and after the failure below; only the failure flag
    // changes the text.
    EXPECT_EQ(Texts::markerNote(model).text, "This session has no markers \u2014 nothing to spot to.");
    model.applyMarkersReadFailure();
    EXPECT_EQ(Texts::markerNote(model).text, "Couldn't read the markers from Pro Tools \u2014 open the session you "
                                             "want to import into, or pick another placement.");
    // The position is set before the markers arrive, and their arrival does not move it. The only
    // marker starts at 0:00.000, so 0:09.000 matches none and the note names the position kept.
    ImportSessionStateAccess::of(model).importType = ImportationType::marker;
    ImportSessionStateAccess::of(model).spotPosition = "0:09.000";
    model.applyMarkers({{1, "Intro"}}, {{1, "0:00.000"}});
    EXPECT_EQ(Texts::markerNote(model).text, "No marker at 0:09.000 in this session \u2014 the import will land at "
                                             "that position. Pick a marker to change it.");

    EXPECT_EQ(Texts::belowATrackNote(model).text,
              "\u201cBelow a Track\u201d needs an open Pro Tools session to read its tracks from.");
    // Beginning a load makes the session's key known, which is enough to silence the "Below a
    // Track" note. From then on the anchor note tells how the reading stands.
    model.beginPlacementAnchorLoad("A", false);
    EXPECT_EQ(Texts::belowATrackNote(model).kind, Kind::none);
    EXPECT_EQ(Texts::anchorNote(model).text, "Reading this session\u2019s tracks\u2026");
    // The load is finished under the key it began with. An empty list counts as an answer, so the
    // note speaks of a session without tracks and not of a failure.
    model.finishPlacementAnchorLoad(std::vector<PlacementAnchor>{}, "A");
    EXPECT_EQ(Texts::anchorNote(model).text, "This session has no tracks to place under \u2014 pick another placement.");
    EXPECT_EQ(Texts::anchorLabel({"Drums", ptk::TrackType::basicFolder, 0}), "Drums  \u2013  Folder");
    EXPECT_EQ(Texts::anchorLabel({"Kick", ptk::TrackType::audio, 1}), "Kick");
}

TEST(ImportScreenTexts, TheTrackSourceNoteCountsPresetsOrTemplateTracks)
{
    ImportModelWorld world;
    auto& model = *world.model;
    // The note takes only the last folder name, Avid, from this path; the counts come from the
    // model.
    const std::filesystem::path avid = "/home/u/Documents/Pro Tools/Track Presets/Avid";
    EXPECT_EQ(Texts::trackSourceNote(model, avid), "No audio tracks in the template to duplicate from");
    ImportSessionStateAccess::of(model).placementMode = ImportMode::trackPreset;
    EXPECT_EQ(Texts::trackSourceNote(model, avid), "No Track Presets found in Avid");
    model.setTrackPresets(std::nullopt, {"Vocal Chain"});
    EXPECT_EQ(Texts::trackSourceNote(model, avid), "1 Track Preset in Avid");
    // The preset set above is still in the model, but in this mode the template's tracks are
    // counted instead.
    ImportSessionStateAccess::of(model).placementMode = ImportMode::matchTemplate;
    ImportSessionStateAccess::of(model).templateTracks = {{"Kick", 0, std::nullopt, {}},
                                                          {"Snare", 0, std::nullopt, {}}};
    EXPECT_EQ(Texts::trackSourceNote(model, avid), "2 audio tracks in the template");
    EXPECT_EQ(Texts::templateTracksHelp(false), "No template set. Choose one in Settings.");
}

TEST(ImportScreenTexts, SampleRateTextsNameRatesAndCounts)
{
    EXPECT_EQ(Texts::sampleRateText(48000), "48 kHz");
    EXPECT_EQ(Texts::sampleRateText(44100), "44.1 kHz");
    EXPECT_EQ(Texts::sampleRateText(88200), "88.2 kHz");
    EXPECT_EQ(Texts::sampleRateList({}), "");
    // The last rate is joined with "and", the earlier ones with commas, and an empty list gives an
    // empty text.
    EXPECT_EQ(Texts::sampleRateList({44100, 88200, 96000}), "44.1 kHz, 88.2 kHz and 96 kHz");
    EXPECT_EQ(Texts::conversionCountMessage(48000, 1), "1 file will be converted to 48 kHz on import (~1 s per file).");
}

TEST(ImportScreenTexts, TheSampleRateCardShowsOnlyForAnOpenDestinationWithOtherRates)
{
    ImportModelWorld world;
    auto& model = *world.model;
    const std::optional<ptk::SessionInfo> session = ptk::SessionInfo{"Song", "/A/Song.ptx", 48000, 24};
    // Four clips, but two files to convert: /a.wav is used twice and counts once, /b.wav at
    // 44100.4 is shown as 44.1 kHz, and /c.wav already has the session's 48 kHz.
    const std::vector<ve::Track> tracks{trackWithFiles({{"/a.wav", 44100}, {"/a.wav", 44100}}),
                                        trackWithFiles({{"/b.wav", 44100.4}, {"/c.wav", 48000}})};
    // a new session not yet open: no card
    EXPECT_EQ(Texts::sampleRateMismatch(model, AppState::import_, session, tracks), std::nullopt);
    model.chooseDestination(DestinationType::currentSession);
    auto mismatch = Texts::sampleRateMismatch(model, AppState::import_, session, tracks);
    // Stops the test here when there is no mismatch, since the lines below dereference it.
    ASSERT_TRUE(mismatch);
    EXPECT_EQ(Texts::sampleRateNote(*mismatch),
              (Texts::Note{Kind::note, "2 files will be converted to 48 kHz on import (~1 s per file)."}));
    // The mismatch is asked for again after each change of mode because the note is built from the
    // mismatch alone, so the mode has to be carried inside it.
    model.setImportAudioMode(ImportAudioMode::copy);
    mismatch = Texts::sampleRateMismatch(model, AppState::import_, session, tracks);
    EXPECT_EQ(Texts::sampleRateNote(*mismatch).text,
              "2 files are 44.1 kHz; this session is 48 kHz. Import Audio is set to Copy \u2014 Pro Tools will bring "
              "them in as-is and they will play back at the wrong speed and pitch. Switch to Copy & Convert.");
    model.setImportAudioMode(ImportAudioMode::addWithoutCopying);
    // The files are given as 96 kHz and then 44.1 kHz, yet the text lists the rates in ascending
    // order.
    mismatch = Texts::sampleRateMismatch(model, AppState::organize, session,
                                         {trackWithFiles({{"/d.wav", 96000}, {"/e.wav", 44100}})});
    EXPECT_EQ(Texts::mismatchWarning(*mismatch),
              "2 files are 44.1 kHz and 96 kHz; this session is 48 kHz. Import Audio is set to Add without copying "
              "\u2014 Pro Tools will bring them in as-is and they will play back at the wrong speed and pitch. Switch "
              "to Copy & Convert.");
    EXPECT_EQ(Texts::sampleRateMismatch(model, AppState::organize, session, {trackWithFiles({{"/f.wav", 48000}})}),
              std::nullopt);
    // Without an open session there is no rate to compare with, so even tracks at mixed rates give
    // no card.
    EXPECT_EQ(Texts::sampleRateMismatch(model, AppState::organize, std::nullopt, tracks), std::nullopt);
}

} // namespace
