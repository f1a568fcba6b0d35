// What a bounce on the scripting route sends as its ExportMix body, and how its opening log line
// describes the format.

#include <Quenda2/automation/ProToolsAutomation.h>
#include <Quenda2/automation/export/ProToolsExport.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using quenda::AudioFormat;
using quenda::Channel;
using quenda::FileFormat;
using quenda::Method;
using quenda::MP3Quality;
using quenda::ProToolsAutomation;
using quenda::ProToolsExport;
using Bounce = ProToolsExport::IsolatedBounceRequest;
using ptk::PTSLTimelineLocationType;
using Text = std::optional<std::string>;

Bounce bounce(AudioFormat format = AudioFormat::wav)
{
    Bounce b;
    b.isolationNames = {"Kick", "Snare"};
    b.fileName = "Song_Drums";
    b.mixSources = {{ptk::PTSLExportSourceType::output, "Out 1-2"}};
    b.request.audioFormat = format;
    b.request.bitDepth = 24;
    b.request.sampleRate = 48000;
    b.request.fileFormat = FileFormat::interleaved;
    b.channel = Channel::stereo;
    b.method = Method::offline;
    b.bounceDirectory = "/tmp/session/Bounced Files";
    b.outputDirectory = "/tmp/out";
    return b;
}

TEST(ExportMixBody, EveryFieldOfAStereoWavBounceWithARange)
{
    // GIVEN a stereo 24-bit WAV at 48 kHz, offline, from three sources, over a range in minutes
    // and seconds
    Bounce b = bounce();
    b.mixSources = {{ptk::PTSLExportSourceType::bus, "a"},
                    {ptk::PTSLExportSourceType::output, "b"},
                    {ptk::PTSLExportSourceType::physicalOut, "c"}};
    b.timelineStart = "0:10.000";
    b.timelineStop = "1:00.000";

    // WHEN its body is built
    const ptk::BodyExportMix body = ProToolsExport::exportMixBody(b);

    // THEN it names the file, renders one interleaved file into the session folder without
    // importing it, from every source in order, over the range
    ptk::BodyExportMix expected;
    expected.file_name = "Song_Drums";
    expected.file_type = ptk::PTSLExportFileType::wav;
    expected.audio_info.export_format = ptk::PTSLExportFormat::interleaved;
    expected.audio_info.bit_depth = ptk::PTSLBitDepth::bit24;
    expected.audio_info.sample_rate = ptk::PTSLSampleRate::sr48000;
    expected.audio_info.pad_to_frame_boundary = ptk::PTSLTripleBool::off;
    expected.audio_info.delivery_format = ptk::PTSLDeliveryFormat::singleFile;
    expected.video_info.include_video = ptk::PTSLTripleBool::off;
    expected.location_info.file_destination = ptk::PTSLFileDestination::sessionFolder;
    expected.location_info.directory = "";
    expected.location_info.import_after_bounce = ptk::PTSLTripleBool::off;
    expected.offline_bounce = ptk::PTSLTripleBool::on;
    expected.mix_source_list = b.mixSources;
    expected.start_time = ptk::PTSLTimelineLocation{"0:10.000", PTSLTimelineLocationType::minSecs};
    expected.end_time = ptk::PTSLTimelineLocation{"1:00.000", PTSLTimelineLocationType::minSecs};
    EXPECT_EQ(body, expected);
    EXPECT_FALSE(body.audio_info.compression_type.has_value());
    EXPECT_FALSE(body.audio_info.sample_rate_custom.has_value());
    EXPECT_FALSE(body.video_info.export_option.has_value());
    EXPECT_FALSE(body.location_info.import_options.has_value());
    EXPECT_FALSE(body.preset_path.has_value());
    EXPECT_FALSE(body.dolby_atmos_info.has_value());
    EXPECT_FALSE(body.audio_encoding_options.has_value());
}

