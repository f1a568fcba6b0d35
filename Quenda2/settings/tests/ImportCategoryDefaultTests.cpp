/*
 * Checks how an import category is read, written, compared and searched by word, and which seed
 * categories it offers. Reading is lenient about missing and unknown keys but strict about present
 * ones: a single value of the wrong type fails the whole category with the path to it.
 * fullCategory supplies the sample for the round trips and the comparisons. The seeds are checked
 * against the lists of InstrumentVocabulary and then serve as data for the word lookup.
 */
#include <Quenda2/settings/ImportCategoryDefault.h>

#include <Quenda2/settings/InstrumentVocabulary.h>

#include "tests/support/FixtureSupport.h"

#include <gtest/gtest.h>

#include <QUuid>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using quenda::ImportCategoryDefault;
using quenda::InstrumentType;
using quenda::StripSilenceParams;
using sk::coding::fromJson;
using sk::coding::readJson;

// No field has its default value, so a field that is lost in writing or reading shows up as a
// difference.
ImportCategoryDefault fullCategory()
{
    ImportCategoryDefault c;
    c.id = "kit";
    c.name = "Kit";
    c.colorArgb = 0xFF112233;
    c.instruments = {{"kick", "Kick", false}, {"bd 2", "bd 2", true}};
    c.templateTrack = "Kick In";
    // Differs from the template track on purpose: if the two were equal, the fallback used for a
    // missing preset would hide its loss.
    c.trackPreset = "Drum Preset";
    c.stripSilence = true;
    c.route = "Drum Bus";
    // Threshold, minimum duration, start pad and end pad, in that order. -40.5 and 0.25 have exact
    // binary forms, so a round trip can be compared with plain equality.
    c.stripParams = {-40.5f, 0.25, 5, 10};
    return c;
}

TEST(ImportCategoryDefault, AnEmptyObjectTakesEveryDefaultWithAFreshUUID)
{
    const ImportCategoryDefault first = fromJson<ImportCategoryDefault>("{}");
    const ImportCategoryDefault second = fromJson<ImportCategoryDefault>("{}");

    // The text form of a UUID has 32 hexadecimal digits and four hyphens, 36 characters together.
    ASSERT_EQ(first.id.size(), 36u);
    EXPECT_FALSE(QUuid::fromString(QString::fromStdString(first.id)).isNull());
    // Converting to upper case must change nothing, so the id has to be written in capitals
    // already.
    EXPECT_EQ(first.id, QString::fromStdString(first.id).toUpper().toStdString());
    // The id is generated at each read. Reading the same text without an id twice therefore gives
    // two categories that aren't equal.
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(first.name, "");
    // Opaque black: the top byte is the alpha.
    EXPECT_EQ(first.colorArgb, 0xFF000000u);
    EXPECT_TRUE(first.instruments.empty());
    EXPECT_EQ(first.templateTrack, "");
    EXPECT_EQ(first.trackPreset, "");
    EXPECT_EQ(first.route, "");
    EXPECT_FALSE(first.stripSilence);
    EXPECT_EQ(first.stripParams, (StripSilenceParams{-50.0f, 0.1, 0, 0}));
}

TEST(ImportCategoryDefault, AMissingTrackPresetTakesTheTemplateTrack)
{
    // A null counts as missing and takes the template track. An empty string is a value of its own
    // and stays, so a preset that was cleared on purpose isn't filled in again.
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"({"templateTrack": "Kick In"})", "Kick In"},
        {R"({"templateTrack": "Kick In", "trackPreset": null})", "Kick In"},
        {R"({"templateTrack": "Kick In", "trackPreset": ""})", ""},
        {R"({"templateTrack": "Kick In", "trackPreset": "Punchy"})", "Punchy"},
        {R"({"trackPreset": "Punchy"})", "Punchy"},
        {R"({})", ""},
    };
    for (const auto& [json, trackPreset] : cases) {
        EXPECT_EQ(fromJson<ImportCategoryDefault>(json).trackPreset, trackPreset) << json;
    }
}

TEST(ImportCategoryDefault, WritesAllNineKeysIncludingEmptyOnes)
{
    ImportCategoryDefault decoded = fromJson<ImportCategoryDefault>(R"({"id": "b", "name": "Bass"})");
    // The number 4278190080 is 0xFF000000, the default colour, written as an unsigned decimal.
    const sk::coding::Value expected = readJson(R"({
        "id": "b", "name": "Bass", "colorArgb": 4278190080, "instruments": [],
        "templateTrack": "", "trackPreset": "", "stripSilence": false, "route": "",
        "stripParams": {"thresholdDBFS": -50, "minDurationSeconds": 0.1, "startPadMs": 0, "endPadMs": 0}
    })");
    EXPECT_EQ(quenda::testsupport::writtenForm(decoded), expected);
}

