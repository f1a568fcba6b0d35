/*
 * Checks the export format enumerations, the rows built from them, the file name suffix and the
 * re-casing of names. Two templates walk the cases of an enumeration, one collecting the coded
 * texts and the other proving that they decode strictly. Stored texts and picker labels are
 * checked apart, because they differ: a method is stored as "auto" but shown as "Automatic". The
 * suffix and naming tests are tables of input and exact output.
 */
#include <Quenda2/model/ExportFormat.h>

#include "ExportSideTestSupport.h"

#include <SystemKit/text/Text.h>
#include <TestSupport/Locale.h>

#include <gtest/gtest.h>

namespace {

using namespace quenda;
using sk::coding::DecodingError;
using sk::coding::Value;

// Encodes the cases in the order allCases gives them, so comparing the result checks order, count
// and spelling at once. The result of as is dereferenced directly, so E must be coded as a string.
template <class E> std::vector<std::string> codedValues()
{
    std::vector<std::string> texts;
    for (E item : allCases<E>()) {
        texts.push_back(*sk::coding::encode(item).template as<std::string>());
    }
    return texts;
}

// Decodes each coded text back to its case, then tries the same text in capitals. This works just
// for enumerations whose coded texts all contain a lowercase letter, since otherwise the capitals
// would equal the text and decode without an error.
template <class E> void expectRoundTripsAndRefusesCapitals()
{
    for (E item : allCases<E>()) {
        const Value coded = sk::coding::encode(item);
        EXPECT_EQ(sk::coding::decode<E>(coded), item);
        const std::string capitals = sk::text::uppercased(*coded.as<std::string>());
        EXPECT_THROW(sk::coding::decode<E>(Value(capitals)), DecodingError) << capitals;
    }
    // An empty text must fail too, not fall back to a default case.
    EXPECT_THROW(sk::coding::decode<E>(Value("")), DecodingError);
}

TEST(ExportFormat, EnumerationsListTheirCasesInOrderWithTheirCodedValues)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(codedValues<AudioFormat>(), (V{"aiff", "wav", "mp3"}));
    EXPECT_EQ(codedValues<Channel>(), (V{"mono", "stereo"}));
    EXPECT_EQ(codedValues<FileFormat>(), (V{"interleaved", "multipleMono", "mono"}));
    EXPECT_EQ(codedValues<FormatSuffixStyle>(), (V{"underscoreBit", "kiloHertzBits", "atBits"}));
    EXPECT_EQ(codedValues<Method>(), (V{"online", "offline", "auto"}));
    EXPECT_EQ(codedValues<Mode>(), (V{"solo", "mute"}));
    EXPECT_EQ(codedValues<MP3Quality>(), (V{"low", "medium", "high"}));
    EXPECT_EQ(codedValues<NamingStyle>(), (V{"none", "titleCased", "uppercased", "capitalizedFirst", "lowercased"}));
    EXPECT_EQ(codedValues<Normalize>(), (V{"on", "overload", "off"}));
    // The layouts are compared through rawValue, not through the encoder that codedValues uses.
    V layouts;
    for (PrintLayout layout : allCases<PrintLayout>()) {
        layouts.emplace_back(rawValue(layout));
    }
    EXPECT_EQ(layouts, (V{"interleaved", "mono", "individualInterleaved", "individualMono"}));
}

TEST(ExportFormat, ACodedValueInCapitalsOrOutsideTheListFailsToDecode)
{
    expectRoundTripsAndRefusesCapitals<AudioFormat>();
    expectRoundTripsAndRefusesCapitals<Channel>();
    expectRoundTripsAndRefusesCapitals<FileFormat>();
    expectRoundTripsAndRefusesCapitals<FormatSuffixStyle>();
    expectRoundTripsAndRefusesCapitals<Method>();
    expectRoundTripsAndRefusesCapitals<Mode>();
    expectRoundTripsAndRefusesCapitals<MP3Quality>();
    expectRoundTripsAndRefusesCapitals<NamingStyle>();
    expectRoundTripsAndRefusesCapitals<Normalize>();
    EXPECT_THROW(sk::coding::decode<AudioFormat>(Value("flac")), DecodingError);
    // "automatic" is the enumerator's name, but its coded value is "auto", so the name must be
    // refused.
    EXPECT_THROW(sk::coding::decode<Method>(Value("automatic")), DecodingError);
}

