/*
 * Pins the defaults, stored text and decoding rules of three import settings records and of the
 * StereoContentAction values. Test rows are JSON text that json() turns into a Value; the Value is
 * then decoded and compared as a whole record, or handed to decodingFailure, whose answer reads
 * "<kind> at <path>", or "decoded" when nothing failed. The records differ in strictness:
 * StereoContentRules replaces a bad rule with its default, while NamingAndColour and
 * ProToolsImportOptions report a missing, null, unknown or mistyped value. Round trips run through
 * JSON text and through a property list.
 */
#include <Quenda2/settings/ImportRecords.h>

#include "tests/support/FixtureSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

namespace quenda {

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// StereoContentRules; in the anonymous namespace below, failures would fall back to GoogleTest's
// generic output. The four texts come in the same order as the brace initialisers used in the
// tables.
void PrintTo(const StereoContentRules& r, std::ostream* out)
{
    using sk::coding::rawValue;
    *out << "{" << rawValue(r.monoContent) << ", " << rawValue(r.hardLeft) << ", " << rawValue(r.hardRight) << ", "
         << rawValue(r.splitStereoContent) << "}";
}

} // namespace quenda

namespace {

using namespace quenda;
using sk::coding::Value;
using testsupport::decodingFailure;
using A = StereoContentAction;

Value json(std::string_view text)
{
    // Fragments must be allowed because several tests feed a bare scalar at the top level, such as
    // false, null or "monoSum". Without the option those rows would test the JSON reader and not
    // the record's own decoding.
    return sk::coding::readJson(text, {.allowFragments = true});
}

TEST(StereoContentRules, ANewSetConvertsEveryStereoCase)
{
    EXPECT_EQ(StereoContentRules{}, (StereoContentRules{A::monoSum, A::monoLeft, A::monoRight, A::interleavedStereo}));
}

// Each rule is judged alone. In the third row "left" is no known action, so hardLeft falls back to
// monoLeft, while monoContent and hardRight keep the values they were given and the absent
// splitStereoContent takes its default. Null, a number, an array and a text in the wrong letter
// case are repaired the same way.
TEST(StereoContentRules, ReadingRepairsEachMalformedRuleOnItsOwn)
{
    // The expected values stand in the order monoContent, hardLeft, hardRight, splitStereoContent.
    // A false isActive overrides even an explicit monoContent of monoSum, yet leaves the fourth
    // rule as it was read.
    const struct {
        const char* json;
        StereoContentRules expected;
    } cases[] = {
        {R"({})", {A::monoSum, A::monoLeft, A::monoRight, A::interleavedStereo}},
        {R"({"monoContent": "monoLeft", "hardLeft": "splitStereo", "hardRight": "noConversion",
             "splitStereoContent": "noConversion"})",
         {A::monoLeft, A::splitStereo, A::noConversion, A::noConversion}},
        {R"({"hardLeft": "left", "monoContent": "noConversion", "hardRight": "monoSum"})",
         {A::noConversion, A::monoLeft, A::monoSum, A::interleavedStereo}},
        {R"({"monoContent": null, "hardLeft": 3, "hardRight": ["monoLeft"],
             "splitStereoContent": "InterleavedStereo"})",
         {A::monoSum, A::monoLeft, A::monoRight, A::interleavedStereo}},
        // The retired switch, off: the three stereo-file rules convert nothing.
        {R"({"isActive": false})", {A::noConversion, A::noConversion, A::noConversion, A::interleavedStereo}},
        {R"({"isActive": false, "monoContent": "monoSum"})",
         {A::noConversion, A::noConversion, A::noConversion, A::interleavedStereo}},
        {R"({"isActive": false, "splitStereoContent": "splitStereo"})",
         {A::noConversion, A::noConversion, A::noConversion, A::splitStereo}},
        // On, or not a Boolean: nothing changes.
        {R"({"isActive": true, "monoContent": "monoRight"})",
         {A::monoRight, A::monoLeft, A::monoRight, A::interleavedStereo}},
        {R"({"isActive": null})", {A::monoSum, A::monoLeft, A::monoRight, A::interleavedStereo}},
        {R"({"isActive": 0})", {A::monoSum, A::monoLeft, A::monoRight, A::interleavedStereo}},
        {R"({"isActive": "false"})", {A::monoSum, A::monoLeft, A::monoRight, A::interleavedStereo}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sk::coding::decode<StereoContentRules>(json(c.json)), c.expected) << c.json;
    }
}

