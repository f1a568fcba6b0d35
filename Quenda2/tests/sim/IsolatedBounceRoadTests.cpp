// One print bounced end to end against the simulated Pro Tools, through ExportMix and through the
// Bounce Mix dialog: the file delivered in the output folder in the format asked, holding only the
// isolated track's tone at the level of its route, the isolation taken off again; the ExportMix
// body as Pro Tools received it from each release; and what goes wrong on the way.

#include "tests/sim/BounceRoadWorld.h"

#include <Quenda2/automation/export/BouncedFileFormatMismatch.h>

#include <VeltoProToolsKit/client/PTSLError.h>

#include <ProToolsSimulator/simulator/BounceRun.h>
#include <ProToolsSimulator/ui/BounceMixDialog.h>
#include <ProToolsSimulator/ui/BounceProgressPanel.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/errors/Describe.h>

#include <gtest/gtest.h>

namespace quenda::test::bounceroad {
namespace {

namespace command = ptsim::command;
using Json = nlohmann::json;

void expectFailure(const std::exception_ptr& failure, const std::string& text)
{
    ASSERT_TRUE(failure) << "no failure; expected: " << text;
    EXPECT_EQ(sk::describe(failure), text);
}

// --- Both routes, each format ---

struct RouteCase {
    const char* label;
    AudioFormat format;
    bool bypass;
    BouncedFileFormatMismatch::Format written;
    double level; // the isolated tone's amplitude: through its track's half-level insert, or not
};

// clang-format off
const RouteCase routeCases[] = {
    {"ExportMix WAV",  AudioFormat::wav,  false, {2, 48000, 24}, 0.1},
    {"ExportMix AIFF", AudioFormat::aiff, false, {2, 48000, 24}, 0.1},
    {"ExportMix MP3",  AudioFormat::mp3,  false, {2, 48000, 0},  0.1},
    {"dialog WAV",     AudioFormat::wav,  true,  {2, 48000, 24}, 0.2},
    {"dialog AIFF",    AudioFormat::aiff, true,  {2, 48000, 24}, 0.2},
    {"dialog MP3",     AudioFormat::mp3,  true,  {2, 48000, 0},  0.2},
};
// clang-format on

TEST(IsolatedBounceRoad, EachRouteDeliversTheIsolatedTrackAloneInTheFormatAsked)
{
    BounceRoadWorld road;
    int n = 0;
    for (const RouteCase& c : routeCases) {
        SCOPED_TRACE(c.label);
        const std::string name = "Print " + std::to_string(++n);
        const std::string file = name + "." + std::string(fileExtension(c.format));
        const std::size_t exportsBefore = road.bodiesOf(command::exportMix).size();

        // WHEN Mid's print is bounced
        auto bounced = road.run(road.bounce(name, c.format, c.bypass));

        // THEN it went through its route and is in the output folder, nothing of it left behind
        ASSERT_FALSE(bounced.failure) << sk::describe(bounced.failure);
        EXPECT_EQ(*bounced.result, Strings{});
        EXPECT_EQ(road.bodiesOf(command::exportMix).size() - exportsBefore, c.bypass ? 0U : 1U);
        EXPECT_FALSE(ptsim::bounceMixDialog(*road.pt.ui));
        EXPECT_EQ(namesIn(road.output), Strings{file});
        for (const std::string& staged : namesIn(road.staging())) {
            EXPECT_FALSE(staged.starts_with(name)) << staged;
        }
        // in the format asked, over the whole session
        EXPECT_EQ(BouncedFileFormatMismatch::readFileFormat(road.output / file), c.written);
        EXPECT_NEAR(static_cast<double>(readWritten(road.output / file).info.frames), static_cast<double>(clipFrames),
                    c.format == AudioFormat::mp3 ? 1152.0 : 0.0);
        // holding Mid's tone at its route's level, and nothing of Low or High
        for (int channel = 0; channel < 2; ++channel) {
            const auto tones = tonesIn(road.output / file, channel);
            EXPECT_NEAR(tones.at("Mid"), c.level, 0.01) << channel;
            EXPECT_LT(tones.at("Low"), 0.005) << channel;
            EXPECT_LT(tones.at("High"), 0.005) << channel;
        }
        // AND no track is soloed any more
        EXPECT_EQ(road.soloed(), Strings{});
        fs::remove(road.output / file);
    }
}

// --- The ExportMix body, per release ---

struct BodyCase {
    const char* label;
    AudioFormat format;
    std::int64_t bitDepth;
    std::int64_t sampleRate;
    MP3Quality quality;
    Method method;
    bool forceOnline;
    std::optional<std::string> start;
    std::optional<std::string> stop;
    // What Pro Tools reads.
    const char* fileType;
    const char* depthSent;
    const char* rateSent;
    const char* offlineSent;
    const char* bitRateSent; // MP3 only
    const char* qualitySent;
    const char* timeTypeSent; // with a range only
    long long frames;         // of the delivered file; 0 when the file is refused
};

// clang-format off
const BodyCase bodyCases[] = {
    {"WAV without a range", AudioFormat::wav, 24, 48000, MP3Quality::high, Method::offline, false,
     std::nullopt, std::nullopt,
     "EM_WAV", "Bit24", "SR_48000", "TB_True", nullptr, nullptr, nullptr, clipFrames},
    {"MP3 of medium quality over minutes and seconds", AudioFormat::mp3, 24, 48000, MP3Quality::medium,
     Method::automatic, false, "0:00.500", "0:01.500",
     "EM_MP3", "Bit24", "SR_48000", "TB_True", "MP3EOCBRate_256kbps", "MP3EOQuality_Highest", "TLType_MinSecs",
     48000},
    {"MP3 of low quality over bars and beats, online", AudioFormat::mp3, 16, 48000, MP3Quality::low,
     Method::online, false, "1|2|000", "1|4|000",
     "EM_MP3", "Bit16", "SR_48000", "TB_False", "MP3EOCBRate_128kbps", "MP3EOQuality_Low", "TLType_BarsBeats",
     48000},
    {"AIFF 16-bit at 44.1 kHz over timecode", AudioFormat::aiff, 16, 44100, MP3Quality::high, Method::offline,
     false, "00:00:00:15", "00:00:01:15",
     "EM_AIFF", "Bit16", "SR_44100", "TB_True", nullptr, nullptr, "TLType_TimeCode", 44100},
    {"WAV 32-bit float at 96 kHz over samples, online forced", AudioFormat::wav, 32, 96000, MP3Quality::high,
     Method::offline, true, "24000", "72000",
     "EM_WAV", "Bit32Float", "SR_96000", "TB_False", nullptr, nullptr, "TLType_Samples", 96000},
    {"WAV 20-bit at 50 kHz: sent as 24-bit at 48 kHz", AudioFormat::wav, 20, 50000, MP3Quality::high,
     Method::offline, false, std::nullopt, std::nullopt,
     "EM_WAV", "Bit24", "SR_48000", "TB_True", nullptr, nullptr, nullptr, 0},
};
// clang-format on

// The body as the client writes it; a host older than 2025.6 gets neither the MP3 options nor the
// range.
Json expectedBody(const BodyCase& c, const std::string& name, bool currentHost)
{
    Json body = {
        {"file_name", name},
        {"file_type", c.fileType},
        {"audio_info",
         {{"export_format", "EF_Interleaved"},
          {"bit_depth", c.depthSent},
          {"sample_rate", c.rateSent},
          {"pad_to_frame_boundary", "TB_False"},
          {"delivery_format", "EM_DF_SingleFile"}}},
        {"video_info", {{"include_video", "TB_False"}}},
        {"location_info",
         {{"file_destination", "EM_FD_SessionFolder"}, {"directory", ""}, {"import_after_bounce", "TB_False"}}},
        {"offline_bounce", c.offlineSent},
        {"mix_source_list", Json::array({{{"source_type", "Output"}, {"name", "Out 1-2"}}})}};
    if (currentHost && c.bitRateSent) {
        body["audio_encoding_options"] = {
            {"encoding_options_mp3", {{"bit_rate", c.bitRateSent}, {"quality", c.qualitySent}}}};
    }
    if (currentHost && c.start) {
        body["start_time"] = {{"location", *c.start}, {"time_type", c.timeTypeSent}};
        body["end_time"] = {{"location", *c.stop}, {"time_type", c.timeTypeSent}};
    }
    return body;
}

void bodiesAsReceived(ptsim::HostVersion host, bool currentHost)
{
    BounceRoadWorld road(host);
    int n = 0;
    for (const BodyCase& c : bodyCases) {
        SCOPED_TRACE(c.label);
        road.pt.proTools.editSession([](ptsim::Session& session) { session.selection = {}; });
        const std::string name = "Body " + std::to_string(++n);
        Bounce bounce = road.bounce(name, c.format);
        bounce.request.bitDepth = c.bitDepth;
        bounce.request.sampleRate = c.sampleRate;
        bounce.request.mp3Quality = c.quality;
        bounce.method = c.method;
        bounce.forceOnline = c.forceOnline;
        bounce.timelineStart = c.start;
        bounce.timelineStop = c.stop;
        const std::size_t from = road.callCount();

        auto bounced = road.run(bounce);

        // THEN Pro Tools received the body the release takes
        const std::vector<Json> exports = road.bodiesOf(command::exportMix);
        ASSERT_FALSE(exports.empty());
        EXPECT_EQ(exports.back(), expectedBody(c, name, currentHost)) << exports.back().dump();
        // an older release has the range selected first
        std::vector<int> rangeCommands;
        for (const int sent : road.commandsSince(from)) {
            if (sent == command::setTimelineSelection || sent == command::exportMix) {
                rangeCommands.push_back(sent);
            }
        }
        if (!currentHost && c.start) {
            EXPECT_EQ(rangeCommands, (std::vector<int>{command::setTimelineSelection, command::exportMix}));
            const Json selection = road.bodiesOf(command::setTimelineSelection).back();
            EXPECT_EQ(selection.value("in_time", ""), *c.start);
            EXPECT_EQ(selection.value("out_time", ""), *c.stop);
        } else {
            EXPECT_EQ(rangeCommands, std::vector<int>{command::exportMix});
        }
        // AND the file covers the range (the whole session without one)
        const std::string file = name + "." + std::string(fileExtension(c.format));
        if (c.frames == 0) {
            ASSERT_TRUE(bounced.failure);
            EXPECT_EQ(
                sk::describe(bounced.failure),
                BouncedFileFormatMismatch(file, "48 kHz instead of 50 kHz, 24-bit instead of 20-bit", road.staging())
                    .description());
            EXPECT_EQ(namesIn(road.output), Strings{});
            continue;
        }
        ASSERT_FALSE(bounced.failure) << sk::describe(bounced.failure);
        const WrittenAudio audio = readWritten(road.output / file);
        EXPECT_NEAR(static_cast<double>(audio.info.frames), static_cast<double>(c.frames),
                    c.format == AudioFormat::mp3 ? 1152.0 : 0.0);
        EXPECT_EQ(BouncedFileFormatMismatch::readFileFormat(road.output / file)->bitDepth,
                  c.format == AudioFormat::mp3 ? 0 : c.bitDepth);
        fs::remove(road.output / file);
    }
}

TEST(IsolatedBounceRoad, A2025_10HostReceivesTheMp3OptionsAndTheRangeInTheBody)
{
    bodiesAsReceived({2025, 10, 0}, true);
}

TEST(IsolatedBounceRoad, AnOlderHostReceivesNeitherAndHasTheRangeSelected)
{
    bodiesAsReceived({2024, 10, 0}, false);
}

// --- What Pro Tools' ExportMix does wrong ---

struct VariantCase {
    const char* label;
    ptsim::BounceFault fault;
    std::string error; // what the bounce throws; the answer at once delivers the print
    Strings staged;    // left in the session's "Bounced Files"
    Strings delivered; // in the output folder
};

TEST(IsolatedBounceRoad, ExportMixFaultsEndAsTheFileOnDiskSays)
{
    const std::string wrongFormat = "1 channels instead of 2, 44.1 kHz instead of 48 kHz";
    // clang-format off
    const VariantCase cases[] = {
        {"answers at once, the file growing after", ptsim::BounceFault::repliesEarly, "", {}, {"Print.wav"}},
        {"a file of 0 bytes", ptsim::BounceFault::emptyFile, "Bounce file never settled: Print", {"Print.wav"}, {}},
        {"no file", ptsim::BounceFault::noFile, "Bounce file never settled: Print", {}, {}},
        {"another name", ptsim::BounceFault::otherName, "Bounce file never appeared: Print.wav", {"Print 1.wav"}, {}},
        {"the wrong format", ptsim::BounceFault::wrongFormat, "(the mismatch)", {"Print.wav"}, {}},
    };
    // clang-format on
    for (const VariantCase& c : cases) {
        SCOPED_TRACE(c.label);
        BounceRoadWorld road;
        road.pt.proTools.faults().setBounceFault(c.fault);

        auto bounced = road.run(road.bounce("Print"));

        if (c.fault == ptsim::BounceFault::wrongFormat) {
            expectFailure(bounced.failure,
                          BouncedFileFormatMismatch("Print.wav", wrongFormat, road.staging()).description());
            EXPECT_EQ(linesContaining(road.lines(), "wrong file"),
                      Strings{"isolatedBounce 'Print': wrong file \u2014 " + wrongFormat + "; kept in '"
                              + road.staging().string() + "'"});
        } else if (c.fault != ptsim::BounceFault::repliesEarly) {
            expectFailure(bounced.failure, c.error);
        } else {
            ASSERT_FALSE(bounced.failure) << sk::describe(bounced.failure);
            // the whole two seconds, not a part of them
            EXPECT_EQ(readWritten(road.output / "Print.wav").info.frames, clipFrames);
        }
        EXPECT_EQ(namesIn(road.staging()), c.staged);
        EXPECT_EQ(namesIn(road.output), c.delivered);
        EXPECT_EQ(road.soloed(), Strings{});
    }
}

TEST(IsolatedBounceRoad, ProToolsQuittingMidBounceFailsItAndLeavesThePartWritten)
{
    BounceRoadWorld road;
    road.pt.proTools.faults().setBounceFault(ptsim::BounceFault::quitsMidBounce);

    auto bounced = road.run(road.bounce("Print"));

    // THEN ExportMix's lost connection is what the bounce throws
    ASSERT_TRUE(bounced.failure);
    try {
        std::rethrow_exception(bounced.failure);
    } catch (const ptk::PTSLError& error) {
        EXPECT_EQ(error.kind(), ptk::PTSLError::Case::connectionFailed);
        EXPECT_EQ(error.text(), "Socket closed");
    } catch (...) {
        ADD_FAILURE() << "not a PTSLError: " << sk::describe(bounced.failure);
    }
    EXPECT_FALSE(road.pt.isRunning());
    // the undo was tried, and could not reach Pro Tools: Mid stays soloed in the session it held
    const Strings undo = linesContaining(road.lines(), "couldn't take the print's solo off");
    ASSERT_EQ(undo.size(), 1U) << sk::text::joined(road.lines(), "\n");
    EXPECT_TRUE(undo.front().starts_with("isolatedBounce 'Print': couldn't take the print's solo off [Mid]: "));
    EXPECT_EQ(road.soloed(), Strings{"Mid"});
    // AND half the file stays where Pro Tools was writing it; nothing was delivered
    ASSERT_EQ(namesIn(road.staging()), Strings{"Print.wav"});
    const auto written = fs::file_size(road.staging() / "Print.wav");
    EXPECT_GT(written, 0U);
    EXPECT_LT(written, static_cast<std::uintmax_t>(clipFrames * 2 * 3));
    EXPECT_EQ(namesIn(road.output), Strings{});
}

// --- Cancelling ---

TEST(IsolatedBounceRoad, CancelledWhileExportMixRendersPressesCancelOnTheProgressAndUndoes)
{
    // GIVEN ExportMix answers at once and the file is written while the automation waits for it.
    // (An ExportMix call in flight is not cancellable from the client: a cancel while it waits lets
    // the render run to its end; so here the cancel meets the automation waiting for the file.)
    BounceRoadWorld road;
    road.pt.proTools.faults().setBounceFault(ptsim::BounceFault::repliesEarly);
    Bounce bounce = road.bounce("Print");
    bounce.method = Method::online; // two seconds of render: nothing is on disk for the first half second
    std::stop_source stop;
    bool panelWhenCancelled = false;
    long long cancelledAt = 0;

    // WHEN the task is cancelled once the automation waits for the file
    auto bounced = road.run(bounce, stop.get_token(), [&] {
        if (!stop.stop_requested() && road.pt.proTools.bounces().running()) {
            // the render's four parts, and the automation's first pause between readings
            ASSERT_TRUE(road.pt.world.time.waitForPendingSleeps(5));
            panelWhenCancelled = ptsim::bounceProgressPanel(*road.pt.ui).has_value();
            cancelledAt = millisecondsAt(road.pt.world.time.monotonicNow());
            stop.request_stop();
        }
    });

    // THEN the settling ran out and is what the bounce throws
    expectFailure(bounced.failure, "Bounce file never settled: Print");
    // Cancel was pressed on the panel: it went and the render stopped, nothing of it on disk
    EXPECT_TRUE(panelWhenCancelled);
    EXPECT_EQ(linesContaining(road.lines(), "bounceDialog: pressed Cancel"),
              Strings{"bounceDialog: pressed Cancel on Pro Tools' bounce progress"});
    EXPECT_FALSE(ptsim::bounceProgressPanel(*road.pt.ui));
    EXPECT_EQ(road.renderEnds(), std::vector<long long>{cancelledAt});
    EXPECT_EQ(namesIn(road.staging()), Strings{});
    EXPECT_EQ(namesIn(road.output), Strings{});
    // AND the isolation is undone
    EXPECT_EQ(road.soloed(), Strings{});
}

TEST(IsolatedBounceRoad, CancelledWhileTheDialogsBounceRendersLeavesTheStopToTheDriver)
{
    BounceRoadWorld road;
    Bounce bounce = road.bounce("Print", AudioFormat::wav, true);
    bounce.method = Method::online;
    std::stop_source stop;
    bool panelWhenCancelled = false;
    long long cancelledAt = 0;

    // WHEN the task is cancelled as the render starts
    auto bounced = road.run(bounce, stop.get_token(), [&] {
        if (!stop.stop_requested() && road.pt.proTools.bounces().running()) {
            panelWhenCancelled = ptsim::bounceProgressPanel(*road.pt.ui).has_value();
            cancelledAt = millisecondsAt(road.pt.world.time.monotonicNow());
            stop.request_stop();
        }
    });

    // THEN the driver pressed Cancel on the progress: the render stopped well before its two
    // seconds, and the driver's cancellation is what the bounce throws
    ASSERT_TRUE(bounced.failure);
    EXPECT_THROW(std::rethrow_exception(bounced.failure), sk::CancellationError);
    EXPECT_TRUE(panelWhenCancelled);
    EXPECT_EQ(linesContaining(road.lines(), "bounceDialog: pressed Cancel"),
              Strings{"bounceDialog: pressed Cancel on Pro Tools' bounce progress"});
    EXPECT_FALSE(ptsim::bounceProgressPanel(*road.pt.ui));
    EXPECT_FALSE(ptsim::bounceMixDialog(*road.pt.ui));
    const std::vector<long long> ended = road.renderEnds();
    ASSERT_EQ(ended.size(), 1U);
    EXPECT_LT(ended.front() - cancelledAt, 1000);
    EXPECT_EQ(namesIn(road.staging()), Strings{});
    EXPECT_EQ(namesIn(road.output), Strings{});
    // AND the isolation is undone
    EXPECT_EQ(road.soloed(), Strings{});
}

// --- Add MP3 and the re-import ---

TEST(IsolatedBounceRoad, AddMp3LeftTickedIsUntickedOnceARunAndItsCopiesDeleted)
{
    // GIVEN the user left Add MP3 ticked in the Bounce Mix dialog
    BounceRoadWorld road;
    const auto tickAddMp3 = [&road] {
        ptsim::BounceMixSettings settings = road.pt.proTools.bounces().dialogSettings();
        settings.addMp3 = true;
        road.pt.proTools.bounces().setDialogSettings(settings);
    };
    tickAddMp3();
    const auto removed = [&road] { return linesContaining(road.lines(), "removeUnaskedMp3: removed").size(); };

    // WHEN a WAV print is bounced through ExportMix
    auto first = road.run(road.bounce("First"));

    // THEN its MP3 copy is deleted and Add MP3 unticked through the dialog, with no note
    ASSERT_FALSE(first.failure) << sk::describe(first.failure);
    EXPECT_EQ(*first.result, Strings{});
    EXPECT_EQ(linesContaining(road.lines(), "removeUnaskedMp3: "),
              (Strings{"removeUnaskedMp3: removed Pro Tools' Add MP3 sidecar 'First.mp3'",
                       "removeUnaskedMp3: Add MP3 unticked in Bounce Mix"}));
    EXPECT_FALSE(road.pt.proTools.bounces().dialogSettings().addMp3);
    EXPECT_FALSE(ptsim::bounceMixDialog(*road.pt.ui));
    EXPECT_TRUE(road.automation.exporting().triedTurningOffAddMp3);
    EXPECT_EQ(namesIn(road.output), Strings{"First.wav"});

    // WHEN the next print is bounced, it comes without a copy
    auto second = road.run(road.bounce("Second"));
    ASSERT_FALSE(second.failure) << sk::describe(second.failure);
    EXPECT_EQ(removed(), 1U);

    // WHEN the user ticks it again within the run, the copy is deleted and the box left alone
    tickAddMp3();
    auto third = road.run(road.bounce("Third"));
    ASSERT_FALSE(third.failure) << sk::describe(third.failure);
    EXPECT_EQ(*third.result, Strings{});
    EXPECT_EQ(removed(), 2U);
    EXPECT_EQ(linesContaining(road.lines(), "Add MP3 unticked").size(), 1U);
    EXPECT_TRUE(road.pt.proTools.bounces().dialogSettings().addMp3);
    EXPECT_EQ(namesIn(road.output), (Strings{"First.wav", "Second.wav", "Third.wav"}));
    EXPECT_EQ(namesIn(road.staging()), Strings{});
}

TEST(IsolatedBounceRoad, APrintAddedToTheProjectComesBackAsANewTrackAtTheSessionStart)
{
    BounceRoadWorld road;
    Bounce bounce = road.bounce("Print");
    bounce.request.addToProject = true;
    bounce.importPosition = PrintImportPosition::sessionStart;

    auto bounced = road.run(bounce);

    ASSERT_FALSE(bounced.failure) << sk::describe(bounced.failure);
    EXPECT_EQ(*bounced.result, Strings{});
    EXPECT_EQ(linesContaining(road.lines(), "re-imported"),
              Strings{"isolatedBounce 'Print': re-imported to session at session_start"});
    EXPECT_EQ(road.pt.trackNames(), (Strings{"Low", "Mid", "High", "Print"}));
    const auto clips =
        road.pt.clipsByTrack([](const ptsim::Clip& clip) { return clip.name + " at " + std::to_string(clip.start); });
    EXPECT_EQ(clips.at("Print"), Strings{"Print at 0"});
    EXPECT_EQ(namesIn(road.output), Strings{"Print.wav"});
    EXPECT_EQ(road.soloed(), Strings{});
}

} // namespace
} // namespace quenda::test::bounceroad
