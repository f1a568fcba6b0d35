// The classifier's result records: the primary category, equality and hashing over every field,
// their JSON, the processing level's integers, and how an instrument hit shows in a result.

#include "tests/pipeline/HitBuilder.h"

#include <VeltoRenameKit/classifier/ProcessingLevel.h>
#include <VeltoRenameKit/classifier/RenameResult.h>
#include <VeltoRenameKit/classifier/internal/ResultParts.h>

#include <SystemKit/coding/Codec.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using sk::coding::DecodingError;
using sk::coding::fromJson;
using sk::coding::toJson;
using vrk::InstrumentMatch;
using vrk::ProcessingLevel;
using vrk::RenameResult;
using vrk::test::bytes;

// Sample in which each optional field is set and one match is present, so the tests below have
// something to change, clear or cut out. Its values also appear as literal JSON text in
// RefusesJsonThatDoesNotFit, for example "confidence":0.8254, so a value changed here must be
// changed there too.
RenameResult fullResult()
{
    RenameResult result;
    result.input = "Kick In 2.wav";
    result.level = ProcessingLevel::rename;
    result.categories = {"DRUMS"};
    result.instruments = {"Kick"};
    result.keywords = {"Kick"};
    result.cleanedName = "KICK IN 2";
    result.name = "KICK IN 2";
    result.confidence = 0.8254;
    // The whole score 1.0 is written to JSON as 1, which is the form the "no scores" row searches
    // for.
    result.categoryScores = {{"DRUMS", 1.0}};
    // The range counts from the start of the input with the end excluded: {0, 4} covers "Kick" in
    // "Kick In 2.wav".
    result.matches = {InstrumentMatch{"DRUMS", "Kick", "Kick", "Kick", {0, 4}, 0.418}};
    result.isUncertain = false;
    return result;
}

TEST(RenameResult, PrimaryCategoryIsTheFirstCategory)
{
    // A result fresh from its constructor has no categories, and the answer must then be an empty
    // optional rather than a read of a first element that is not there.
    RenameResult result;
    EXPECT_EQ(result.primaryCategory(), std::nullopt);
    result.categories = {"DRUMS", "BASS"};
    EXPECT_EQ(result.primaryCategory(), "DRUMS");
}

TEST(RenameResult, EveryFieldTakesPartInEqualityAndHashing)
{
    const RenameResult base = fullResult();
    const std::hash<RenameResult> hash;
    EXPECT_EQ(hash(base), hash(fullResult()));

    // One edit of one field; the name serves only to label a failure.
    struct Change {
        std::string field;
        std::function<void(RenameResult&)> apply;
    };
    // Each edit must leave a value that differs from fullResult(), or its row fails. A field added
    // to RenameResult or InstrumentMatch needs a row of its own, since nothing here notices a
    // missing one. The categoryScores row adds a score of 0.0: a category scored zero is not the
    // same as a category without a score.
    const Change changes[] = {
        {"input", [](RenameResult& r) { r.input = "Kick"; }},
        {"level", [](RenameResult& r) { r.level = ProcessingLevel::clean; }},
        {"categories", [](RenameResult& r) { r.categories.push_back("BASS"); }},
        {"instruments", [](RenameResult& r) { r.instruments = {"Snare"}; }},
        {"keywords", [](RenameResult& r) { r.keywords.clear(); }},
        {"cleanedName", [](RenameResult& r) { r.cleanedName.reset(); }},
        {"name", [](RenameResult& r) { r.name = "KICK"; }},
        {"confidence", [](RenameResult& r) { r.confidence = 0.5; }},
        {"categoryScores", [](RenameResult& r) { r.categoryScores["BASS"] = 0.0; }},
        {"matches", [](RenameResult& r) { r.matches.clear(); }},
        {"isUncertain", [](RenameResult& r) { r.isUncertain = true; }},
        {"match category", [](RenameResult& r) { r.matches[0].category = "UNKNOWN"; }},
        {"match instrument", [](RenameResult& r) { r.matches[0].instrument.reset(); }},
        {"match keyword", [](RenameResult& r) { r.matches[0].keyword = "Kik"; }},
        {"match text", [](RenameResult& r) { r.matches[0].matchedText = "kick"; }},
        {"match range",
         [](RenameResult& r) {
             // Only the start moves, so the end alone cannot be what equality and the hash look
             // at.
             r.matches[0].range = {1, 4};
         }},
        {"match confidence", [](RenameResult& r) { r.matches[0].confidence = 0.42; }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.field);
        // Each row edits a new copy. With a shared one the edits would pile up, and after the
        // "matches" row had emptied the list, the later rows would index matches[0] of an empty
        // vector.
        RenameResult changed = base;
        change.apply(changed);
        EXPECT_NE(changed, base);
        // Unequal values may in general share a hash, so this is a check on these fixed rows and
        // not a promise for all values. A field left out of the hash would give two equal hashes
        // here.
        EXPECT_NE(hash(changed), hash(base));
    }
}