TEST(ExportMixBody, EachRangeEndTakesTheTimeTypeOfItsNotation)
{
    struct Case {
        std::string text;
        PTSLTimelineLocationType type;
    };
    // GIVEN range ends written in each notation, and texts of no known notation
    const std::vector<Case> cases{
        {"0:10.000", PTSLTimelineLocationType::minSecs},      {"10.5", PTSLTimelineLocationType::minSecs},
        {"1|1|000", PTSLTimelineLocationType::barsBeats},     {"9|1|000", PTSLTimelineLocationType::barsBeats},
        {"01:00:00:00", PTSLTimelineLocationType::timeCode},  {"01;00;00;00", PTSLTimelineLocationType::timeCode},
        {"00:00:10.000", PTSLTimelineLocationType::timeCode}, {"480000", PTSLTimelineLocationType::samples},
        {" 480000 ", PTSLTimelineLocationType::samples},      {"", PTSLTimelineLocationType::timeCode},
        {"start", PTSLTimelineLocationType::timeCode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        Bounce b = bounce();
        b.timelineStart = c.text;
        b.timelineStop = c.text;
        // WHEN the body is built
        const ptk::BodyExportMix body = ProToolsExport::exportMixBody(b);
        // THEN both ends carry the text as given, typed by its notation; unknown ones as timecode
        EXPECT_EQ(body.start_time, (ptk::PTSLTimelineLocation{c.text, c.type}));
        EXPECT_EQ(body.end_time, (ptk::PTSLTimelineLocation{c.text, c.type}));
    }
}

TEST(ExportMixBody, TheRangeTravelsOnlyWithAStartAndEachEndIsTypedOnItsOwn)
{
    struct Case {
        std::string what;
        Text start;
        Text stop;
        std::optional<ptk::PTSLTimelineLocation> startTime;
        std::optional<ptk::PTSLTimelineLocation> endTime;
    };
    // GIVEN no range, a range whose ends use two notations, and ends given alone
    const std::vector<Case> cases{
        {"no range", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"mixed notations", "480000", "1:00.000",
         ptk::PTSLTimelineLocation{"480000", PTSLTimelineLocationType::samples},
         ptk::PTSLTimelineLocation{"1:00.000", PTSLTimelineLocationType::minSecs}},
        {"start alone", "1|1|000", std::nullopt,
         ptk::PTSLTimelineLocation{"1|1|000", PTSLTimelineLocationType::barsBeats}, std::nullopt},
        {"stop alone", std::nullopt, "1:00.000", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bounce b = bounce();
        b.timelineStart = c.start;
        b.timelineStop = c.stop;
        // WHEN the body is built
        const ptk::BodyExportMix body = ProToolsExport::exportMixBody(b);
        // THEN the ends are present only as a range with a start, each with its own type
        EXPECT_EQ(body.start_time, c.startTime);
        EXPECT_EQ(body.end_time, c.endTime);
    }
}

TEST(ExportMixBody, FileTypeLayoutDepthAndRate)
{
    struct Case {
        AudioFormat format;
        FileFormat fileFormat;
        Channel channel;
        std::int64_t bitDepth;
        std::int64_t sampleRate;
        ptk::PTSLExportFileType fileType;
        ptk::PTSLExportFormat exportFormat;
        ptk::PTSLBitDepth depth;
        ptk::PTSLSampleRate rate;
    };
    using FT = ptk::PTSLExportFileType;
    using EF = ptk::PTSLExportFormat;
    using BD = ptk::PTSLBitDepth;
    using SR = ptk::PTSLSampleRate;
    // GIVEN formats of each type, layout, depth and rate, among them depths and rates Pro Tools
    // does not offer
    const std::vector<Case> cases{
        {AudioFormat::wav, FileFormat::interleaved, Channel::stereo, 24, 48000, FT::wav, EF::interleaved, BD::bit24,
         SR::sr48000},
        {AudioFormat::aiff, FileFormat::interleaved, Channel::mono, 16, 44100, FT::aiff, EF::mono, BD::bit16,
         SR::sr44100},
        {AudioFormat::mp3, FileFormat::mono, Channel::stereo, 32, 88200, FT::mp3, EF::interleaved, BD::bit32Float,
         SR::sr88200},
        {AudioFormat::wav, FileFormat::mono, Channel::mono, 20, 96000, FT::wav, EF::mono, BD::bit24, SR::sr96000},
        {AudioFormat::wav, FileFormat::multipleMono, Channel::stereo, 8, 176400, FT::wav, EF::multipleMono, BD::bit24,
         SR::sr176400},
        {AudioFormat::aiff, FileFormat::multipleMono, Channel::mono, 24, 192000, FT::aiff, EF::multipleMono, BD::bit24,
         SR::sr192000},
        {AudioFormat::wav, FileFormat::interleaved, Channel::stereo, 24, 50000, FT::wav, EF::interleaved, BD::bit24,
         SR::sr48000},
        {AudioFormat::wav, FileFormat::interleaved, Channel::stereo, 24, 22050, FT::wav, EF::interleaved, BD::bit24,
         SR::sr48000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.format) << " " << c.bitDepth << " " << c.sampleRate);
        Bounce b = bounce(c.format);
        b.request.fileFormat = c.fileFormat;
        b.request.bitDepth = c.bitDepth;
        b.request.sampleRate = c.sampleRate;
        b.channel = c.channel;
        // WHEN the body is built
        const ptk::BodyExportMix body = ProToolsExport::exportMixBody(b);
        // THEN multiple mono is asked for only by name, otherwise the print's channels decide;
        // unknown depths go as 24 bit and unknown rates as 48 kHz
        EXPECT_EQ(body.file_type, c.fileType);
        EXPECT_EQ(body.audio_info.export_format, c.exportFormat);
        EXPECT_EQ(body.audio_info.bit_depth, c.depth);
        EXPECT_EQ(body.audio_info.sample_rate, c.rate);
    }
}

TEST(ExportMixBody, Mp3EncoderOptionsFollowTheQualityAndOtherTypesSendNone)
{
    struct Case {
        AudioFormat format;
        MP3Quality quality;
        std::optional<ptk::ExportMP3EncodingOptions> options;
    };
    // GIVEN an MP3 of each quality, and a WAV and an AIFF
    const std::vector<Case> cases{
        {AudioFormat::mp3, MP3Quality::low,
         ptk::ExportMP3EncodingOptions{ptk::PTSLMP3BitRate::kbps128, ptk::PTSLMP3Quality::low}},
        {AudioFormat::mp3, MP3Quality::medium,
         ptk::ExportMP3EncodingOptions{ptk::PTSLMP3BitRate::kbps256, ptk::PTSLMP3Quality::highest}},
        {AudioFormat::mp3, MP3Quality::high,
         ptk::ExportMP3EncodingOptions{ptk::PTSLMP3BitRate::kbps320, ptk::PTSLMP3Quality::highest}},
        {AudioFormat::wav, MP3Quality::medium, std::nullopt},
        {AudioFormat::aiff, MP3Quality::high, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.format) << " " << static_cast<int>(c.quality));
        Bounce b = bounce(c.format);
        b.request.mp3Quality = c.quality;
        // WHEN the body is built
        const ptk::BodyExportMix body = ProToolsExport::exportMixBody(b);
        // THEN only an MP3 carries encoder options, its rate and quality by the export's quality
        if (c.options) {
            ASSERT_TRUE(body.audio_encoding_options.has_value());
            EXPECT_EQ(body.audio_encoding_options->encoding_options_mp3, c.options);
        } else {
            EXPECT_FALSE(body.audio_encoding_options.has_value());
        }
    }
}

