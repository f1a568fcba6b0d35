/*
 * Checks ptk::encodeBody, which turns an optional body into the JSON text of a request. Small
 * local types with their own Codec specialisations stand in for real bodies, each made to show one
 * rule: member order, absent members, slash escaping or a refusal to encode. Errors thrown by a
 * codec or by the JSON writer must arrive as EncodingError.
 */
#include <VeltoProToolsKit/client/BodyEncoding.h>
#include <VeltoProToolsKit/client/PTSLError.h>

#include <gtest/gtest.h>

#include <limits>

namespace {

struct SaveOnClose {
    bool saveOnClose = false;
};

struct SessionPath {
    std::string path;
    std::optional<std::string> comment;
};

// Members written in a fixed order that is not alphabetical, with a nested object.
struct Ordered {
    int limit = 0;
    int offset = 0;
};

// Fails as a body without an old spelling does, before anything is written.
struct Unspellable {};

// JSON has no number for infinity, so this body encodes its member normally and is refused later,
// by the writer.
struct NotFinite {
    double value = std::numeric_limits<double>::infinity();
};

} // namespace

// A specialisation cannot be declared inside the unnamed namespace, so that namespace is closed
// before the codecs and opened again for the tests. Each codec has to come before the first use of
// encodeBody with its type.
template <> struct sk::coding::Codec<SaveOnClose> {
    static Value encode(const SaveOnClose& b) { return ObjectEncoder().set("save_on_close", b.saveOnClose).finish(); }
};
template <> struct sk::coding::Codec<SessionPath> {
    static Value encode(const SessionPath& b)
    {
        return ObjectEncoder().set("session_path", b.path).set("comment", b.comment).finish();
    }
};
template <> struct sk::coding::Codec<Ordered> {
    static Value encode(const Ordered& b)
    {
        // The offset is set before the limit although the struct declares them the other way
        // round, so Ordered{5, 10} gives "offset":10,"limit":5. The order of the set calls decides
        // the text.
        Value pagination = ObjectEncoder().set("offset", b.offset).set("limit", b.limit).finish();
        return ObjectEncoder().set("z_name", "é ü").set("pagination_request", pagination).finish();
    }
};
template <> struct sk::coding::Codec<Unspellable> {
    static Value encode(const Unspellable&)
    {
        throw EncodingError({CodingKey::member("location_data")}, "TLType_Ticks has no pre-2025.06 spelling");
    }
};
template <> struct sk::coding::Codec<NotFinite> {
    static Value encode(const NotFinite& b) { return ObjectEncoder().set("value", b.value).finish(); }
};

namespace {

TEST(BodyEncoding, AbsentBodyIsTheEmptyTextAndEmptyBodyIsAnEmptyObject)
{
    // An empty optional gives no text whatever its type, whereas a present ptk::Empty gives {};
    // the two are different requests.
    EXPECT_EQ(ptk::encodeBody(std::optional<ptk::Empty>()), "");
    EXPECT_EQ(ptk::encodeBody(std::optional<SessionPath>()), "");
    EXPECT_EQ(ptk::encodeBody(std::optional<ptk::Empty>(ptk::Empty{})), "{}");
}

TEST(BodyEncoding, WritesCompactJsonInTheBodysOwnOrder)
{
    EXPECT_EQ(ptk::encodeBody(std::optional<SaveOnClose>(SaveOnClose{true})), R"({"save_on_close":true})");
    EXPECT_EQ(ptk::encodeBody(std::optional<Ordered>(Ordered{5, 10})),
              R"({"z_name":"é ü","pagination_request":{"offset":10,"limit":5}})");
}

TEST(BodyEncoding, EscapesEveryForwardSlashAndLeavesOutAbsentMembers)
{
    // In the raw string the backslash is literal, so the expected text really holds \/ for each
    // slash.
    EXPECT_EQ(ptk::encodeBody(std::optional<SessionPath>(SessionPath{"/Users/me/a/b.ptx", std::nullopt})),
              R"({"session_path":"\/Users\/me\/a\/b.ptx"})");
    EXPECT_EQ(ptk::encodeBody(std::optional<SessionPath>(SessionPath{"a/b", "x"})),
              R"({"session_path":"a\/b","comment":"x"})");
}

TEST(BodyEncoding, EncoderErrorsReachTheCallerUnchanged)
{
    // GIVEN a body that refuses to encode; WHEN it is encoded; THEN the encoder's own error escapes
    try {
        // FAIL covers the case where nothing is thrown, and the PTSLError branch exists to report
        // a translated error clearly.
        ptk::encodeBody(std::optional<Unspellable>(Unspellable{}));
        FAIL() << "expected an encoding error";
    } catch (const ptk::PTSLError&) {
        FAIL() << "the encoder's error was turned into a PTSLError";
    } catch (const sk::coding::EncodingError& error) {
        EXPECT_EQ(error.debugDescription(), "TLType_Ticks has no pre-2025.06 spelling");
        EXPECT_EQ(error.pathText(), "location_data");
    }
    // AND the JSON writer's own refusal passes through the same way
    EXPECT_THROW(ptk::encodeBody(std::optional<NotFinite>(NotFinite{})), sk::coding::EncodingError);
}

} // namespace