TEST(RenameResult, RoundTripsThroughJson)
{
    RenameResult withoutNames = fullResult();
    withoutNames.level = ProcessingLevel::classify;
    withoutNames.cleanedName.reset();
    withoutNames.name.reset();
    // The match lacks its instrument and has an empty range, so the absent forms make the round
    // trip as well. One match must stay in the list, because the loop below reads matches[0].
    withoutNames.matches = {InstrumentMatch{"UNKNOWN", std::nullopt, "Kick Snare", "Kick Snare", {0, 0}, 0.9}};

    for (const RenameResult& result : {fullResult(), withoutNames}) {
        SCOPED_TRACE(result.cleanedName ? "with names" : "without names");
        const std::string json = toJson(result);
        EXPECT_EQ(fromJson<RenameResult>(json), result);
        // An absent optional leaves its key out instead of writing null. The quotes are part of
        // the search: "name" with its opening quote is not found inside "cleanedName", nor
        // "instrument" with its closing quote inside "instruments".
        EXPECT_EQ(json.find("\"cleanedName\"") != std::string::npos, result.cleanedName.has_value());
        EXPECT_EQ(json.find("\"name\"") != std::string::npos, result.name.has_value());
        EXPECT_EQ(json.find("\"instrument\"") != std::string::npos, result.matches[0].instrument.has_value());
    }
}

TEST(RenameResult, WritesTheLevelAsItsInteger)
{
    const std::string json = toJson(fullResult(), {.sortedKeys = true});
    EXPECT_NE(json.find("\"level\":2"), std::string::npos) << json;
    EXPECT_NE(json.find("\"range\":[0,4]"), std::string::npos) << json;
}

TEST(RenameResult, ReadsMissingOrNullOptionalKeysAsAbsent)
{
    // The object is left open on purpose: the first case closes it at once, the second first
    // appends a null instrument.
    const std::string match =
        R"({"category":"DRUMS","keyword":"Kick","matchedText":"Kick","range":[0,4],"confidence":0.5)";
    const std::string common = R"("input":"Kick","level":1,"categories":[],"instruments":[],"keywords":[],)"
                               R"("confidence":0,"categoryScores":{},"isUncertain":true,)";
    const std::string cases[] = {
        "{" + common + R"("matches":[)" + match + "}]}",
        "{" + common + R"("cleanedName":null,"name":null,"matches":[)" + match + R"(,"instrument":null}]})",
    };
    for (const std::string& json : cases) {
        SCOPED_TRACE(json);
        const RenameResult result = fromJson<RenameResult>(json);
        EXPECT_EQ(result.level, ProcessingLevel::clean);
        EXPECT_EQ(result.cleanedName, std::nullopt);
        EXPECT_EQ(result.name, std::nullopt);
        ASSERT_EQ(result.matches.size(), 1u);
        EXPECT_EQ(result.matches[0].instrument, std::nullopt);
        // The extra parentheses keep the macro from splitting its arguments at the comma inside
        // the braces.
        EXPECT_EQ(result.matches[0].range, (std::array<int, 2>{0, 4}));
    }
}