TEST(ExportFormat, PickerLabelsFollowCaseOrder)
{
    using V = std::vector<std::string_view>;
    // The texts are kept as views, so label has to return text that outlives the call, such as a
    // string literal.
    const auto labels = [](auto cases) {
        V texts;
        for (auto item : cases) {
            texts.push_back(label(item));
        }
        return texts;
    };
    EXPECT_EQ(labels(allCases<Method>()), (V{"Online", "Offline", "Automatic"}));
    EXPECT_EQ(labels(allCases<MP3Quality>()), (V{"Low (128 kbps)", "Medium (256 kbps)", "High (320 kbps)"}));
    EXPECT_EQ(labels(allCases<NamingStyle>()), (V{"As typed", "Title Casing", "UPPERCASE", "Capitalize", "lowercase"}));
    EXPECT_EQ(labels(allCases<PrintLayout>()), (V{"1 file (Interleaved)", "1 file (Mono)",
                                                  "Individual files (Interleaved)", "Individual files (Mono)"}));
}

TEST(ExportFormat, FormatAndAudioFormatRowsReadAndWriteTheirStoredForms)
{
    quenda::testing::checkDecodingTable<Format>("Format-decoding.json");
    quenda::testing::checkDecodingTable<MultipleAudioFormat>("MultipleAudioFormat-decoding.json");
}

TEST(ExportFormat, ARowWithoutItsOptionalKeysHasThemAbsentAndWritesTwelveKeys)
{
    // The text holds twelve keys and leaves out the route and the two file name settings. Writing
    // must give twelve again, so an absent value is left out and not written as null.
    const auto row = quenda::testing::fromJsonText<MultipleAudioFormat>(
        R"({"audioFormat":"wav","includeMp3":false,"includeAudioTail":true,"addToProject":false,)"
        R"("includeAutomations":false,"bypassEffects":false,"bounceSecondCyclePass":false,"normalize":"off",)"
        R"("fileFormat":"interleaved","mp3Quality":"high","bitDepth":24,"sampleRate":48000})");
    EXPECT_FALSE(row.routeOutput);
    EXPECT_FALSE(row.addFormatToFileName);
    EXPECT_FALSE(row.formatSuffixStyle);
    EXPECT_EQ(sk::coding::encode(row).as<sk::coding::Object>()->size(), 12u);
}

TEST(ExportFormat, RowsCompareAllFieldsAndTheirRouteByNameAndType)
{
    MultipleAudioFormat row;
    row.routeOutput = RouteOutput{"Stems", RouteOutputType::bus, "Out 1-2"};
    MultipleAudioFormat sameRoute;
    sameRoute.routeOutput = RouteOutput{"Stems", RouteOutputType::bus, std::nullopt};
    EXPECT_EQ(row, sameRoute);

    // The flags are flipped, so those changes hold whatever the defaults are. Setting 48000 does
    // rely on another default rate.
    const std::vector<void (*)(MultipleAudioFormat&)> changes{
        [](MultipleAudioFormat& r) { r.audioFormat = AudioFormat::mp3; },
        [](MultipleAudioFormat& r) { r.includeMp3 = !r.includeMp3; },
        [](MultipleAudioFormat& r) { r.bounceSecondCyclePass = !r.bounceSecondCyclePass; },
        [](MultipleAudioFormat& r) { r.sampleRate = 48000; },
        [](MultipleAudioFormat& r) {
            // Only the type differs here, bus against output. That makes the rows unequal,
            // although a different third value doesn't.
            r.routeOutput = RouteOutput{"Stems", RouteOutputType::output, "Out 1-2"};
        },
        [](MultipleAudioFormat& r) { r.addFormatToFileName = true; },
        [](MultipleAudioFormat& r) { r.formatSuffixStyle = FormatSuffixStyle::underscoreBit; },
    };
    for (const auto& change : changes) {
        MultipleAudioFormat other = row;
        change(other);
        EXPECT_NE(row, other);
    }
}

