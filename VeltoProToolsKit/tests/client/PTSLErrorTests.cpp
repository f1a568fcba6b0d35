/*
 * Checks the error type that callers show to users: its text comes back unchanged through each
 * accessor, equality looks at both case and text, and the sentence for a missing session is
 * recognised by exact match. The not-connected case stands apart, since it is made without text
 * and brings its own sentence.
 */
#include <VeltoProToolsKit/client/PTSLError.h>

#include <gtest/gtest.h>

namespace {

using ptk::PTSLError;

TEST(PTSLError, ShowsItsTextUnchangedOrTheUnreachableSentence)
{
    const std::string text = "PTSL GetTrackList response missing 'track_list'";
    // One error per case that carries text, so a case that altered or prefixed its text would show
    // up here.
    const PTSLError cases[] = {PTSLError::connectionFailed(text), PTSLError::timeout(text),
                               PTSLError::commandFailed(text), PTSLError::protocolVersionMismatch(text),
                               PTSLError::noOpenSession(text)};
    for (const PTSLError& error : cases) {
        EXPECT_EQ(error.userFacingMessage(), text);
        EXPECT_STREQ(error.what(), text.c_str());
        EXPECT_EQ(error.text(), text);
    }
    const PTSLError notConnected = PTSLError::notConnected();
    EXPECT_EQ(notConnected.kind(), PTSLError::Case::notConnected);
    EXPECT_EQ(notConnected.userFacingMessage(), "Pro Tools is not reachable.");
    // Callers that only know the base class read the same sentence.
    const sk::UserFacingError& base = notConnected;
    // Reading through a base reference shows that the sentence survives when the concrete type is
    // not known.
    EXPECT_EQ(base.message(), "Pro Tools is not reachable.");
}

TEST(PTSLError, EqualWhenSameCaseAndSameText)
{
    EXPECT_NE(PTSLError::connectionFailed("lost"), PTSLError::commandFailed("lost"));
    // The trailing space matters: texts are compared as they are, without trimming.
    EXPECT_NE(PTSLError::commandFailed("lost"), PTSLError::commandFailed("lost "));
    EXPECT_EQ(PTSLError::commandFailed("lost"), PTSLError::commandFailed("lost"));
    const std::string noSession(PTSLError::noOpenSessionMessage);
    EXPECT_EQ(PTSLError::noOpenSession(noSession), PTSLError::noOpenSession(noSession));
    EXPECT_EQ(PTSLError::notConnected(), PTSLError::notConnected());
    // An error without text is still not equal to another case with empty text, because the case
    // differs.
    EXPECT_NE(PTSLError::notConnected(), PTSLError::connectionFailed(""));
}

TEST(PTSLError, RecognisesOnlyTheExactNoOpenSessionSentence)
{
    // The literal is spelled out so that a change to the constant fails here.
    EXPECT_EQ(PTSLError::noOpenSessionMessage,
              "No Pro Tools session is open. Open or create a session, then try again.");
    EXPECT_EQ(PTSLError::noOpenSessionErrorType, "PT_NoOpenedSession");
    EXPECT_TRUE(PTSLError::isNoOpenSessionMessage(PTSLError::noOpenSessionMessage));
    const std::string sentence(PTSLError::noOpenSessionMessage);
    EXPECT_FALSE(PTSLError::isNoOpenSessionMessage(sentence + " "));
    // Differs from the sentence in its first letter alone, "no" for "No", so the match is
    // case-sensitive.
    EXPECT_FALSE(
        PTSLError::isNoOpenSessionMessage("no Pro Tools session is open. Open or create a session, then try again."));
    EXPECT_FALSE(PTSLError::isNoOpenSessionMessage(""));
}

} // namespace