TEST(RenameResult, RefusesJsonThatDoesNotFit)
{
    // Sorted keys fix which commas surround a key, and the rows below rely on that. In a match,
    // "range" sorts last, so its row removes the comma before it, while the other removals take
    // the comma after the key.
    const std::string result = toJson(fullResult(), {.sortedKeys = true});
    // Edits the first occurrence in a copy of the valid document. If the text is not found, the
    // failure is recorded and replace then throws std::out_of_range, so an outdated row cannot
    // pass with an unchanged document.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string json = result;
        const std::size_t at = json.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        // replace returns a reference to the local string, but the lambda's deduced return type is
        // a plain std::string, so the caller gets a copy.
        return json.replace(at, from.size(), to);
    };
    struct Case {
        std::string what;
        std::string json;
        DecodingError::Kind kind;
        std::string path;
    };
    // The kinds divide as follows: a missing key is keyNotFound, null for a required value is
    // valueNotFound, another JSON type is typeMismatch, and the right type with an unusable value,
    // such as level 3 or 1.5, is dataCorrupted. A range of the wrong length is reported at the
    // array itself, a wrong element at its index, as in matches[0].range[1].
    const std::vector<Case> cases = {
        {"no input", replaced(R"("input":"Kick In 2.wav",)", ""), DecodingError::Kind::keyNotFound, "input"},
        {"no level", replaced(R"("level":2,)", ""), DecodingError::Kind::keyNotFound, "level"},
        {"no categories", replaced(R"("categories":["DRUMS"],)", ""), DecodingError::Kind::keyNotFound, "categories"},
        {"no instruments", replaced(R"("instruments":["Kick"],)", ""), DecodingError::Kind::keyNotFound, "instruments"},
        {"no keywords", replaced(R"("keywords":["Kick"],)", ""), DecodingError::Kind::keyNotFound, "keywords"},
        {"no confidence", replaced(R"("confidence":0.8254,)", ""), DecodingError::Kind::keyNotFound, "confidence"},
        {"no scores", replaced(R"("categoryScores":{"DRUMS":1},)", ""), DecodingError::Kind::keyNotFound,
         "categoryScores"},
        {"no matches", replaced(R"(,"matches":[)", R"(,"other":[)"), DecodingError::Kind::keyNotFound, "matches"},
        {"no isUncertain", replaced(R"("isUncertain":false,)", ""), DecodingError::Kind::keyNotFound, "isUncertain"},
        {"a null input", replaced(R"("input":"Kick In 2.wav")", R"("input":null)"), DecodingError::Kind::valueNotFound,
         "input"},
        {"level 3", replaced(R"("level":2)", R"("level":3)"), DecodingError::Kind::dataCorrupted, "level"},
        {"level -1", replaced(R"("level":2)", R"("level":-1)"), DecodingError::Kind::dataCorrupted, "level"},
        {"level 1.5", replaced(R"("level":2)", R"("level":1.5)"), DecodingError::Kind::dataCorrupted, "level"},
        {"a level by name", replaced(R"("level":2)", R"("level":"rename")"), DecodingError::Kind::typeMismatch,
         "level"},
        {"a match without keyword", replaced(R"("keyword":"Kick",)", ""), DecodingError::Kind::keyNotFound,
         "matches[0].keyword"},
        {"a match without range", replaced(R"(,"range":[0,4])", ""), DecodingError::Kind::keyNotFound,
         "matches[0].range"},
        {"a range of 3", replaced(R"("range":[0,4])", R"("range":[0,4,5])"), DecodingError::Kind::dataCorrupted,
         "matches[0].range"},
        {"a range of 1", replaced(R"("range":[0,4])", R"("range":[0])"), DecodingError::Kind::dataCorrupted,
         "matches[0].range"},
        {"a range of text", replaced(R"("range":[0,4])", R"("range":[0,"4"])"), DecodingError::Kind::typeMismatch,
         "matches[0].range[1]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what + ": " + c.json);
        try {
            fromJson<RenameResult>(c.json);
            // Reached only when decoding did not throw.
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError& e) {
            EXPECT_EQ(e.kind(), c.kind) << e.description();
            EXPECT_EQ(e.pathText(), c.path) << e.description();
        }
    }
}

