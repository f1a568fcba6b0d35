/*
 * Checks three sides of the settings enumerations: the text a case is stored as, the title or
 * label shown for it, and what a reading gives when the stored value matches no case. The helpers
 * pickerRows and expectStoredTexts walk an enumeration's cases and compare them with a literal
 * table, so a case that is added, renamed or moved shows up as a mismatch. Which roles a type has
 * is checked with static_assert, so a wrong role stops the build instead of failing a test. Strict
 * reading fails on unknown text, while readNormalizeLevel and caseOr settle for a fallback.
 */
#include <Quenda2/settings/ImportRecords.h>
#include <Quenda2/settings/SettingsEnums.h>

#include "tests/support/FixtureSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace quenda;
using sk::coding::Value;
using Rows = std::vector<std::pair<std::string, std::string>>;

// An expression that does not compile for T makes the concept false instead of breaking the build,
// which lets a static_assert below state that a type cannot be encoded.
template <class T>
concept Encodable = requires(T value) { sk::coding::Codec<T>::encode(value); };

// What a picker shows, in its order: each case's stored text beside its title.
template <IterableItem E> Rows pickerRows()
{
    Rows rows;
    // The rows keep the order of allCases, so comparing them with a table checks the order as well
    // as the texts.
    for (E item : VeltoIterableItem<E>::allCases()) {
        // Stored text and title share a row, so two swapped titles fail even though both still
        // occur.
        rows.emplace_back(sk::coding::rawValue(item), title(item));
    }
    return rows;
}

TEST(SettingsEnums, PickersListEveryCaseInDeclarationOrderWithItsTitle)
{
    EXPECT_EQ(pickerRows<ClipRenaming>(),
              (Rows{{"none", "None"}, {"fromTrackName", "From track name"}, {"fromFileName", "From file name"}}));
    // Stored text and title are independent: monochrome is shown as "Default". The left column is
    // the saved form, so changing it affects settings already written, while the right column is
    // only display.
    EXPECT_EQ(pickerRows<ColourStyle>(),
              (Rows{{"colorPalette", "Color palette"}, {"monochrome", "Default"}, {"none", "None"}}));
    EXPECT_EQ(
        pickerRows<ImportAudioMode>(),
        (Rows{{"copyAndConvert", "Copy & Convert"}, {"copy", "Copy"}, {"addWithoutCopying", "Add without copying"}}));
    EXPECT_EQ(pickerRows<ImportMode>(),
              (Rows{{"routing", "Routing"}, {"trackPreset", "Track preset"}, {"matchTemplate", "Match template"}}));
    // The underscore in multi_input belongs to the stored form, although texts such as
    // keepOriginal use camel case.
    EXPECT_EQ(pickerRows<NormalizeInputMode>(), (Rows{{"multi_input", "Multi-input"}, {"mono", "Mono"}}));
    EXPECT_EQ(pickerRows<NormalizeMode>(), (Rows{{"peak", "Peak"}, {"rms", "RMS"}}));
    EXPECT_EQ(pickerRows<RenameMode>(), (Rows{{"veltoRename", "Velto rename"}, {"keepOriginal", "Keep original"}}));
    EXPECT_EQ(pickerRows<TrackHeight>(),
              (Rows{{"small", "Small"}, {"medium", "Medium"}, {"large", "Large"}, {"jumbo", "Jumbo"}}));
    EXPECT_EQ(pickerRows<StereoContentAction>(), (Rows{{"noConversion", "No Conversion"},
                                                       {"monoSum", "Convert (Mono Sum)"},
                                                       {"monoLeft", "Convert (Mono Left)"},
                                                       {"monoRight", "Convert (Mono Right)"},
                                                       {"splitStereo", "Convert (Split Stereo)"},
                                                       {"interleavedStereo", "Convert (Interleaved Stereo)"}}));
    // The export pickers show the export settings' labels.
    EXPECT_EQ(pickerRows<Method>(), (Rows{{"online", "Online"}, {"offline", "Offline"}, {"auto", "Automatic"}}));
    EXPECT_EQ(pickerRows<MP3Quality>(),
              (Rows{{"low", "Low (128 kbps)"}, {"medium", "Medium (256 kbps)"}, {"high", "High (320 kbps)"}}));
    // Two titles are written in the style they name, so their letter case is content.
    EXPECT_EQ(pickerRows<NamingStyle>(), (Rows{{"none", "As typed"},
                                               {"titleCased", "Title Casing"},
                                               {"uppercased", "UPPERCASE"},
                                               {"capitalizedFirst", "Capitalize"},
                                               {"lowercased", "lowercase"}}));
}