// Repair stops at the fields: the value as a whole must be an object. The path after "at " is
// empty when the root itself is wrong, hence the trailing space in the expected text, and null has
// a failure kind of its own.
TEST(StereoContentRules, OnlyAValueThatIsNotAnObjectFailsToRead)
{
    EXPECT_EQ(decodingFailure<StereoContentRules>(json("[]")), "typeMismatch at ");
    EXPECT_EQ(decodingFailure<StereoContentRules>(json(R"("monoSum")")), "typeMismatch at ");
    EXPECT_EQ(decodingFailure<StereoContentRules>(json("false")), "typeMismatch at ");
    EXPECT_EQ(decodingFailure<StereoContentRules>(json("null")), "valueNotFound at ");
    // Held by another record, the failure names where it sits.
    EXPECT_EQ((decodingFailure<std::map<std::string, StereoContentRules>>(json(R"({"stereo": [1]})"))),
              "typeMismatch at stereo");
}

// The fourth rule has no say. The first two rows differ only in splitStereoContent and both give
// false, while one converting rule among the first three is enough for true. A default set is
// active because it starts with monoSum.
TEST(StereoContentRules, HasAnActiveRuleWhenAStereoFileRuleConverts)
{
    const struct {
        StereoContentRules rules;
        bool expected;
    } cases[] = {
        {{A::noConversion, A::noConversion, A::noConversion, A::splitStereo}, false},
        {{A::noConversion, A::noConversion, A::noConversion, A::interleavedStereo}, false},
        {{A::monoSum, A::noConversion, A::noConversion, A::noConversion}, true},
        {{A::noConversion, A::splitStereo, A::noConversion, A::noConversion}, true},
        {{A::noConversion, A::noConversion, A::interleavedStereo, A::noConversion}, true},
        {StereoContentRules{}, true},
    };
    for (const auto& c : cases) {
        // PrintToString goes through the PrintTo overload above, so a failing row shows its four
        // actions by name.
        EXPECT_EQ(c.rules.hasActiveRule(), c.expected) << testing::PrintToString(c.rules);
    }
}

TEST(StereoContentRules, WritesTheFourRulesAndNeverTheRetiredSwitch)
{
    // GIVEN rules read from the older form with the switch off
    const auto rules = sk::coding::decode<StereoContentRules>(json(R"({"isActive": false, "hardLeft": "monoSum"})"));
    // The switch is folded into the rules on reading: hardLeft was given as monoSum but is already
    // noConversion here. Writing therefore needs no isActive key, and older settings keep their
    // meaning once they are saved in the new form.
    const std::string written = sk::coding::toJson(rules);
    // Comparing the exact text also fixes the key order and the absence of spaces.
    EXPECT_EQ(written, R"({"monoContent":"noConversion","hardLeft":"noConversion","hardRight":"noConversion",)"
                       R"("splitStereoContent":"interleavedStereo"})");
    EXPECT_EQ(sk::coding::fromJson<StereoContentRules>(written), rules);
    EXPECT_FALSE(sk::coding::fromJson<StereoContentRules>(written).hasActiveRule());
}

TEST(StereoContentRules, ReadingWhatWasWrittenGivesTheSameRules)
{
    for (A action : allCases<A>()) {
        // hardLeft is held at monoRight, which is not its default of monoLeft. Since reading
        // repairs silently, a lost hardLeft key would come back as monoLeft and fail the
        // comparison; a default value here would hide the loss.
        const StereoContentRules rules{action, A::monoRight, action, action};
        EXPECT_EQ(sk::coding::fromJson<StereoContentRules>(sk::coding::toJson(rules)), rules);
        EXPECT_EQ(testsupport::roundTripPlist(rules), rules);
    }
}

TEST(StereoContentAction, IsStoredAsItsTextAndAnUnknownTextFails)
{
    std::vector<std::string> texts;
    for (A action : allCases<A>()) {
        texts.push_back(sk::coding::toJson(action, {}));
        EXPECT_EQ(sk::coding::decode<A>(sk::coding::encode(action)), action);
    }
    // The list fixes the order of allCases as well as the texts, so adding, renaming or moving an
    // action has to be reflected here.
    EXPECT_EQ(texts, (std::vector<std::string>{"\"noConversion\"", "\"monoSum\"", "\"monoLeft\"", "\"monoRight\"",
                                               "\"splitStereo\"", "\"interleavedStereo\""}));
    // On its own the action is strict. The forgiving behaviour belongs to StereoContentRules, not
    // to the enumeration it is built from.
    EXPECT_EQ(decodingFailure<A>(Value("monoMix")), "dataCorrupted at ");
}

TEST(NamingAndColour, ANewRecordRenamesTitleCasesAndColoursFromThePalette)
{
    const NamingAndColour fresh;
    EXPECT_EQ(fresh.rename, RenameMode::veltoRename);
    EXPECT_EQ(fresh.namingStyle, NamingStyle::titleCased);
    EXPECT_EQ(fresh.colourStyle, ColourStyle::colorPalette);
}