TEST(ProcessingLevel, IsCodedAsItsRawValue)
{
    const std::pair<ProcessingLevel, std::string> cases[] = {
        {ProcessingLevel::classify, "0"}, {ProcessingLevel::clean, "1"}, {ProcessingLevel::rename, "2"}};
    for (const auto& [level, json] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(toJson(std::vector{level}), "[" + json + "]");
        EXPECT_EQ(fromJson<std::vector<ProcessingLevel>>("[" + json + "]"), std::vector{level});
    }
    // Two neighbouring comparisons are enough to show that the three listed levels ascend.
    EXPECT_TRUE(vrk::allProcessingLevels[0] < vrk::allProcessingLevels[1]);
    EXPECT_TRUE(vrk::allProcessingLevels[1] < vrk::allProcessingLevels[2]);
}

TEST(ResultParts, ShowsAnInstrumentHit)
{
    struct Case {
        std::string what;
        vrk::Hit hit;
        std::vector<std::string> categories;
        std::vector<std::string> instruments;
    };
    const Case cases[] = {
        {"category and instrument",
         {.category = "DRUMS", .instrument = "Kick", .keyword = "Kick"},
         {"DRUMS"},
         {"Kick"}},
        {"no instrument: the category stands for it", {.category = "DRUMS", .keyword = "Kit"}, {"DRUMS"}, {"DRUMS"}},
        {"no category: the instrument alone", {.instrument = "Kick", .keyword = "Kick"}, {}, {"Kick"}},
        {"neither", {.keyword = "Kick"}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // addInstrumentHit writes into the result it is given, so each row starts from an empty
        // one.
        RenameResult result;
        vrk::internal::addInstrumentHit(result, c.hit);
        EXPECT_EQ(result.categories, c.categories);
        EXPECT_EQ(result.instruments, c.instruments);
        // The keyword is recorded in each row, even where the hit has neither category nor
        // instrument.
        EXPECT_EQ(result.keywords, std::vector<std::string>{c.hit.keyword});
    }
}

TEST(ResultParts, MakesTheMatchOfAHit)
{
    struct Case {
        std::string what;
        std::string name;
        vrk::Hit hit;
        InstrumentMatch expected;
    };
    // Start and end are byte offsets into the name: in "big Kick 2" bytes 4 to 7 are "Kick", and 8
    // is the excluded end. The matched text keeps the name's own spelling, "kick" beside the
    // keyword "Kick". The range stays in bytes of the name even when the text grows: "k\xffk" has
    // 3 bytes and keeps {0, 3}, although the replacement character takes 3 bytes by itself in
    // UTF-8. A missing category becomes "UNKNOWN" here, whereas addInstrumentHit adds none.
    const Case cases[] = {
        {"the covered text",
         "big Kick 2",
         {.category = "DRUMS", .instrument = "Kick", .keyword = "Kick", .start = 4, .end = 8, .score = 0.5},
         {"DRUMS", "Kick", "Kick", "Kick", {4, 8}, 0.5}},
        {"no category",
         "kick",
         {.keyword = "Kick", .start = 0, .end = 4, .score = 0.25},
         {"UNKNOWN", std::nullopt, "Kick", "kick", {0, 4}, 0.25}},
        {"an empty range: the keyword",
         "kick snare",
         {.entryId = -1, .category = "DRUMS", .instrument = "DRUMS", .keyword = "Kick Snare", .score = 0.9},
         {"DRUMS", "DRUMS", "Kick Snare", "Kick Snare", {0, 0}, 0.9}},
        {"an invalid byte reads as a replacement character",
         "k\xffk",
         {.category = "DRUMS", .keyword = "Kick", .start = 0, .end = 3},
         {"DRUMS", std::nullopt, "Kick", "k\uFFFDk", {0, 3}, 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole record is compared, so the hit's score must arrive unchanged as the match's
        // confidence; the last row sets no score and expects 0.0.
        EXPECT_EQ(vrk::internal::instrumentMatch(c.hit, bytes(c.name)), c.expected);
    }
}

} // namespace
