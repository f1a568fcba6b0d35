/*
 * Covers equality, coding and decoding of a session's name, optional path, sample rate and bit
 * depth. Writing uses one form for the path, a plain text that is left out when there is no path.
 * Reading is wider and also takes file URL texts, null and a keyed URL record, so data in those
 * forms still loads.
 */
#include <VeltoProToolsKit/model/SessionInfo.h>

#include "ModelTestSupport.h"

#include <gtest/gtest.h>

namespace {

using ptk::SessionInfo;
using ptk::testing::readFixture;
using sk::coding::DecodingError;

const SessionInfo withPath{"Film Mix", std::filesystem::path("/Volumes/Media/Film Mix/Film Mix.ptx"), 48000, 24};
// The name mixes a precomposed é with a character beyond the 16-bit range, so the round trip below
// also exercises longer UTF-8 sequences.
const SessionInfo withoutPath{"Caf\u00e9 \U0001F3B9", std::nullopt, 44100, 16};

TEST(SessionInfo, ComparesAllFourFields)
{
    EXPECT_EQ(withPath, (SessionInfo{"Film Mix", "/Volumes/Media/Film Mix/Film Mix.ptx", 48000, 24}));
    EXPECT_NE(withPath, (SessionInfo{"Film Mix", std::nullopt, 48000, 24}));
    EXPECT_NE(withPath, (SessionInfo{"Film Mix", "/Volumes/Media/Film Mix.ptx", 48000, 24}));
    // Reusing withPath.path keeps the path identical, so only the sample rate can cause the
    // difference.
    EXPECT_NE(withPath, (SessionInfo{"Film Mix", withPath.path, 44100, 24}));
    EXPECT_NE(withPath, (SessionInfo{"Film Mix", withPath.path, 48000, 32}));
    EXPECT_NE(withPath, (SessionInfo{"Film", withPath.path, 48000, 24}));
    EXPECT_EQ(withoutPath, (SessionInfo{"Cafe\u0301 \U0001F3B9", std::nullopt, 44100, 16}));
}

TEST(SessionInfo, WritesThePathAsItsTextAndOnlyWhenPresent)
{
    // The writer escapes each slash as \/ and keeps the keys in a fixed order. The expected text
    // is a raw literal, so its backslashes are part of the output.
    EXPECT_EQ(
        sk::coding::toJson(withPath),
        R"({"name":"Film Mix","path":"\/Volumes\/Media\/Film Mix\/Film Mix.ptx","sampleRate":48000,"bitDepth":24})");
    // Without a path the key is absent; it is not written as null, although null is accepted when
    // reading.
    EXPECT_EQ(sk::coding::toJson(SessionInfo{"Empty", std::nullopt, 44100, 24}),
              R"({"name":"Empty","sampleRate":44100,"bitDepth":24})");
}

TEST(SessionInfo, RoundTripsThroughJSONAndPropertyLists)
{
    for (const SessionInfo& info : {withPath, withoutPath}) {
        EXPECT_EQ(sk::coding::fromJson<SessionInfo>(sk::coding::toJson(info)), info);
        EXPECT_EQ(sk::coding::fromPlist<SessionInfo>(sk::coding::toPlist(info)), info);
    }
}

TEST(SessionInfo, ReadsEarlierFormsOfThePath)
{
    // GIVEN a file URL text (JSON), a missing and a null path
    const auto stored = sk::coding::fromJson<std::vector<SessionInfo>>(readFixture("session-info-stored-earlier.json"));
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0], withPath);
    EXPECT_EQ(stored[1], (SessionInfo{"No Path", std::nullopt, 44100, 16}));
    EXPECT_EQ(stored[2], (SessionInfo{"Null Path", std::nullopt, 96000, 32}));

    // AND a keyed URL record in a property list
    const std::string plist = readFixture("session-info-stored-earlier.plist");
    // The property list reader takes bytes, so the text is viewed as such without a copy. The span
    // points into plist, which must stay alive until the decoding is done.
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(plist.data()), plist.size());
    EXPECT_EQ(sk::coding::fromPlist<SessionInfo>(bytes), withPath);
}

TEST(SessionInfo, ReadsAFileURLTextAsThePathItNames)
{
    // Percent escapes are resolved only in a file URL: "100%25.ptx" becomes "100%.ptx" there, but
    // "My%20Song.ptx" in a plain path keeps its %20. The scheme matches in either letter case, and
    // a localhost host is dropped from the path.
    const struct {
        const char* stored;
        const char* path;
    } cases[] = {
        {"file:///Sessions/Caf%C3%A9/Caf%C3%A9.ptx", "/Sessions/Caf\u00e9/Caf\u00e9.ptx"},
        {"file://localhost/Sessions/Song.ptx", "/Sessions/Song.ptx"},
        {"FILE:///Sessions/Song.ptx", "/Sessions/Song.ptx"},
        {"file:///Sessions/100%25.ptx", "/Sessions/100%.ptx"},
        // a plain path is taken as it stands
        {"/Sessions/My%20Song.ptx", "/Sessions/My%20Song.ptx"},
    };
    for (const auto& c : cases) {
        // The record is built directly as a coded object, so the stored text reaches the decoder
        // without passing through a JSON parser.
        sk::coding::Object object;
        object.append("name", "S");
        object.append("path", c.stored);
        object.append("sampleRate", 48000);
        object.append("bitDepth", 24);
        const auto info = sk::coding::decode<SessionInfo>(sk::coding::Value(std::move(object)));
        EXPECT_EQ(info.path, std::filesystem::path(c.path)) << c.stored;
    }
}

TEST(SessionInfo, AMissingOrMistypedRequiredKeyFails)
{
    // The error kind tells the causes apart: an absent key, a null, a value of another type, and a
    // number such as 48000.5 that does not fit a whole-number field. The path may be absent or
    // null, but a number in its place still fails.
    const struct {
        const char* json;
        const char* key;
        DecodingError::Kind kind;
    } cases[] = {
        {R"({"name": "S", "sampleRate": 48000})", "bitDepth", DecodingError::Kind::keyNotFound},
        {R"({"sampleRate": 48000, "bitDepth": 24})", "name", DecodingError::Kind::keyNotFound},
        {R"({"name": "S", "bitDepth": 24})", "sampleRate", DecodingError::Kind::keyNotFound},
        {R"({"name": "S", "sampleRate": "48000", "bitDepth": 24})", "sampleRate", DecodingError::Kind::typeMismatch},
        {R"({"name": "S", "sampleRate": 48000, "bitDepth": null})", "bitDepth", DecodingError::Kind::valueNotFound},
        {R"({"name": "S", "sampleRate": 48000.5, "bitDepth": 24})", "sampleRate", DecodingError::Kind::dataCorrupted},
        {R"({"name": "S", "path": 7, "sampleRate": 48000, "bitDepth": 24})", "path", DecodingError::Kind::typeMismatch},
    };
    for (const auto& c : cases) {
        try {
            (void)sk::coding::fromJson<SessionInfo>(c.json);
            // Reached only if decoding did not throw. The failure is recorded without leaving the
            // test, so the remaining cases still run.
            ADD_FAILURE() << c.json << " was read";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.json;
            EXPECT_EQ(error.pathText(), c.key) << c.json;
        }
    }
}

} // namespace
