// The import and export-mix operations: their bodies per host, the warnings an audio import
// returns, and the bounce of a range on hosts that take no range.

#include "tests/client/OperationsHarness.h"

#include "tests/bodies/GoldenBody.h"

#include <SystemKit/coding/CodingError.h>

namespace {

using namespace opstest;
using namespace ptk;
using TB = PTSLTripleBool;

// The two-file import that several tests share. It is no coroutine itself: it hands on the
// client's task and moves folder and spot into the call. Leaving them out gives an import without
// a destination folder or a spot location.
QCoro::Task<std::vector<std::string>> importDrums(GRPCPTSLClient& client,
                                                  std::optional<std::filesystem::path> folder = std::nullopt,
                                                  std::optional<TimelineLocation> spot = std::nullopt)
{
    return client.importAudioFile({"/Audio/Kick.wav", "/Audio/Snare.wav"}, PTSLAudioOperation::convert,
                                  PTSLMediaDestination::newTrack, PTSLMediaLocation::sessionStart, std::move(folder),
                                  std::move(spot));
}

TEST(ImportExportOperations, ImportsAreWordedForTheHost)
{
    // Each host gets a new Operations, so one host's requests never show up in another's lists.
    for (const NamedHost& h : fourHosts) {
        SCOPED_TRACE(h.label);
        Operations ops(h.version);

        runTask(ops.client.importSessionData("/Templates/Band.ptx", PTSLMatchTrackOptions::importAsNewTrack,
                                             PTSLMainPlaylistOptions::doNotImport, PTSLAudioMediaOptions::linkToSource,
                                             std::string(), false, false, false));
        runTask(importDrums(ops.client));

        // Both kinds of import travel as the same command; the import_type inside the body tells
        // them apart.
        EXPECT_EQ(ops.commands(), std::vector<PTSLCommand>(2, PTSLCommand::importAudio));
        // The golden names are built from the host's label, for example BodyImport.audio.2025.6.0,
        // so renaming a label in fourHosts means renaming the golden bodies too. The order follows
        // the calls above: session first, then audio.
        EXPECT_EQ(ops.bodies(),
                  (std::vector<std::string>{bodytest::golden("BodyImport.session." + std::string(h.label)),
                                            bodytest::golden("BodyImport.audio." + std::string(h.label))}));
    }
}

TEST(ImportExportOperations, ASessionImportWithoutPresetLeavesThePresetOut)
{
    // The newest host is used, so nothing is missing from the body because of the host's age.
    Operations ops(host2025_10);
    runTask(ops.client.importSessionData("/T/B.ptx", PTSLMatchTrackOptions::matchTracks,
                                         PTSLMainPlaylistOptions::overlayNew, PTSLAudioMediaOptions::copyFromSource,
                                         std::nullopt, true, false, true));
    // The whole text is compared, so a preset key would fail the test even with a null value, and
    // so would a changed key order. Of the three flags true, false, true, the middle one arrives
    // as clips_and_media. Slashes in paths are escaped.
    EXPECT_EQ(
        ops.body(PTSLCommand::importAudio),
        R"({"import_type":"Session","session_path":"\/T\/B.ptx","session_data":{"audio_options":"AMOptions_CopyFromSourceAudio","audio_handle_size":0,"video_options":"VMOptions_LinkToSourceVideo","match_options":"MTOptions_MatchTracks","playlist_options":"MPOptions_ImportOverlayNewOnExistingPlaylists","track_data_to_import":{"clip_gain":true,"clips_and_media":false,"volume_automation":true},"timecode_mapping_units":"TCMOptions_MaintainAbsoluteTimeCodeValues","timecode_mapping_start_time":"00:00:00:00","adjust_session_start_time_to_match_source":false}})");
}

TEST(ImportExportOperations, AnAudioImportTakesTheFolderAndSpotGiven)
{
    Operations ops(host2025_10);
    // The folder is given with a slash at its end, and the file list is empty on purpose.
    runTask(ops.client.importAudioFile({}, PTSLAudioOperation::copy, PTSLMediaDestination::clipList,
                                       PTSLMediaLocation::spot, std::filesystem::path("/Sessions/Song/Audio Files/"),
                                       TimelineLocation{PTSLTimelineLocationType::samples, "48000"}));
    // The slash at the end of the folder is gone from destination_path, and the empty list is sent
    // as [] instead of being left out. The position 48000 stays text and keeps its own time type,
    // while location_type is added by the operation, as the caller passes none.
    EXPECT_EQ(
        ops.body(PTSLCommand::importAudio),
        R"({"import_type":"Audio","audio_data":{"file_list":[],"audio_operations":"CopyAudio","destination":"MDestination_ClipList","location":"MLocation_Spot","destination_path":"\/Sessions\/Song\/Audio Files","location_data":{"location_type":"SLType_Start","location":{"time_type":"TLType_Samples","location":"48000"}}}})");
}

TEST(ImportExportOperations, ASpotOlderHostsCannotTakeIsRefusedBeforeSending)
{
    // 2025.5.9 lies just below 2025.6, the version from which the newer wording applies.
    Operations ops(olderHost);
    // The failure is an EncodingError and not a PTSLError, because it comes from writing the body
    // and not from a reply. errorOf fails the test for an error of another type.
    EXPECT_TRUE(errorOf<sk::coding::EncodingError>(
        importDrums(ops.client, std::nullopt, TimelineLocation{PTSLTimelineLocationType::ticks, "960"})));
    // The list starts after the registration, so empty means that the import itself sent nothing.
    EXPECT_TRUE(ops.commands().empty());
}

TEST(ImportExportOperations, AnAudioImportReturnsTheWarningsOfItsOwnImport)
{
    // GIVEN a Pro Tools that warns about one file on the first import and not on the second
    Operations ops(host2025_10);
    const std::string warning = "/Audio/Kick.wav has the same unique identifier as a file in the session";
    // This reply carries an error payload but its status is completed. The import therefore counts
    // as done, and the payload's message is returned as a warning instead of being thrown.
    ops.transport->reply(PTSLCommand::importAudio,
                         FakePTSLTransport::refused(FakePTSLTransport::errorPayload("PT_Info", warning, true),
                                                    PTSLTaskStatus::completed));
    // Replies for one command are used in the order they were scripted, so this one answers the
    // second import.
    ops.transport->reply(PTSLCommand::importAudio, FakePTSLTransport::ok());

    // WHEN it imports twice THEN each import returns its own warnings
    EXPECT_EQ(runTask(importDrums(ops.client)), std::vector<std::string>{warning});
    // An empty result here shows that the first import's warning is not carried over to the next
    // one.
    EXPECT_EQ(runTask(importDrums(ops.client)), std::vector<std::string>{});
}

TEST(ImportExportOperations, ARefusedImportReachesTheCallerUnchanged)
{
    Operations ops(host2025_10);
    // Unlike the warning case above, no completed status is given, so the import ends with an
    // error.
    ops.transport->reply(PTSLCommand::importAudio, FakePTSLTransport::refused(FakePTSLTransport::errorPayload(
                                                       "PT_FileNotFound", "Kick.wav not found")));
    // The expected text is the wording for PT_FileNotFound, not the payload's own message
    // "Kick.wav not found". commandFailure checks the error's kind as well.
    EXPECT_EQ(commandFailure(importDrums(ops.client)),
              "One or more audio files could not be found. Check that the files still exist, then try again.");
}

// An MP3 bounce, with or without a range and encoder options.
BodyExportMix bounce(std::optional<PTSLTimelineLocation> start, std::optional<PTSLTimelineLocation> end,
                     bool withEncoding = true)
{
    // Stays empty without encoding, which lets a test separate the range from the encoder options.
    std::optional<ExportAudioEncodingOptions> encoding;
    if (withEncoding) {
        encoding =
            ExportAudioEncodingOptions{ExportMP3EncodingOptions{PTSLMP3BitRate::kbps256, PTSLMP3Quality::highest}};
    }
    // Only the range and the encoder options vary. The rest is fixed, so that one golden body can
    // serve several tests.
    return BodyExportMix{"Song",
                         PTSLExportFileType::mp3,
                         ExportAudioInfo{PTSLExportFormat::mono, PTSLBitDepth::bit16, PTSLSampleRate::sr44100, TB::off,
                                         PTSLDeliveryFormat::singleFile, std::nullopt, std::nullopt},
                         ExportVideoInfo{TB::off, std::nullopt, std::nullopt, std::nullopt},
                         ExportLocationInfo{PTSLFileDestination::sessionFolder, "", TB::off, std::nullopt},
                         TB::off,
                         {},
                         std::nullopt,
                         std::nullopt,
                         encoding,
                         std::move(start),
                         std::move(end)};
}

// Both ends use time code, since older hosts refuse a range whose ends differ in notation.
const PTSLTimelineLocation tenSeconds{"00:00:10:00", PTSLTimelineLocationType::timeCode};
const PTSLTimelineLocation oneMinute{"00:01:00:00", PTSLTimelineLocationType::timeCode};

TEST(ImportExportOperations, NewerHostsGetTheBounceUnchanged)
{
    // 2025.6 is the first version that takes range and encoder options, so the limit itself is
    // tested along with a later host.
    for (const HostVersion& version : {host2025_6, host2025_10}) {
        Operations ops(version);
        // The capture starts after the registration, whose log lines would otherwise be counted.
        sk::log::ScopedCapture capture;
        // Even a range of two notations: Pro Tools judges it.
        runTask(ops.client.exportMix(bounce(PTSLTimelineLocation{"00:00:00:00", PTSLTimelineLocationType::timeCode},
                                            PTSLTimelineLocation{"5|1|000", PTSLTimelineLocationType::barsBeats})));
        EXPECT_EQ(ops.commands(), std::vector<PTSLCommand>{PTSLCommand::exportMix});
        EXPECT_EQ(ops.body(PTSLCommand::exportMix), bodytest::golden("BodyExportMix.mp3Medium"));
        // Nothing was left out of the body, so there is nothing to report.
        EXPECT_TRUE(logLines(capture).empty());
    }
}

TEST(ImportExportOperations, OlderHostsBounceTheRangeAsTheSelection)
{
    // A host of unknown version is handled like an old one, so it is never sent fields it might
    // not know.
    for (const HostVersion& version : {unknownHost, olderHost}) {
        // GIVEN an older host whose current selection has no rolls
        Operations ops(version);
        sk::log::ScopedCapture capture;

        // WHEN a range is bounced
        runTask(ops.client.exportMix(bounce(tenSeconds, oneMinute)));

        // THEN the range is selected first, and the bounce goes out without range and encoder options
        EXPECT_EQ(ops.commands(),
                  (std::vector<PTSLCommand>{PTSLCommand::getTimelineSelection, PTSLCommand::setTimelineSelection,
                                            PTSLCommand::exportMix}));
        // Setting a selection also sets its rolls, which is why the current selection is read
        // first. Without rolls the pre-roll starts at the in time, 00:00:10:00, and the post-roll
        // stops at the out time, 00:01:00:00, with both switched off.
        EXPECT_EQ(
            ops.body(PTSLCommand::setTimelineSelection),
            R"({"play_start_marker_time":"00:00:10:00","in_time":"00:00:10:00","out_time":"00:01:00:00","pre_roll_start_time":"00:00:10:00","post_roll_stop_time":"00:01:00:00","pre_roll_enabled":"TB_False","post_roll_enabled":"TB_False"})");
        EXPECT_EQ(ops.body(PTSLCommand::exportMix), bodytest::golden("BodyExportMix.mp3Medium.legacyCopy"));
        // Only the encoder options are reported as omitted. The range is not, because it took
        // effect as the selection.
        EXPECT_EQ(
            logLines(capture),
            std::vector<std::string>{"info PTSL ExportMix: omitting 2025.06 audio_encoding_options for legacy host"});
    }
}

TEST(ImportExportOperations, OlderHostsSelectNothingForAnOpenRange)
{
    // A selection needs both ends, so with either one missing the operation neither reads nor
    // changes it.
    const std::vector<std::pair<std::optional<PTSLTimelineLocation>, std::optional<PTSLTimelineLocation>>> ranges{
        {tenSeconds, std::nullopt}, {std::nullopt, oneMinute}, {std::nullopt, std::nullopt}};
    for (const auto& [start, end] : ranges) {
        Operations ops(olderHost);
        sk::log::ScopedCapture capture;
        // Without encoder options there is nothing to omit, which is why the log has to stay empty
        // here.
        runTask(ops.client.exportMix(bounce(start, end, false)));
        EXPECT_EQ(ops.commands(), std::vector<PTSLCommand>{PTSLCommand::exportMix});
        // The same golden body as for a full range, so neither end of a half-open range slips into
        // the request.
        EXPECT_EQ(ops.body(PTSLCommand::exportMix), bodytest::golden("BodyExportMix.mp3Medium.legacyCopy"));
        EXPECT_TRUE(logLines(capture).empty());
    }
}

TEST(ImportExportOperations, OlderHostsRefuseARangeOfTwoNotationsBeforeSendingAnything)
{
    Operations ops(olderHost);
    // The check comes before the current selection is even read, so a refused bounce leaves the
    // session as it was. Newer hosts are sent such a range as it is.
    EXPECT_EQ(commandFailure(ops.client.exportMix(
                  bounce(tenSeconds, PTSLTimelineLocation{"5|1|000", PTSLTimelineLocationType::barsBeats}))),
              "ExportMix start and end locations must use the same timeline type");
    EXPECT_TRUE(ops.commands().empty());
}

TEST(ImportExportOperations, AFailedSelectionFailsTheBounceBeforeItIsSent)
{
    Operations ops(unknownHost);
    // Only the setting is refused; reading the selection before it still succeeds.
    ops.transport->reply(PTSLCommand::setTimelineSelection, FakePTSLTransport::refused(FakePTSLTransport::errorPayload(
                                                                "PT_NoOpenedSession", "no session")));
    const std::optional<PTSLError> error = errorOf<PTSLError>(ops.client.exportMix(bounce(tenSeconds, oneMinute)));
    // Stops the test here, because the next line would read an empty optional.
    ASSERT_TRUE(error);
    // PT_NoOpenedSession has a kind of its own, so commandFailure, which expects commandFailed,
    // would not fit here.
    EXPECT_EQ(error->kind(), PTSLError::Case::noOpenSession);
    // A bounce sent after a failed selection would render whatever range was selected before.
    EXPECT_EQ(ops.transport->count(PTSLCommand::exportMix), 0u);
}

} // namespace