TEST(ImportCategoryDefault, ReadsBackWhatItWrites)
{
    const ImportCategoryDefault category = fullCategory();
    const ImportCategoryDefault fromText = fromJson<ImportCategoryDefault>(sk::coding::toJson(category));
    EXPECT_EQ(fromText, category);
    EXPECT_EQ(fromText.instruments[1].isCustom, true);
    EXPECT_EQ(fromText.instruments[0].name, "Kick");
    // The same category also has to survive the property list form, which has number types of its
    // own.
    EXPECT_EQ(quenda::testsupport::roundTripPlist(category), category);
}

TEST(ImportCategoryDefault, APresentKeyOfTheWrongTypeFailsTheWholeCategory)
{
    // The expected text gives the kind of failure and the path to the value. A colour of -1 is a
    // number, so its type is right, but it doesn't fit an unsigned field and counts as corrupted
    // data. An instrument needs an id: the failure is reported at index 1, so the entry before it,
    // which has an id and no name, was accepted.
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"({"id": 7})", "typeMismatch at id"},
        {R"({"name": ["Bass"]})", "typeMismatch at name"},
        {R"({"colorArgb": "red"})", "typeMismatch at colorArgb"},
        {R"({"colorArgb": -1})", "dataCorrupted at colorArgb"},
        {R"({"instruments": {"id": "kick"}})", "typeMismatch at instruments"},
        {R"({"instruments": [{"id": "kick"}, {"name": "Snare"}]})", "keyNotFound at instruments[1].id"},
        {R"({"templateTrack": 1})", "typeMismatch at templateTrack"},
        {R"({"trackPreset": false})", "typeMismatch at trackPreset"},
        {R"({"stripSilence": "yes"})", "typeMismatch at stripSilence"},
        {R"({"route": {}})", "typeMismatch at route"},
        {R"({"stripParams": {"thresholdDBFS": "loud"}})", "typeMismatch at stripParams.thresholdDBFS"},
    };
    for (const auto& [json, failure] : cases) {
        EXPECT_EQ(quenda::testsupport::decodingFailure<ImportCategoryDefault>(readJson(json)), failure) << json;
    }
    // Unknown keys are ignored. The helper returns "decoded" when nothing fails.
    EXPECT_EQ(quenda::testsupport::decodingFailure<ImportCategoryDefault>(readJson(R"({"unknown": 1})")), "decoded");
}

TEST(ImportCategoryDefault, CategoriesCompareAllNineFields)
{
    const ImportCategoryDefault base = fullCategory();
    EXPECT_EQ(base, fullCategory());
    // One name ends in e plus a combining accent, the other in the single character for the same
    // letter. Names compare by canonical equivalence, so the two are equal.
    ImportCategoryDefault decomposed = base;
    decomposed.name = "Cafe\u0301";
    ImportCategoryDefault composed = base;
    composed.name = "Caf\u00E9";
    EXPECT_EQ(decomposed, composed);

    // Each change touches one field. Letter case and a trailing blank count here, and so does the
    // order of the instruments, unlike in the word lookup, which ignores all three.
    const std::vector<void (*)(ImportCategoryDefault&)> changes{
        [](ImportCategoryDefault& c) { c.id = "KIT"; },
        [](ImportCategoryDefault& c) { c.name = "Kit "; },
        [](ImportCategoryDefault& c) { c.colorArgb = 0xFF112234; },
        [](ImportCategoryDefault& c) { c.instruments.pop_back(); },
        [](ImportCategoryDefault& c) { std::swap(c.instruments[0], c.instruments[1]); },
        [](ImportCategoryDefault& c) { c.templateTrack = ""; },
        [](ImportCategoryDefault& c) { c.trackPreset = "Kick In"; },
        [](ImportCategoryDefault& c) { c.stripSilence = false; },
        [](ImportCategoryDefault& c) { c.route = "Out 1-2"; },
        [](ImportCategoryDefault& c) { c.stripParams.endPadMs = 11; },
    };
    for (const auto& change : changes) {
        // A new copy for each change, so one change can't hide behind an earlier one.
        ImportCategoryDefault changed = base;
        change(changed);
        EXPECT_NE(base, changed);
    }

    // NaN isn't equal to itself, so a category holding one differs even from itself. Code that
    // compares categories to detect a change will see one every time.
    ImportCategoryDefault notANumber = base;
    notANumber.stripParams.thresholdDBFS = std::numeric_limits<float>::quiet_NaN();
    EXPECT_NE(notANumber, notANumber);
}

