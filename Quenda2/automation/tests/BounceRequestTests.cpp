// One dialog bounce worded as Pro Tools' Bounce Mix dialog words it, and the two sample-rate tables
// of a bounce.

#include <Quenda2/automation/export/ProToolsBounceRequest.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using ptk::PTSLSampleRate;
using quenda::AudioFormat;
using quenda::Channel;
using quenda::FileFormat;
using quenda::FormatBounceRequest;
using quenda::Method;
using quenda::ProToolsBounceDialogPlan;
using Sources = std::vector<ptk::ExportSource>;
using Text = std::optional<std::string>;

FormatBounceRequest request(AudioFormat format, std::int64_t bitDepth = 24, std::int64_t sampleRate = 48000,
                            FileFormat fileFormat = FileFormat::interleaved)
{
    FormatBounceRequest r;
    r.audioFormat = format;
    r.bitDepth = bitDepth;
    r.sampleRate = sampleRate;
    r.fileFormat = fileFormat;
    r.bypassEffects = true;
    return r;
}

ProToolsBounceDialogPlan plan(const FormatBounceRequest& r, Channel channel = Channel::stereo,
                              Method method = Method::offline, bool forceOnline = false, const Sources& sources = {},
                              const Text& start = std::nullopt, const Text& stop = std::nullopt)
{
    return ProToolsBounceDialogPlan::make("Song_Drums", r, channel, method, forceOnline, sources, start, stop);
}

// --- Sample-rate tables ---

TEST(BounceSampleRates, TheDialogLabelAndTheScriptingRateFollowOneTable)
{
    struct Row {
        std::int64_t hertz;
        std::string label;
        PTSLSampleRate rate;
    };
    // GIVEN the rates both sides offer, 48 kHz itself, and rates neither offers
    const std::vector<Row> rows{
        {44100, "44.1 kHz", PTSLSampleRate::sr44100},    {48000, "48 kHz", PTSLSampleRate::sr48000},
        {88200, "88.2 kHz", PTSLSampleRate::sr88200},    {96000, "96 kHz", PTSLSampleRate::sr96000},
        {176400, "176.4 kHz", PTSLSampleRate::sr176400}, {192000, "192 kHz", PTSLSampleRate::sr192000},
        {22050, "48 kHz", PTSLSampleRate::sr48000},      {50000, "48 kHz", PTSLSampleRate::sr48000},
        {0, "48 kHz", PTSLSampleRate::sr48000},          {-44100, "48 kHz", PTSLSampleRate::sr48000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.hertz);
        // WHEN each rate is worded for the dialog and for the scripting service
        // THEN it takes its own row, and any other rate the 48 kHz one
        EXPECT_EQ(quenda::dialogSampleRateLabel(row.hertz), row.label);
        EXPECT_EQ(quenda::ptslSampleRate(row.hertz), row.rate);
    }
}

// --- The plan ---

TEST(BounceDialogPlan, CarriesTheFileNameAndWordsTheFormatAsTheDialogDoes)
{
    // GIVEN a stereo print bounced as 16-bit AIFF at 44.1 kHz from two outputs, with a range
    const Sources sources{{ptk::PTSLExportSourceType::output, "Out 1-2"}, {ptk::PTSLExportSourceType::bus, "Mix"}};

    // WHEN its plan is made
    const ProToolsBounceDialogPlan made = plan(request(AudioFormat::aiff, 16, 44100), Channel::stereo, Method::online,
                                               false, sources, std::string("0:10.000"), std::string("1:00.000"));

    // THEN every field reads as the dialog's labels, with the first source and the range carried
    ProToolsBounceDialogPlan expected;
    expected.fileName = "Song_Drums";
    expected.fileTypeLabel = "AIFF";
    expected.fileFormatLabel = "Interleaved";
    expected.bitDepthLabel = "16 Bit";
    expected.sampleRateLabel = "44.1 kHz";
    expected.offline = false;
    expected.bypassEffects = true;
    expected.mixSourceName = "Out 1-2";
    expected.timelineStart = "0:10.000";
    expected.timelineStop = "1:00.000";
    EXPECT_EQ(made, expected);
}

TEST(BounceDialogPlan, FileTypeAndBitDepthLabels)
{
    struct Row {
        AudioFormat format;
        std::int64_t bitDepth;
        std::string typeLabel;
        Text depthLabel;
    };
    // GIVEN each file type at several depths, 20 and 8 bit among them
    const std::vector<Row> rows{
        {AudioFormat::wav, 16, "WAV", "16 Bit"},       {AudioFormat::wav, 24, "WAV", "24 Bit"},
        {AudioFormat::wav, 32, "WAV", "32 Bit Float"}, {AudioFormat::aiff, 20, "AIFF", "24 Bit"},
        {AudioFormat::aiff, 8, "AIFF", "24 Bit"},      {AudioFormat::mp3, 16, "MP3", std::nullopt},
        {AudioFormat::mp3, 24, "MP3", std::nullopt},   {AudioFormat::mp3, 32, "MP3", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.typeLabel << " " << row.bitDepth);
        // WHEN the plan is made
        const ProToolsBounceDialogPlan made = plan(request(row.format, row.bitDepth));
        // THEN the type is worded, and an MP3 leaves the depth pop-up alone whatever its depth
        EXPECT_EQ(made.fileTypeLabel, row.typeLabel);
        EXPECT_EQ(made.bitDepthLabel, row.depthLabel);
    }
}