TEST(ExportMixBody, OfflineUnlessTheMethodIsOnlineOrTheBounceIsForcedOnline)
{
    struct Case {
        Method method;
        bool forceOnline;
        ptk::PTSLTripleBool offline;
    };
    // GIVEN every method, forced online or not
    const std::vector<Case> cases{
        {Method::online, false, ptk::PTSLTripleBool::off},   {Method::online, true, ptk::PTSLTripleBool::off},
        {Method::offline, false, ptk::PTSLTripleBool::on},   {Method::offline, true, ptk::PTSLTripleBool::off},
        {Method::automatic, false, ptk::PTSLTripleBool::on}, {Method::automatic, true, ptk::PTSLTripleBool::off},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.method) << " forced " << c.forceOnline);
        Bounce b = bounce();
        b.method = c.method;
        b.forceOnline = c.forceOnline;
        // WHEN the body is built
        // THEN the bounce is offline only when nothing keeps it online
        EXPECT_EQ(ProToolsExport::exportMixBody(b).offline_bounce, c.offline);
    }
}

TEST(ExportMixBody, AnEmptySourceListAsksForTheDefaultMix)
{
    // GIVEN a bounce without mix sources
    Bounce b = bounce();
    b.mixSources.clear();

    // WHEN the body is built
    // THEN its source list is empty too
    EXPECT_TRUE(ProToolsExport::exportMixBody(b).mix_source_list.empty());
}

TEST(BounceFormatDescription, TypeLayoutRateDepthAndTheRequestedLayoutsName)
{
    struct Case {
        AudioFormat format;
        FileFormat fileFormat;
        Channel channel;
        std::int64_t sampleRate;
        std::int64_t bitDepth;
        std::string description;
    };
    // GIVEN formats of each type and layout for mono and stereo prints
    const std::vector<Case> cases{
        {AudioFormat::wav, FileFormat::interleaved, Channel::stereo, 48000, 24,
         " format=WAV 2ch 48000Hz 24-bit (interleaved)"},
        {AudioFormat::aiff, FileFormat::interleaved, Channel::mono, 44100, 16,
         " format=AIFF 1ch 44100Hz 16-bit (interleaved)"},
        {AudioFormat::wav, FileFormat::multipleMono, Channel::stereo, 96000, 32,
         " format=WAV multi-mono 96000Hz 32-bit (multipleMono)"},
        {AudioFormat::mp3, FileFormat::mono, Channel::stereo, 22050, 16, " format=MP3 2ch 22050Hz 16-bit (mono)"},
        {AudioFormat::wav, FileFormat::mono, Channel::mono, 88200, 20, " format=WAV 1ch 88200Hz 20-bit (mono)"},
    };
    for (const Case& c : cases) {
        quenda::FormatBounceRequest request;
        request.audioFormat = c.format;
        request.fileFormat = c.fileFormat;
        request.sampleRate = c.sampleRate;
        request.bitDepth = c.bitDepth;
        // WHEN it is described for the log
        // THEN the channel count follows the print unless each channel gets its own file, and the
        // rate and depth are written as requested
        EXPECT_EQ(ProToolsExport::bounceFormatDescription(request, c.channel), c.description);
    }
}

} // namespace
