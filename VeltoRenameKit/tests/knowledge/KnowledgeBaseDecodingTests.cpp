/*
 * These tests pin which JSON the knowledge-base decoder accepts and which it refuses. Table-driven
 * cases hand inline JSON to the raw decoder, and the refused ones go through
 * KnowledgeBase::fromData as well, so both entry points must report the same error type. Accepted
 * cases carry a small function that inspects the raw result before an automaton is involved. The
 * last test goes through KnowledgeBase::load with a real folder and checks that a decoding failure
 * leaves that folder empty.
 */
#include "tests/knowledge/KnowledgeBaseTestSupport.h"

#include <VeltoRenameKit/knowledge/KnowledgeBase.h>
#include <VeltoRenameKit/knowledge/internal/KnowledgeBaseCoding.h>

#include <SystemKit/coding/CodingError.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <string>

namespace vrk {
namespace {

using Raw = KnowledgeBase::RawKnowledgeBase;

// Stops at the raw form, so a failure here points at the decoding and not at the building of
// entries or the automaton.
Raw decoded(std::string_view json)
{
    return internal::decodeRawKnowledgeBase(test::bytesOf(json));
}

// Required keys are version, instruments, generalInfo and the category of an entry; leaving one
// out, or giving null for version, instruments or an instrument's category, is refused. Optional
// keys may be missing, but a value of the wrong type is still an error and is not dropped.
TEST(KnowledgeBaseDecodingTests, refusesJsonThatDoesNotFitTheFormat)
{
    struct Case {
        std::string what;
        std::string json;
    };
    // Apart from the first two, which fail on syntax and on the top-level type, a case breaks one
    // thing in an otherwise fitting document. One bad element is enough to refuse the whole: in
    // ["kik", 2] the valid "kik" does not save the list. Numbers are not converted either, so
    // version 1.5 is not cut to 1 and wholeWord 1 is not read as true.
    const Case cases[] = {
        {"not JSON", R"({"version": 1,)"},
        {"an array at the top", R"([1, 2])"},
        {"no version", R"({"instruments": [], "generalInfo": []})"},
        {"version null", R"({"version": null, "instruments": [], "generalInfo": []})"},
        {"version with a fraction", R"({"version": 1.5, "instruments": [], "generalInfo": []})"},
        {"version as text", R"({"version": "1", "instruments": [], "generalInfo": []})"},
        {"no instruments", R"({"version": 1, "generalInfo": []})"},
        {"instruments null", R"({"version": 1, "instruments": null, "generalInfo": []})"},
        {"instruments an object", R"({"version": 1, "instruments": {}, "generalInfo": []})"},
        {"no generalInfo", R"({"version": 1, "instruments": []})"},
        {"instrument without category", R"({"version": 1, "instruments": [{"keep": "kick"}], "generalInfo": []})"},
        {"category null", R"({"version": 1, "instruments": [{"category": null}], "generalInfo": []})"},
        {"category a number", R"({"version": 1, "instruments": [{"category": 3}], "generalInfo": []})"},
        {"keep a number", R"({"version": 1, "instruments": [{"category": "A", "keep": 1}], "generalInfo": []})"},
        {"option a number", R"({"version": 1, "instruments": [{"category": "A", "option": 0}], "generalInfo": []})"},
        {"instrument an array",
         R"({"version": 1, "instruments": [{"category": "A", "instrument": []}], "generalInfo": []})"},
        {"alternatives a string",
         R"({"version": 1, "instruments": [{"category": "A", "alternatives": "kik"}], "generalInfo": []})"},
        {"an alternative a number",
         R"({"version": 1, "instruments": [{"category": "A", "alternatives": ["kik", 2]}], "generalInfo": []})"},
        {"wholeWord as text",
         R"({"version": 1, "instruments": [{"category": "A", "wholeWord": "yes"}], "generalInfo": []})"},
        {"general information without category", R"({"version": 1, "instruments": [], "generalInfo": [{}]})"},
        {"general-information type a number",
         R"({"version": 1, "instruments": [], "generalInfo": [{"category": "I", "type": 5}]})"},
        {"general-information wholeWord a number",
         R"({"version": 1, "instruments": [], "generalInfo": [{"category": "I", "wholeWord": 1}]})"},
        {"adjectives an array", R"({"version": 1, "instruments": [], "generalInfo": [], "adjectives": []})"},
        {"adjectives of strings",
         R"({"version": 1, "instruments": [], "generalInfo": [], "adjectives": {"big": "large"}})"},
        {"adjectives of number arrays",
         R"({"version": 1, "instruments": [], "generalInfo": [], "adjectives": {"big": [1]}})"},
    };
    for (const Case& c : cases) {
        // Adds the case's name to a failure message, since the line number is the same for the
        // whole table.
        SCOPED_TRACE(c.what);
        EXPECT_THROW(decoded(c.json), sk::coding::DecodingError);
        // The public entry point must let the decoder's error through unchanged, not wrap it in
        // another type.
        EXPECT_THROW(KnowledgeBase::fromData(test::bytesOf(c.json)), sk::coding::DecodingError);
    }
}

// The counterpart of the refusals: null is an error for a required key but equals a missing key
// for an optional one, and keys the format does not know are skipped whatever their type.
TEST(KnowledgeBaseDecodingTests, readsWhatFitsIgnoringUnknownKeysAndTakingNullAsAbsent)
{
    struct Case {
        std::string what;
        std::string json;
        // Takes the decoded value by const reference and returns nothing, which the ASSERT macros
        // inside the checks need. A fatal failure there leaves just that check, and the loop goes
        // on to the next case.
        std::function<void(const Raw&)> check;
    };
    // In the unknown-keys case, "instrument" and "option" are known keys of an instrument but
    // unknown ones in generalInfo, so the same word can be read in one list and ignored in the
    // other.
    const Case cases[] = {
        {"no adjectives", R"({"version": 4, "instruments": [], "generalInfo": []})",
         [](const Raw& raw) {
             EXPECT_EQ(raw.version, 4);
             EXPECT_TRUE(raw.instruments.empty());
             // A missing object stays distinguishable from a given one; it does not turn into an
             // empty map.
             EXPECT_FALSE(raw.adjectives.has_value());
         }},
        {"adjectives null", R"({"version": 1, "instruments": [], "generalInfo": [], "adjectives": null})",
         [](const Raw& raw) { EXPECT_FALSE(raw.adjectives.has_value()); }},
        {"adjectives of string arrays",
         R"({"version": 1, "instruments": [], "generalInfo": [], "adjectives": {"big": ["large", "huge"], "x": []}})",
         [](const Raw& raw) {
             // Fatal, because the next line dereferences the optional.
             ASSERT_TRUE(raw.adjectives.has_value());
             EXPECT_EQ(raw.adjectives->at("big"), (std::vector<std::string>{"large", "huge"}));
         }},
        {"unknown keys everywhere",
         R"({"version": 2, "comment": "x", "instruments": [{"category": "Drums", "colour": 3, "keep": "kick"}],
             "generalInfo": [{"category": "Mic", "keep": "top", "instrument": "Kick", "option": "main"}]})",
         [](const Raw& raw) {
             // The size is asserted first, so the index 0 below is valid.
             ASSERT_EQ(raw.instruments.size(), 1u);
             EXPECT_EQ(raw.instruments[0].keep, "kick");
             ASSERT_EQ(raw.generalInfo.size(), 1u);
             EXPECT_EQ(raw.generalInfo[0].keep, "top");
         }},
        {"every optional key null",
         R"({"version": 1, "instruments": [{"category": "A", "instrument": null, "keep": null, "option": null,
             "alternatives": null, "wholeWord": null}],
             "generalInfo": [{"category": "B", "type": null, "keep": null, "alternatives": null, "wholeWord": null}]})",
         [](const Raw& raw) {
             const auto& instrument = raw.instruments.at(0);
             EXPECT_EQ(instrument.category, "A");
             // For the text and list members this tests presence, not content: an empty string or
             // an empty list would still count as given.
             EXPECT_FALSE(instrument.instrument || instrument.keep || instrument.option || instrument.alternatives
                          || instrument.wholeWord);
             const auto& info = raw.generalInfo.at(0);
             EXPECT_FALSE(info.type || info.keep || info.alternatives || info.wholeWord);
         }},
        {"every key given",
         R"({"version": -3, "instruments": [{"category": "A", "instrument": "I", "keep": "k", "option": "weak",
             "alternatives": ["x", "y"], "wholeWord": true}],
             "generalInfo": [{"category": "B", "type": "mic", "keep": "g", "alternatives": [], "wholeWord": false}]})",
         [](const Raw& raw) {
             // A negative version decodes like any other integer; the decoder sets no lower bound
             // at zero.
             EXPECT_EQ(raw.version, -3);
             const auto& instrument = raw.instruments.at(0);
             EXPECT_EQ(instrument.instrument, "I");
             EXPECT_EQ(instrument.option, "weak");
             EXPECT_EQ(instrument.alternatives, (std::vector<std::string>{"x", "y"}));
             EXPECT_EQ(instrument.wholeWord, true);
             const auto& info = raw.generalInfo.at(0);
             EXPECT_EQ(info.type, "mic");
             EXPECT_EQ(info.wholeWord, false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An exception from decoding is not caught here, so it ends the test and the later cases
        // do not run.
        c.check(decoded(c.json));
    }
}

// Decoding has to succeed before an image is written; otherwise a broken JSON could leave a file
// in the cache or displace a good one.
TEST(KnowledgeBaseDecodingTests, aJsonThatDoesNotDecodeTouchesNoCacheFile)
{
    // Removes the folder and its contents when it goes out of scope, also after a failed
    // assertion.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::filesystem::path cacheFolder = folder.path().toStdString();

    // The JSON is valid syntax but lacks generalInfo, so the failure comes from the format and not
    // from the parser.
    EXPECT_THROW(KnowledgeBase::load(test::bytesOf(R"({"version": 1, "instruments": []})"), cacheFolder),
                 sk::coding::DecodingError);

    EXPECT_TRUE(test::fileNamesIn(cacheFolder).empty());
}

} // namespace
} // namespace vrk