TEST(SettingsEnums, OnlyThePickerEnumerationsTakeThePickerRole)
{
    // These three still list their cases through allCases, as the tests below do, but pickerRows
    // would not compile for them.
    static_assert(!IterableItem<ExportCategorySourceMode>);
    static_assert(!IterableItem<ImportDestinationKind>);
    static_assert(!IterableItem<NormalizeLevel>);
}

// Each case is written as its text and read back from it; any other text fails the read.
template <class E> void expectStoredTexts(const std::vector<std::pair<E, std::string>>& expected)
{
    const auto cases = allCases<E>();
    // Leaves the helper on a length mismatch, because the loop indexes cases with positions taken
    // from expected and could run past the end.
    ASSERT_EQ(cases.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& [item, text] = expected[i];
        EXPECT_EQ(cases[i], item) << "declaration order";
        // Plain quotes around the text are enough only while no stored text contains a character
        // that JSON escapes.
        EXPECT_EQ(sk::coding::toJson(item, {}), "\"" + text + "\"");
        // Both ways back are checked: decode reads from a Value, fromRawValue from bare text.
        EXPECT_EQ(sk::coding::decode<E>(Value(text)), item) << text;
        EXPECT_EQ(sk::coding::fromRawValue<E>(text), item) << text;
    }
}

TEST(SettingsEnums, RenameModeAndExportCategorySourceModeAreStoredAsTheirTexts)
{
    expectStoredTexts<RenameMode>(
        {{RenameMode::veltoRename, "veltoRename"}, {RenameMode::keepOriginal, "keepOriginal"}});
    expectStoredTexts<ExportCategorySourceMode>(
        {{ExportCategorySourceMode::routing, "routing"}, {ExportCategorySourceMode::folders, "folders"}});

    using testsupport::decodingFailure;
    // Text that matches no case is dataCorrupted, while a value that is not text, such as the
    // number 1, is a typeMismatch. "Routing" fails because it is the label; the stored text is
    // "routing".
    EXPECT_EQ(decodingFailure<RenameMode>(Value("keep")), "dataCorrupted at ");
    EXPECT_EQ(decodingFailure<ExportCategorySourceMode>(Value("Routing")), "dataCorrupted at ");
    EXPECT_EQ(decodingFailure<ExportCategorySourceMode>(Value(1)), "typeMismatch at ");
    // Here a mismatch is an empty optional and not an error, and one capital letter is enough to
    // cause it.
    EXPECT_EQ(sk::coding::fromRawValue<RenameMode>("VeltoRename"), std::nullopt);
}

TEST(SettingsEnums, ExportCategorySourceModeShowsItsLabelAndCaption)
{
    EXPECT_EQ(label(ExportCategorySourceMode::routing), "Routing");
    EXPECT_EQ(caption(ExportCategorySourceMode::routing), "One bus per category.");
    // The label is singular although the stored text is "folders".
    EXPECT_EQ(label(ExportCategorySourceMode::folders), "Folder");
    EXPECT_EQ(caption(ExportCategorySourceMode::folders), "One or more routing folders per category.");
}

TEST(SettingsEnums, ImportDestinationKindIsLabelledAndNeverStored)
{
    std::vector<std::string> labels;
    for (ImportDestinationKind kind : allCases<ImportDestinationKind>()) {
        labels.emplace_back(label(kind));
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"Output", "Template Track", "Track Preset"}));
    // No stored texts, so no record can write or read one.
    static_assert(!sk::coding::StringEnum<ImportDestinationKind>);
    static_assert(!Encodable<ImportDestinationKind>);
    // Shows that Encodable can be true, without which the negative check above would prove
    // nothing.
    static_assert(Encodable<ExportCategorySourceMode>);
}

