/*
 * Checks how a mix export body is encoded, how it is cut down for older hosts and how its
 * enumerations are spelled. Three builder functions supply complete bodies: a plain WAV bounce, an
 * MP3 bounce and one with every optional member present. The golden cases encode them and compare
 * the text with fixtures, while the tests after them compare the structures or the spelling tables
 * directly. Since the builders are shared, changing a value in one affects its fixtures too.
 */
#include <VeltoProToolsKit/bodies/ExportMixBody.h>

#include "tests/bodies/GoldenBody.h"

namespace {

using bodytest::GoldenCase;
using namespace ptk;
using TB = PTSLTripleBool;

// The members the bounce flow always sends the same way.
ExportVideoInfo noVideo()
{
    // The three nullopt members must leave no trace in the text, because expectGolden refuses any
    // "null" in it.
    return ExportVideoInfo{TB::off, std::nullopt, std::nullopt, std::nullopt};
}

ExportLocationInfo sessionFolder()
{
    return ExportLocationInfo{PTSLFileDestination::sessionFolder, "", TB::off, std::nullopt};
}

// A WAV bounce of a time-code range, as for a 2025.10 host.
BodyExportMix wavWithRange()
{
    // Members are given by position, so their order has to follow BodyExportMix. The three nullopt
    // values before the range are the preset path, the Dolby Atmos record and the encoder options,
    // in that order.
    return BodyExportMix{"Mix 48k_24bit",
                         PTSLExportFileType::wav,
                         ExportAudioInfo{PTSLExportFormat::interleaved, PTSLBitDepth::bit24, PTSLSampleRate::sr48000,
                                         TB::off, PTSLDeliveryFormat::singleFile, std::nullopt, std::nullopt},
                         noVideo(),
                         sessionFolder(),
                         TB::on,
                         {ExportSource{PTSLExportSourceType::output, "Out 1-2"}},
                         std::nullopt,
                         std::nullopt,
                         std::nullopt,
                         PTSLTimelineLocation{"00:00:10:00", PTSLTimelineLocationType::timeCode},
                         PTSLTimelineLocation{"00:01:00:00", PTSLTimelineLocationType::timeCode}};
}

// An MP3 bounce of quality medium whose range mixes notations; no mix source was found.
BodyExportMix mp3Medium()
{
    // The source list is empty but still present, and start and end each carry their own notation,
    // so the range need not be in a single unit.
    return BodyExportMix{
        "Song",
        PTSLExportFileType::mp3,
        ExportAudioInfo{PTSLExportFormat::mono, PTSLBitDepth::bit16, PTSLSampleRate::sr44100, TB::off,
                        PTSLDeliveryFormat::singleFile, std::nullopt, std::nullopt},
        noVideo(),
        sessionFolder(),
        TB::off,
        {},
        std::nullopt,
        std::nullopt,
        ExportAudioEncodingOptions{ExportMP3EncodingOptions{PTSLMP3BitRate::kbps256, PTSLMP3Quality::highest}},
        PTSLTimelineLocation{"00:00:00:00", PTSLTimelineLocationType::timeCode},
        PTSLTimelineLocation{"5|1|000", PTSLTimelineLocationType::barsBeats}};
}

// Every optional member present, every record filled.
BodyExportMix everyMember()
{
    // A property's value travels as text next to its declared type: "5000" with int32, not the
    // number 5000.
    const std::vector<PTSLPropertyContainer> bitrate{{"bitrate", PTSLPropertyValueType::int32, "5000"}};
    // The encoder options are present here but hold no MP3 record, a different case from
    // wavWithRange, where the options themselves are absent. The legacy copy test relies on all
    // three members that it clears being set here.
    return BodyExportMix{
        "Atmos Print",
        PTSLExportFileType::m4a,
        ExportAudioInfo{PTSLExportFormat::multipleMono, PTSLBitDepth::bit32Float, PTSLSampleRate::sr192000, TB::on,
                        PTSLDeliveryFormat::filePerMixSource, PTSLCompressionType::pcm, 32000},
        ExportVideoInfo{TB::on, PTSLVideoExportOption::transcode, TB::unset, ExportCodecInfo{"H.264", bitrate}},
        ExportLocationInfo{PTSLFileDestination::directory, "/Bounces", TB::on,
                           ExportImportOptions{PTSLMediaDestination::newTrack, PTSLMediaLocation::sessionStart, 0,
                                               TB::on, TB::off, TB::unset, TB::off}},
        TB::unset,
        {ExportSource{PTSLExportSourceType::bus, "Mix Bus"}, ExportSource{PTSLExportSourceType::physicalOut, "A 1-2"},
         ExportSource{PTSLExportSourceType::renderer, "Renderer"}},
        "/Presets/Mix.preset",
        ExportDolbyAtmosInfo{TB::on, "01:00:00:00", 24, {}},
        ExportAudioEncodingOptions{std::nullopt},
        PTSLTimelineLocation{"0", PTSLTimelineLocationType::samples},
        PTSLTimelineLocation{"480000", PTSLTimelineLocationType::samples}};
}

class ExportMixBodyGolden : public testing::TestWithParam<GoldenCase> {};

TEST_P(ExportMixBodyGolden, EncodesAsTheGoldenText)
{
    bodytest::expectGolden(GetParam());
}

// The MP3 body runs twice, whole and through legacyCopy, so the same encoder options and range are
// pinned once as sent and once as left out.
INSTANTIATE_TEST_SUITE_P(
    Bodies, ExportMixBodyGolden,
    testing::Values(GoldenCase{"BodyExportMix.wavWithRange", [] { return bodytest::encoded(wavWithRange()); }},
                    GoldenCase{"BodyExportMix.mp3Medium", [] { return bodytest::encoded(mp3Medium()); }},
                    GoldenCase{"BodyExportMix.mp3Medium.legacyCopy",
                               [] { return bodytest::encoded(mp3Medium().legacyCopy()); }},
                    GoldenCase{"BodyExportMix.everyMember", [] { return bodytest::encoded(everyMember()); }}),
    bodytest::caseName);

TEST(ExportMixBody, TheLegacyCopyDropsOnlyTheMembersOlderHostsDoNotKnow)
{
    // GIVEN a body with every member; WHEN copied for an older host
    const BodyExportMix original = everyMember();
    const BodyExportMix legacy = original.legacyCopy();
    // THEN encoder options and range are gone, everything else is as it was
    BodyExportMix expected = original;
    // The expectation starts as a full copy and loses just these three members. Comparing whole
    // structures then also catches any further member that legacyCopy drops or alters.
    expected.audio_encoding_options = std::nullopt;
    expected.start_time = std::nullopt;
    expected.end_time = std::nullopt;
    EXPECT_EQ(legacy, expected);
    // AND the original keeps them
    EXPECT_EQ(original, everyMember());
}

TEST(ExportMixBody, BitRatesAreSpelledByTheirKilobitsPerSecond)
{
    // The position in this list is the enumerator's number: index 3 is cast to a PTSLMP3BitRate
    // and must read "MP3EOCBRate_24kbps". Reordering the enumeration therefore fails here even
    // when each spelling still belongs to its case.
    const int kilobits[] = {16, 18, 20, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    for (std::size_t i = 0; i < std::size(kilobits); ++i) {
        EXPECT_EQ(sk::coding::rawValue(static_cast<PTSLMP3BitRate>(i)),
                  "MP3EOCBRate_" + std::to_string(kilobits[i]) + "kbps");
    }
    // The loop stops at the end of the list, so a case added to the table behind it would go
    // unseen without this comparison of sizes.
    EXPECT_EQ(sk::coding::EnumCases<PTSLMP3BitRate>::cases.size(), std::size(kilobits));
}

TEST(ExportMixBody, PropertyValueTypesAreSpelledByTheirCaseNames)
{
    // Order matters here as it does for the bit rates: index 2 must give "DP_VT_int32". A new case
    // needs its name added at the matching position, or the size check at the end fails.
    const char* names[] = {"double", "float",  "int32",   "int64",   "uint32",   "uint64",
                           "sint32", "sint64", "fixed32", "fixed64", "sfixed32", "sfixed64",
                           "bool",   "string", "bytes",   "enum",    "object"};
    for (std::size_t i = 0; i < std::size(names); ++i) {
        EXPECT_EQ(sk::coding::rawValue(static_cast<PTSLPropertyValueType>(i)), std::string("DP_VT_") + names[i]);
    }
    EXPECT_EQ(sk::coding::EnumCases<PTSLPropertyValueType>::cases.size(), std::size(names));
}

TEST(ExportMixBody, TheRemainingEnumerationsKeepTheirWireSpellings)
{
    using F = PTSLExportFileType;
    // The prefix cannot be derived from the type: m4a is "EMFType_M4A" while its neighbours start
    // with "EM_". That is why the spellings are written out in full.
    EXPECT_EQ(
        sk::coding::toJson(std::vector<F>{F::wav, F::aiff, F::mp3, F::mov, F::mxfOPAtom, F::wavADM, F::m4a, F::none}),
        R"(["EM_WAV","EM_AIFF","EM_MP3","EM_MOV","EM_MXFOPAtom","EM_WAVADM","EMFType_M4A","EM_None"])");
    using X = PTSLExportFormat;
    EXPECT_EQ(sk::coding::toJson(std::vector<X>{X::interleaved, X::mono, X::multipleMono, X::none}),
              R"(["EF_Interleaved","EF_Mono","EF_MultipleMono","EF_None"])");
    // For delivery format, compression and destination only "none" is checked, a value the bodies
    // above do not use; they already carry singleFile, pcm and sessionFolder into the fixtures.
    EXPECT_EQ(sk::coding::toJson(std::vector<PTSLDeliveryFormat>{PTSLDeliveryFormat::none}), R"(["EM_DF_None"])");
    EXPECT_EQ(sk::coding::toJson(std::vector<PTSLCompressionType>{PTSLCompressionType::none}), R"(["CT_None"])");
    using V = PTSLVideoExportOption;
    EXPECT_EQ(sk::coding::toJson(std::vector<V>{V::sameAsSource, V::none}), R"(["VE_SameAsSource","VE_None"])");
    EXPECT_EQ(sk::coding::toJson(std::vector<PTSLFileDestination>{PTSLFileDestination::none}), R"(["EM_FD_None"])");
    // This spelling has no prefix at all, unlike the others in this test.
    EXPECT_EQ(sk::coding::toJson(std::vector<PTSLExportSourceType>{PTSLExportSourceType::output}), R"(["Output"])");
    EXPECT_EQ(sk::coding::toJson(std::vector<PTSLMP3Quality>{PTSLMP3Quality::low}), R"(["MP3EOQuality_Low"])");
}

} // namespace