TEST(NamingAndColour, WritesItsThreeKeysAndReadsThemBack)
{
    EXPECT_EQ(sk::coding::toJson(NamingAndColour{}),
              R"({"rename":"veltoRename","namingStyle":"titleCased","colourStyle":"colorPalette"})");
    const NamingAndColour record{RenameMode::keepOriginal, NamingStyle::lowercased, ColourStyle::monochrome};
    EXPECT_EQ(sk::coding::toJson(record),
              R"({"rename":"keepOriginal","namingStyle":"lowercased","colourStyle":"monochrome"})");
    EXPECT_EQ(sk::coding::fromJson<NamingAndColour>(sk::coding::toJson(record)), record);
    EXPECT_EQ(testsupport::roundTripPlist(record), record);
    // Only the last field differs from record, which shows that equality takes colourStyle into
    // account.
    EXPECT_NE(record, (NamingAndColour{RenameMode::keepOriginal, NamingStyle::lowercased, ColourStyle::none}));
}

TEST(ProToolsImportOptions, ANewRecordCopiesAndConvertsKeepsClipNamesAndUsesSmallTracks)
{
    const ProToolsImportOptions fresh;
    EXPECT_EQ(fresh.importAudio, ImportAudioMode::copyAndConvert);
    EXPECT_EQ(fresh.clipRenaming, ClipRenaming::none);
    EXPECT_EQ(fresh.trackHeight, TrackHeight::small);
}

TEST(ProToolsImportOptions, WritesItsThreeKeysAndReadsThemBack)
{
    EXPECT_EQ(sk::coding::toJson(ProToolsImportOptions{}),
              R"({"importAudio":"copyAndConvert","clipRenaming":"none","trackHeight":"small"})");
    const ProToolsImportOptions options{ImportAudioMode::addWithoutCopying, ClipRenaming::fromFileName,
                                        TrackHeight::jumbo};
    EXPECT_EQ(sk::coding::toJson(options),
              R"({"importAudio":"addWithoutCopying","clipRenaming":"fromFileName","trackHeight":"jumbo"})");
    EXPECT_EQ(sk::coding::fromJson<ProToolsImportOptions>(sk::coding::toJson(options)), options);
    EXPECT_EQ(testsupport::roundTripPlist(options), options);
    // Again a single difference in the last field, large against jumbo, so a comparison that
    // skipped trackHeight would be caught.
    EXPECT_NE(options, (ProToolsImportOptions{ImportAudioMode::addWithoutCopying, ClipRenaming::fromFileName,
                                              TrackHeight::large}));
}

// One JSON text serves both records in each row. A record reads its own keys and passes over the
// other's, so unrelated keys do no harm: the last row even carries isActive and both still decode.
TEST(ImportRecords, NamingAndColourAndImportOptionsRequireEveryKey)
{
    // The rows run through a missing key, a null, an unknown text, a wrong type, a root that is no
    // object, and a complete value. Each failing row spoils a single key per record, so the path
    // in the failure can only point to that key.
    const struct {
        const char* json;
        const char* namingFailure;
        const char* optionsFailure;
    } cases[] = {
        {R"({"rename": "veltoRename", "colourStyle": "none",
             "importAudio": "copy", "clipRenaming": "none"})",
         "keyNotFound at namingStyle", "keyNotFound at trackHeight"},
        {R"({"rename": "veltoRename", "namingStyle": null, "colourStyle": "none",
             "importAudio": "copy", "clipRenaming": null, "trackHeight": "small"})",
         "valueNotFound at namingStyle", "valueNotFound at clipRenaming"},
        {R"({"rename": "rename", "namingStyle": "none", "colourStyle": "none",
             "importAudio": "copy", "clipRenaming": "none", "trackHeight": "huge"})",
         "dataCorrupted at rename", "dataCorrupted at trackHeight"},
        {R"({"rename": "veltoRename", "namingStyle": "none", "colourStyle": 2,
             "importAudio": true, "clipRenaming": "none", "trackHeight": "small"})",
         "typeMismatch at colourStyle", "typeMismatch at importAudio"},
        {R"([])", "typeMismatch at ", "typeMismatch at "},
        {R"({"rename": "keepOriginal", "namingStyle": "none", "colourStyle": "none", "isActive": false,
             "importAudio": "copy", "clipRenaming": "fromTrackName", "trackHeight": "medium"})",
         "decoded", "decoded"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodingFailure<NamingAndColour>(json(c.json)), c.namingFailure) << c.json;
        EXPECT_EQ(decodingFailure<ProToolsImportOptions>(json(c.json)), c.optionsFailure) << c.json;
    }
}

} // namespace