TEST(ExportFormat, SuffixSpellsTheRateAndDepthInEachStyle)
{
    // The underscore style drops the fraction of the kilohertz: 44100 gives 44k and 88200 gives
    // 88k. The other two show whole kilohertz without decimals and anything else with one: 48000
    // gives 48, 44100 gives 44.1 and 22050 is rounded to 22.1. 11025 becomes 11.0, keeping its
    // decimal because the rate isn't a whole number of kilohertz.
    const struct {
        std::int64_t rate;
        std::int64_t bits;
        const char* underscore;
        const char* kiloHertz;
        const char* at;
    } cases[] = {
        {48000, 24, "48k_24bit", "48kHz24b", "48k@24b"},     {44100, 16, "44k_16bit", "44.1kHz16b", "44.1k@16b"},
        {96000, 32, "96k_32bit", "96kHz32b", "96k@32b"},     {44100, 24, "44k_24bit", "44.1kHz24b", "44.1k@24b"},
        {88200, 24, "88k_24bit", "88.2kHz24b", "88.2k@24b"}, {22050, 16, "22k_16bit", "22.1kHz16b", "22.1k@16b"},
        {11025, 8, "11k_8bit", "11.0kHz8b", "11.0k@8b"},     {0, 0, "0k_0bit", "0kHz0b", "0k@0b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(suffix(FormatSuffixStyle::underscoreBit, c.rate, c.bits), c.underscore);
        EXPECT_EQ(suffix(FormatSuffixStyle::kiloHertzBits, c.rate, c.bits), c.kiloHertz);
        EXPECT_EQ(suffix(FormatSuffixStyle::atBits, c.rate, c.bits), c.at);
    }
}

class SuffixInAForeignLocale : public quenda::test::ForeignLocaleTest {};

TEST_P(SuffixInAForeignLocale, KeepsAFullStopInTheKilohertz)
{
    // German writes a decimal comma, so formatting that follows the locale would give "44,1kHz24b"
    // and file names would depend on the user's settings.
    EXPECT_EQ(suffix(FormatSuffixStyle::kiloHertzBits, 44100, 24), "44.1kHz24b");
}

INSTANTIATE_TEST_SUITE_P(Locales, SuffixInAForeignLocale, ::testing::Values(nullptr, "de_DE.UTF-8"));

TEST(ExportFormat, NamingStylesReCaseTheName)
{
    const struct {
        NamingStyle style;
        const char* name;
        const char* expected;
    } cases[] = {
        {NamingStyle::none, "mIxEd Name", "mIxEd Name"},
        {NamingStyle::titleCased, "lead vox-dbl_take.2", "Lead Vox-Dbl_Take.2"},
        {NamingStyle::titleCased, "kick-in-SUB", "Kick-In-Sub"},
        {NamingStyle::uppercased, "Stra\u00DFe mix", "STRASSE MIX"},
        {NamingStyle::lowercased, "Lead VOX \u00C9", "lead vox \u00E9"},
        {NamingStyle::capitalizedFirst, "lead VOX", "Lead VOX"},
        {NamingStyle::capitalizedFirst, "2nd verse", "2nd verse"},
        {NamingStyle::capitalizedFirst, "\u00DFtring", "SString"},
        {NamingStyle::capitalizedFirst, "e\u0301cho", "E\u0301cho"},
        {NamingStyle::capitalizedFirst, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(apply(c.style, c.name), c.expected) << c.name;
    }
}

} // namespace
