/*
 * Checks how an import destination is stored, read back and compared. One list with an example of
 * each kind feeds both the round trips and the pairwise equality test. The remaining tests fix the
 * exact JSON of a file URL and the failure for an object that doesn't name exactly one kind.
 */
#include <Quenda2/model/ImportDestination.h>

#include "ExportSideTestSupport.h"

#include <gtest/gtest.h>

namespace {

using quenda::ImportDestination;

TEST(ImportDestination, ReadsAndWritesItsStoredForm)
{
    quenda::testing::checkDecodingTable<ImportDestination>("ImportDestination-decoding.json");
}

// The entries must stay different from one another, because the equality test expects each to
// equal just itself.
std::vector<ImportDestination> everyCase()
{
    return {
        ImportDestination::currentSession(),
        ImportDestination::newSession("Film Mix", "/Users/me/Sessions/"),
        ImportDestination::existingSession("/Volumes/Media/Caf\u00E9 #1/100% Mix?.ptx"),
        ImportDestination::fromTemplate("Music", "Band 24", "Live", "/Sessions"),
        ImportDestination::templateFile("/T/Post.ptxt", "Ep 1", "/Sessions/"),
    };
}

TEST(ImportDestination, WritingThenReadingGivesAnEqualDestination)
{
    for (const ImportDestination& destination : everyCase()) {
        EXPECT_EQ(sk::coding::fromJson<ImportDestination>(sk::coding::toJson(destination)), destination);
        EXPECT_EQ(sk::coding::fromPlist<ImportDestination>(sk::coding::toPlist(destination)), destination);
    }
    EXPECT_EQ(sk::coding::toJson(ImportDestination::existingSession("/Volumes/Media/Caf\u00E9 #1/100% Mix?.ptx")),
              R"({"existingSession":{"url":"file:\/\/\/Volumes\/Media\/Caf%C3%A9%20%231\/100%25%20Mix%3F.ptx"}})");
}

TEST(ImportDestination, DestinationsAreEqualByCaseAndEveryPayloadField)
{
    const std::vector<ImportDestination> cases = everyCase();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        for (std::size_t j = 0; j < cases.size(); ++j) {
            EXPECT_EQ(cases[i] == cases[j], i == j) << i << " / " << j;
        }
    }
    EXPECT_NE(ImportDestination::newSession("Film Mix", "/S/"), ImportDestination::newSession("film mix", "/S/"));
    EXPECT_NE(ImportDestination::newSession("Mix", "/S/"), ImportDestination::newSession("Mix", "/S"));
    EXPECT_EQ(ImportDestination::newSession("Caf\u00E9", "/S/"), ImportDestination::newSession("Cafe\u0301", "/S/"));
    EXPECT_NE(ImportDestination::fromTemplate("A", "B", "C", "/S"),
              ImportDestination::fromTemplate("B", "A", "C", "/S"));
    EXPECT_NE(ImportDestination::templateFile("/T/a.ptxt", "C", "/S"),
              ImportDestination::templateFile("/T/b.ptxt", "C", "/S"));
}

TEST(ImportDestination, AnObjectWithoutExactlyOneCaseKeyFailsWithTheCodersMessage)
{
    // These hold no key, two known keys and one unknown key. The unknown key isn't counted as
    // found, so it gives the same message as the empty object.
    for (const char* json :
         {"{}", R"({"newSession":{"name":"A","folder":"file:///S/"},"currentSession":{}})", R"({"session":{}})"}) {
        try {
            (void)sk::coding::fromJson<ImportDestination>(json);
            ADD_FAILURE() << json;
        } catch (const sk::coding::DecodingError& error) {
            EXPECT_EQ(error.kind(), sk::coding::DecodingError::Kind::typeMismatch) << json;
            EXPECT_EQ(error.debugDescription(), "Invalid number of keys found, expected one.") << json;
        }
    }
}

} // namespace