TEST(ImportCategoryDefault, TheTenSeedCategoriesInTheirOrder)
{
    struct Seed {
        std::string id;
        std::string name;
        std::uint32_t colorArgb;
        // Refers to the vocabulary's own list instead of copying it, so that list has to outlive
        // the table.
        const std::vector<std::string>& words;
    };
    namespace words = quenda::InstrumentVocabulary;
    const std::vector<Seed> expected{
        {"drums", "Drums", 0xFFFF9500, words::drumsAndPercussionWords()},
        {"bass", "Bass", 0xFFAF52DE, words::bassWords()},
        {"guitar", "Guitar", 0xFF28CD41, words::guitarWords()},
        {"keys", "Keys", 0xFF007AFF, words::keysWords()},
        {"synth", "Synth", 0xFF30B0C7, words::synthWords()},
        {"vocals", "Vocals", 0xFFFF3B30, words::allVocalWords()},
        {"strings", "Strings", 0xFFFF2D55, words::stringsWords()},
        {"brass", "Brass", 0xFFFFCC00, words::brassWords()},
        {"woodwinds", "Woodwinds", 0xFFA2845E, words::woodwindsWords()},
        {"sfx", "SFX", 0xFF8E8E93, words::sfxWords()},
    };
    const std::vector<ImportCategoryDefault>& seeds = ImportCategoryDefault::seedCategories();
    // Has to stop the test on failure, because the loop uses the index of a seed to read the
    // expected table.
    ASSERT_EQ(seeds.size(), expected.size());
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        const ImportCategoryDefault& seed = seeds[i];
        EXPECT_EQ(seed.id, expected[i].id);
        EXPECT_EQ(seed.name, expected[i].name);
        EXPECT_EQ(seed.colorArgb, expected[i].colorArgb);
        ASSERT_EQ(seed.instruments.size(), expected[i].words.size()) << seed.id;
        for (std::size_t j = 0; j < seed.instruments.size(); ++j) {
            // The id of a seed instrument is the vocabulary word itself, in the order of the list,
            // so reordering the vocabulary reorders the seeds.
            EXPECT_EQ(seed.instruments[j].id, expected[i].words[j]);
            EXPECT_FALSE(seed.instruments[j].isCustom);
        }
        EXPECT_EQ(seed.templateTrack, "");
        EXPECT_EQ(seed.trackPreset, "");
        EXPECT_EQ(seed.route, "");
        EXPECT_FALSE(seed.stripSilence);
        EXPECT_EQ(seed.stripParams, StripSilenceParams{});
    }
    // Spot checks of the display names, whose capitals can't be had by raising the first letter
    // alone.
    EXPECT_EQ(seeds[0].instruments[8].name, "HiHat");
    EXPECT_EQ(seeds[5].instruments[4].name, "Backing Vocal");
    EXPECT_EQ(seeds[9].instruments[0].name, "SFX");
    EXPECT_EQ(&ImportCategoryDefault::seedCategories(), &seeds); // built once
}

TEST(ImportCategoryDefault, VocabularyKeyFindsAWordByTheKeyOfAnEntrysIdOrName)
{
    const auto& seeds = ImportCategoryDefault::seedCategories();
    ImportCategoryDefault custom;
    custom.instruments = {{"bd", "Bass Drum", true}};
    const ImportCategoryDefault empty;
    struct Case {
        // A reference, so the categories above have to stay alive as long as the table.
        const ImportCategoryDefault& category;
        std::string word;
        bool claimed;
    };
    // Whole keys are compared, never parts. "bass drums" has the key "bass drum" and meets the
    // name "Bass Drum", while "bass" alone doesn't. A category without instruments claims nothing,
    // not even an empty word.
    const std::vector<Case> cases{
        {seeds[0], "Snares", true}, // snares and snare both have the key snare
        {seeds[0], " KICK ", true},   {seeds[0], "Drum Machines", true},
        {seeds[0], "Bass", false},    {seeds[5], "Backing Vocals", true}, // backing vocal, the id of one of its words
        {seeds[5], "Vox", false},     {custom, "BD", true},               // by id
        {custom, "bass drums", true},                                     // by name
        {custom, "bass", false},      {empty, "", false},
        {empty, "kick", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.category.vocabularyKey(c.word), c.claimed) << c.category.name << " / " << c.word;
    }
}

} // namespace
