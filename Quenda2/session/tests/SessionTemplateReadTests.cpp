/*
 * Pins the values that a template read and a session reading report with: the phases and their raw
 * names, the errors and their sentences, the outcome with its warning, and equality between
 * readings. The tests build values in memory and compare them, with no running Pro Tools and no
 * session files. Sentences are compared whole, so a change of wording in the errors has to be
 * repeated here. The tests share no state and can run in any order.
 */
#include <Quenda2/automation/templates/SessionTemplateRead.h>

#include <Quenda2/session/QueueErrorMessage.h>
#include <Quenda2/session/SessionReading.h>

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

namespace {

using quenda::SessionReading;
using quenda::SessionTemplateReadError;
using quenda::SessionTemplateReadOutcome;
using quenda::SessionTemplateReadPhase;
using Phase = SessionTemplateReadPhase;

TEST(SessionTemplateReadPhase, ListsItsPhasesInReadOrderEachWithItsNameAsRawValue)
{
    // The position counts as well as the spelling: entry i here is compared with phase i of the
    // list, so moving a phase fails the test.
    const std::vector<std::string> names{"readingCache",  "waitingForProTools", "closingSession",  "creatingSession",
                                         "readingTracks", "readingRouting",     "restoringSession"};
    // This has to stop the test on a mismatch, because the loop below indexes the phase list by
    // the size of names.
    ASSERT_EQ(quenda::allSessionTemplateReadPhases.size(), names.size());
    // A phase listed twice would leave the set with fewer than the seven names.
    std::unordered_set<Phase> distinct;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const Phase phase = quenda::allSessionTemplateReadPhases[i];
        EXPECT_EQ(sk::coding::rawValue(phase), names[i]);
        // The way back is checked too, so a raw value that was written can be read again as the
        // same phase.
        EXPECT_EQ(sk::coding::fromRawValue<Phase>(names[i]), phase);
        distinct.insert(phase);
    }
    EXPECT_EQ(distinct.size(), names.size());
}

TEST(SessionTemplateReadPhase, ARawValueMustMatchLetterForLetter)
{
    // These are near misses in letter case, a leading or trailing space, and the empty text. Each
    // must give nullopt, not the nearest phase.
    for (const char* raw : {"ReadingCache", "readingcache", "READINGTRACKS", " readingTracks", "readingTracks ", ""}) {
        EXPECT_EQ(sk::coding::fromRawValue<Phase>(raw), std::nullopt) << raw;
    }
    // The exact spelling is the counter-check: a lookup that refused everything would pass the
    // loop above.
    EXPECT_EQ(sk::coding::fromRawValue<Phase>("readingTracks"), Phase::readingTracks);
}

TEST(SessionTemplateReadError, EachCaseTellsTheUserWhatWentWrong)
{
    // Each row pairs an error with its full sentence. Payload text appears unchanged, and a list
    // of tracks is joined with semicolons, so Kick and Snare become "Kick; Snare".
    const struct {
        SessionTemplateReadError error;
        const char* text;
    } cases[] = {
        {SessionTemplateReadError::templateFolderNotWritable("Permission denied"),
         "Couldn\u2019t write into Pro Tools\u2019 Session Templates folder: Permission denied"},
        {SessionTemplateReadError::createSessionFailed("Session already exists"),
         "Pro Tools couldn\u2019t create a session from this template: Session already exists"},
        {SessionTemplateReadError::readFailed("timed out"), "Couldn\u2019t read the template\u2019s tracks: timed out"},
        {SessionTemplateReadError::readIncomplete({"Kick", "Snare"}),
         "The template couldn\u2019t be fully read, so nothing was applied or saved. Still unread: Kick; Snare. Make "
         "sure the Pro Tools Edit window is open, then load the template again."},
        {SessionTemplateReadError::sessionNotRestored("/Users/me/Sessions/Song/Song.ptx"),
         "The template was read, but your session couldn\u2019t be reopened. Reopen it by hand: "
         "/Users/me/Sessions/Song/Song.ptx"},
        {SessionTemplateReadError::proToolsUnavailable(),
         "Pro Tools isn\u2019t responding, so the template can\u2019t be read. Reading a template means creating a "
         "session from it, which only Pro Tools can do."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.message(), c.text);
        // The same sentence reaches a failed job's row.
        EXPECT_EQ(quenda::queueErrorMessage(std::make_exception_ptr(c.error)), c.text);
    }
}

TEST(SessionTemplateReadError, EqualOnlyWithTheSameCaseAndPayload)
{
    using E = SessionTemplateReadError;
    // The first text ends in one code point and the second in an e followed by U+0301. Their bytes
    // differ, so a bytewise comparison would fail here.
    EXPECT_EQ(E::readFailed("caf\u00E9"), E::readFailed("cafe\u0301")); // the same text, composed or not
    EXPECT_EQ(E::readIncomplete({"Kick", "Snare"}), E::readIncomplete({"Kick", "Snare"}));
    EXPECT_EQ(E::proToolsUnavailable(), E::proToolsUnavailable());

    // The pairs separate the parts of equality: the case with an equal payload, letter case, the
    // order and number of tracks, and an empty list against no payload.
    const std::vector<std::pair<E, E>> different{
        {E::readFailed("x"), E::createSessionFailed("x")},
        {E::readFailed("x"), E::readFailed("X")},
        {E::readIncomplete({"Kick", "Snare"}), E::readIncomplete({"Snare", "Kick"})},
        {E::readIncomplete({"Kick"}), E::readIncomplete({"Kick", "Snare"})},
        {E::sessionNotRestored("/a"), E::templateFolderNotWritable("/a")},
        {E::readIncomplete({}), E::proToolsUnavailable()},
    };
    for (const auto& [a, b] : different) {
        EXPECT_NE(a, b) << a.message() << " / " << b.message();
    }
}

TEST(SessionTemplateReadOutcome, CarriesTheContentAndAWarningThatDidNotSpoilIt)
{
    quenda::ProToolsTemplateContent content;
    content.sourcePath = "/Templates/Band.ptxt";
    const SessionTemplateReadOutcome clean{content, std::nullopt};
    const SessionTemplateReadOutcome warned{content, SessionTemplateReadError::sessionNotRestored("/S/Song.ptx")};

    // Both outcomes hold the same content, so only the warning can tell them apart.
    EXPECT_NE(clean, warned);
    EXPECT_EQ(warned,
              (SessionTemplateReadOutcome{content, SessionTemplateReadError::sessionNotRestored("/S/Song.ptx")}));
    EXPECT_EQ(warned.warning->path(), "/S/Song.ptx");
}

TEST(SessionReading, CasesWithoutASessionDifferAndOpenReadingsCompareTheirSession)
{
    // The second session is a copy with just the name changed, so the last inequality must come
    // from the name.
    const ptk::SessionInfo a{"Song", std::filesystem::path("/S/Song.ptx"), 48000, 24};
    ptk::SessionInfo b = a;
    b.name = "Other";

    // The safety poll counts a noSession reading towards clearing the shown session but lets the
    // other two pass, so they must not compare equal to it or be merged.
    EXPECT_NE(SessionReading::noSession(), SessionReading::proToolsUnreachable());
    EXPECT_NE(SessionReading::unreadable(), SessionReading::proToolsUnreachable());
    EXPECT_EQ(SessionReading::open(a), SessionReading::open(a));
    EXPECT_NE(SessionReading::open(a), SessionReading::open(b));
}

} // namespace