TEST(SettingsEnums, NormalizeLevelsStandForTheirLevelsAndAreWrittenAsTheirTexts)
{
    // The order of this table matters: expectStoredTexts compares it with the declaration order
    // position by position.
    const std::vector<std::pair<NormalizeLevel, std::string>> texts{
        {NormalizeLevel::zero, "zero"},       {NormalizeLevel::minus3, "minus3"},
        {NormalizeLevel::minus6, "minus6"},   {NormalizeLevel::minus10, "minus10"},
        {NormalizeLevel::minus14, "minus14"}, {NormalizeLevel::minus18, "minus18"},
        {NormalizeLevel::minus23, "minus23"}, {NormalizeLevel::minus30, "minus30"},
        {NormalizeLevel::minus40, "minus40"}, {NormalizeLevel::minus60, "minus60"}};
    expectStoredTexts<NormalizeLevel>(texts);

    std::vector<float> levels;
    for (NormalizeLevel level : allCases<NormalizeLevel>()) {
        levels.push_back(levelDBFS(level));
    }
    // Exact comparison works because whole numbers of this size have exact float values.
    EXPECT_EQ(levels, (std::vector<float>{0, -3, -6, -10, -14, -18, -23, -30, -40, -60}));
}

TEST(SettingsEnums, ReadingANormalizeLevelNeverFails)
{
    // There are two fallbacks: the texts minusHalf and minus1 give zero, and the other unmatched
    // values give minus6. It is no search for the closest level, since minus2 gives minus6
    // although minus3 exists. The number -14.0 is not taken for minus14 either, as only text can
    // name a level.
    const struct {
        Value stored;
        NormalizeLevel expected;
    } cases[] = {
        {Value("minus14"), NormalizeLevel::minus14},
        {Value("minusHalf"), NormalizeLevel::zero},
        {Value("minus1"), NormalizeLevel::zero},
        {Value("minus2"), NormalizeLevel::minus6},
        {Value("Minus14"), NormalizeLevel::minus6},
        {Value(""), NormalizeLevel::minus6},
        {Value(7), NormalizeLevel::minus6},
        {Value(-14.0), NormalizeLevel::minus6},
        {Value(), NormalizeLevel::minus6},
        {Value(sk::coding::Array{Value("minus3")}), NormalizeLevel::minus6},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readNormalizeLevel(c.stored), c.expected) << c.stored;
        // The general decode must follow the same lenient rule, although it fails on unknown text
        // for other enumerations.
        EXPECT_EQ(sk::coding::decode<NormalizeLevel>(c.stored), c.expected) << c.stored;
    }
}

TEST(SettingsEnums, ALenientCaseReadingFallsBackOnAnythingButOneOfItsTexts)
{
    const Value rms("rms");
    const Value wrongCase("RMS");
    const Value number(1);
    // A Value holding null is a different input from the null pointer passed last, which stands
    // for no value at all.
    const Value null;
    EXPECT_EQ(caseOr(&rms, NormalizeMode::peak), NormalizeMode::rms);
    // The fallback is peak here so that ignoring letter case, or taking the number 1 as a position
    // in the case list, would give rms and be noticed.
    EXPECT_EQ(caseOr(&wrongCase, NormalizeMode::peak), NormalizeMode::peak);
    EXPECT_EQ(caseOr(&number, NormalizeMode::peak), NormalizeMode::peak);
    // The fallback changes to rms so that returning the first case, peak, instead of the argument
    // would be noticed.
    EXPECT_EQ(caseOr(&null, NormalizeMode::rms), NormalizeMode::rms);
    EXPECT_EQ(caseOr(nullptr, NormalizeMode::rms), NormalizeMode::rms);
}

} // namespace