TEST(BounceDialogPlan, TheLayoutFollowsThePrintUnlessEachChannelGetsItsOwnFile)
{
    struct Row {
        FileFormat fileFormat;
        Channel channel;
        std::string label;
    };
    // GIVEN every requested layout for a mono and a stereo print
    const std::vector<Row> rows{
        {FileFormat::multipleMono, Channel::mono, "Multiple mono"},
        {FileFormat::multipleMono, Channel::stereo, "Multiple mono"},
        {FileFormat::interleaved, Channel::mono, "Mono"},
        {FileFormat::interleaved, Channel::stereo, "Interleaved"},
        {FileFormat::mono, Channel::stereo, "Interleaved"},
        {FileFormat::mono, Channel::mono, "Mono"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // WHEN the plan is made
        // THEN a request for multiple mono wins; otherwise the print's channels decide
        EXPECT_EQ(plan(request(AudioFormat::wav, 24, 48000, row.fileFormat), row.channel).fileFormatLabel, row.label);
    }
}

TEST(BounceDialogPlan, OfflineUnlessTheMethodIsOnlineOrTheBounceIsForcedOnline)
{
    struct Row {
        Method method;
        bool forceOnline;
        bool offline;
    };
    // GIVEN every method, forced online or not
    const std::vector<Row> rows{
        {Method::online, false, false}, {Method::online, true, false},    {Method::offline, false, true},
        {Method::offline, true, false}, {Method::automatic, false, true}, {Method::automatic, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(row.method) << " forced " << row.forceOnline);
        // WHEN the plan is made
        const ProToolsBounceDialogPlan made =
            plan(request(AudioFormat::wav), Channel::stereo, row.method, row.forceOnline);
        // THEN the Offline box is wanted only when nothing keeps the bounce online; effects are
        // always bypassed
        EXPECT_EQ(made.offline, row.offline);
        EXPECT_TRUE(made.bypassEffects);
    }
}

TEST(BounceDialogPlan, TheMixSourceIsTheFirstEntryOrNone)
{
    // GIVEN three sources, and none
    const Sources three{{ptk::PTSLExportSourceType::bus, "a"},
                        {ptk::PTSLExportSourceType::output, "b"},
                        {ptk::PTSLExportSourceType::output, "c"}};

    // WHEN plans are made from each
    // THEN only the first source is named, and without sources the dialog keeps its own
    EXPECT_EQ(plan(request(AudioFormat::wav), Channel::stereo, Method::offline, false, three).mixSourceName, Text("a"));
    EXPECT_EQ(plan(request(AudioFormat::wav), Channel::stereo, Method::offline, false, {}).mixSourceName, std::nullopt);
}

TEST(BounceDialogPlan, TheRangeTravelsOnlyWithAStart)
{
    struct Row {
        Text start;
        Text stop;
        Text plannedStart;
        Text plannedStop;
    };
    // GIVEN a full range, no range, a start alone and a stop alone
    const std::vector<Row> rows{
        {"1|1|000", "9|1|000", "1|1|000", "9|1|000"},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"0:10.000", std::nullopt, "0:10.000", std::nullopt},
        {std::nullopt, "1:00.000", std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.start.value_or("-") << " " << row.stop.value_or("-"));
        // WHEN the plan is made
        const ProToolsBounceDialogPlan made =
            plan(request(AudioFormat::wav), Channel::stereo, Method::offline, false, {}, row.start, row.stop);
        // THEN the two texts are carried unchanged when a start is given, and neither otherwise
        EXPECT_EQ(made.timelineStart, row.plannedStart);
        EXPECT_EQ(made.timelineStop, row.plannedStop);
    }
}

TEST(BounceDialogPlan, TheSampleRateIsWordedByTheDialogTable)
{
    // GIVEN a request for 22050 Hz and one for 96 kHz
    // WHEN their plans are made
    // THEN the rate the dialog lacks falls back to 48 kHz
    EXPECT_EQ(plan(request(AudioFormat::wav, 24, 22050)).sampleRateLabel, "48 kHz");
    EXPECT_EQ(plan(request(AudioFormat::wav, 24, 96000)).sampleRateLabel, "96 kHz");
}

TEST(BounceDialogPlan, PlansDifferWhenAnOptionalFieldIsAbsentOnOneSideOnly)
{
    // GIVEN two plans equal but for a mix source named with an empty text on one side only
    const ProToolsBounceDialogPlan without = plan(request(AudioFormat::wav));
    const ProToolsBounceDialogPlan withEmpty = plan(request(AudioFormat::wav), Channel::stereo, Method::offline, false,
                                                    {{ptk::PTSLExportSourceType::bus, ""}});

    // WHEN they are compared
    // THEN an absent field equals only an absent one
    EXPECT_NE(without, withEmpty);
    EXPECT_EQ(without, plan(request(AudioFormat::wav)));
}

} // namespace
