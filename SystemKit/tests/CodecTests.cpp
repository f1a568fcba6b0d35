/*
 * Defines a small family of records with codecs, then checks how values travel between C++ types,
 * the generic Value tree, JSON text and binary property lists. Encoding a Session calls the codecs
 * of its tracks, and each track calls those of its kind and source; decoding goes down the same
 * path and collects the key path that errors report. The record tests cover round trips, exact
 * text, older keys and a table of faulty documents. The later tests call encode and decode on
 * single Values to pin down ranges, accepted kinds and text forms.
 */
#include <SystemKit/coding/Codec.h>
#include <SystemKit/coding/EnumCoding.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>

// --- A record family like the program's stored and wire records -----------------------

namespace demo {

enum class TrackKind { audio, midi, aux };

// One unnamed payload, labelled payloads, and none.
struct Source {
    // Selects which of the fields below carry meaning; a default Source has no payload.
    enum class Case { file, bus, none } which = Case::none;
    std::string path; // file
    int bus = 0;      // bus(index:stereo:)
    bool stereo = false;
    // Compares every field, also those the current case does not use, so a decoder must leave
    // unused fields at their defaults for a round trip to compare equal.
    bool operator==(const Source&) const = default;
};

struct Track {
    std::string name; // formerly "title"
    TrackKind kind = TrackKind::audio;
    std::optional<double> gain;
    Source source;
    bool operator==(const Track&) const = default;
};

// The codec's decode fills this aggregate by position, so the order of the members here must match
// the order of the initializers there.
struct Session {
    QUuid id;
    std::string name;
    std::optional<std::string> comment;
    std::vector<Track> tracks;
    std::map<std::string, int> counters;
    sk::Date created;
    sk::Data thumbnail;
    // The same 120 is the fallback in the codec's decode; change both together, or a document
    // without a tempo will differ from a default Session.
    float tempo = 120;
    bool operator==(const Session&) const = default;
};

} // namespace demo

namespace sk::coding {

// Gives the generic enum coding its table of raw strings. The type name shows up in error text, as
// in "Cannot initialize TrackKind from invalid String value video".
template <> struct EnumCases<demo::TrackKind> {
    static constexpr std::string_view typeName = "TrackKind";
    static constexpr std::array cases{std::pair{demo::TrackKind::audio, std::string_view("audio")},
                                      std::pair{demo::TrackKind::midi, std::string_view("midi")},
                                      std::pair{demo::TrackKind::aux, std::string_view("aux")}};
};

template <> struct Codec<demo::Source> {
    static Value encode(const demo::Source& s)
    {
        switch (s.which) {
        case demo::Source::Case::file:
            // A single unnamed payload is stored under the key "_0", giving
            // {"file":{"_0":"/a/b.wav"}} before JSON escapes the slashes.
            return encodeCase("file", s.path);
        case demo::Source::Case::bus:
            // Labelled payloads become members of the inner object, as in
            // {"bus":{"index":3,"stereo":true}}.
            return encodeCase("bus", ObjectEncoder().set("index", s.bus).set("stereo", s.stereo));
        case demo::Source::Case::none:
            break;
        }
        // A case without payload still needs its key, so it is written as {"none":{}}.
        return encodeCase("none");
    }
    static demo::Source decode(const Decoder& d)
    {
        // Takes the known case names and expects exactly one of them among the keys. Two known
        // cases fail, and so does a lone unknown one such as "tape".
        CaseDecoder c(d, {"file", "bus", "none"});
        if (c.is("file")) {
            // The bus fields are set to their defaults explicitly, which keeps the result equal to
            // a Source built as a file.
            return {demo::Source::Case::file, c.value<std::string>(), 0, false};
        }
        if (c.is("bus")) {
            ObjectDecoder payload = c.payload();
            // Braced initializers are evaluated left to right, so "index" is read before "stereo".
            // With only "index" present the error path ends in source.bus.stereo.
            return {demo::Source::Case::bus, {}, payload.required<int>("index"), payload.required<bool>("stereo")};
        }
        // Only "none" is left at this point, and a default Source stands for it.
        return {};
    }
};

template <> struct Codec<demo::Track> {
    static Value encode(const demo::Track& t)
    {
        // Members are written in the order of these calls unless the writer is asked to sort keys,
        // so reordering them changes the exact JSON the tests compare.
        return ObjectEncoder()
            .set("name", t.name)
            .set("kind", t.kind)
            .set("gain", t.gain)
            .set("source", t.source)
            .finish();
    }
    static demo::Track decode(const Decoder& d)
    {
        ObjectDecoder o = d.object();
        // "name" is looked up first and "title" serves only when it is absent. A missing name or
        // kind throws, a missing or null gain becomes nullopt, and a missing source becomes the
        // default one.
        return {o.required<std::string>("name", LegacyKey{"title"}), o.required<demo::TrackKind>("kind"),
                o.optional<double>("gain"), o.valueOr<demo::Source>("source", {})};
    }
};

template <> struct Codec<demo::Session> {
    static Value encode(const demo::Session& s)
    {
        return ObjectEncoder()
            .set("id", s.id)
            .set("name", s.name)
            .set("comment", s.comment)
            .set("tracks", s.tracks)
            .set("counters", s.counters)
            .set("created", s.created)
            .set("thumbnail", s.thumbnail)
            .set("tempo", s.tempo)
            .finish();
    }
    static demo::Session decode(const Decoder& d)
    {
        ObjectDecoder o = d.object();
        // The initializers follow the member order of Session. Only id, name and created must be
        // present; a document with just these three decodes to empty containers, no comment and a
        // tempo of 120.
        return {o.required<QUuid>("id"),
                o.required<std::string>("name"),
                o.optional<std::string>("comment"),
                o.valueOr<std::vector<demo::Track>>("tracks", {}),
                o.valueOr<std::map<std::string, int>>("counters", {}),
                o.required<Date>("created"),
                o.valueOr<Data>("thumbnail", {}),
                o.valueOr<float>("tempo", 120)};
    }
};

} // namespace sk::coding

namespace {

using namespace sk::coding;
using demo::Session;
using demo::Source;
using demo::Track;
using demo::TrackKind;

// Builds one record that exercises each source case, each track kind, a set and an unset gain,
// non-ASCII text and a slash that JSON output escapes.
Session sampleSession()
{
    Session s;
    s.id = QUuid("{e621e1f8-c36c-495a-93fc-0c247a3e6e5f}");
    s.name = "Caf\u00e9 / Mix";
    s.tracks = {Track{"Lead Vox", TrackKind::audio, 0.5, Source{Source::Case::file, "/a/b.wav", 0, false}},
                Track{"Keys", TrackKind::midi, std::nullopt, Source{Source::Case::bus, {}, 3, true}},
                Track{"FX", TrackKind::aux, -6.25, Source{}}};
    s.counters = {{"bounces", 4}, {"imports", 12}};
    // The quarter second is exact in binary, so the date can be compared for equality after a trip
    // through text.
    s.created = sk::Date{725857445.25};
    s.thumbnail = {1, 2, 3};
    // 0.1 has no exact binary form, which makes this a check that a float is written in its short
    // form and still reads back to the same float.
    s.tempo = 0.1f;
    return s;
}

// Runs the action and returns the DecodingError it throws, so a test can inspect kind, path and
// text. Exceptions of other types are not caught here and reach GoogleTest.
DecodingError decodingErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const DecodingError& e) {
        return e;
    }
    ADD_FAILURE() << "expected a DecodingError";
    // Reached only when nothing was thrown. The failure is already recorded; this placeholder lets
    // the caller's own checks run on.
    return DecodingError(DecodingError::Kind::dataCorrupted, {}, "none");
}

TEST(Codec, RecordRoundTripsThroughJsonAndPlist)
{
    Session session = sampleSession();
    // GIVEN a record with nested members, optionals, arrays, a map, enums with payloads
    // WHEN it goes through JSON (compact and pretty) and through a binary property list
    // THEN it comes back equal
    EXPECT_EQ(fromJson<Session>(toJson(session)), session);
    // Sorting changes the order of the keys in the text but not the result, because members are
    // looked up by name.
    EXPECT_EQ(fromJson<Session>(toJson(session, {.pretty = true, .sortedKeys = true})), session);
    EXPECT_EQ(fromPlist<Session>(toPlist(session)), session);
    Session withComment = session;
    // A comment that is present but has no characters must not come back as an absent one.
    withComment.comment = "";
    EXPECT_EQ(fromPlist<Session>(toPlist(withComment)), withComment);
    EXPECT_EQ(fromJson<Session>(toJson(withComment)), withComment);
}

TEST(Codec, RecordJsonTextIsThePlatformForm)
{
    // GIVEN a session with one track and no comment
    Session session = sampleSession();
    // Keeps the file and bus tracks and drops the third, so the expected text shows one unnamed
    // and one labelled payload.
    session.tracks.resize(2);
    // An empty map is still written, as "counters":{}, unlike an absent optional.
    session.counters.clear();
    // WHEN encoded as compact JSON
    std::string text = toJson(session);
    // THEN absent optionals are left out, the UUID is upper-case, the date is seconds since
    // 2001, data is Base64, the float is short, and the enum payloads use the synthesized form
    EXPECT_EQ(text, R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","name":"Café \/ Mix","tracks":[)"
                    R"({"name":"Lead Vox","kind":"audio","gain":0.5,"source":{"file":{"_0":"\/a\/b.wav"}}},)"
                    R"({"name":"Keys","kind":"midi","source":{"bus":{"index":3,"stereo":true}}}],)"
                    R"("counters":{},"created":725857445.25,"thumbnail":"AQID","tempo":0.1})");
}

TEST(Codec, LegacyKeyIsReadNeverWrittenAndUnknownKeysAreIgnored)
{
    // GIVEN a track stored by an older version: "title" instead of "name", an unknown member,
    // a null optional and no source
    std::string old = R"({"title":"Bass","kind":"audio","gain":null,"colour":7})";
    // WHEN read
    Track track = fromJson<Track>(old);
    // THEN the legacy key supplies the name, null reads as absent, the default fills in
    EXPECT_EQ(track, (Track{"Bass", TrackKind::audio, std::nullopt, Source{}}));
    // AND writing it again uses the current key only
    EXPECT_EQ(toJson(track), R"({"name":"Bass","kind":"audio","source":{"none":{}}})");
    // AND the current key wins when both are present
    EXPECT_EQ(fromJson<Track>(R"({"title":"Old","name":"New","kind":"midi"})").name, "New");
}

// One faulty document and the complete error expected from it; the name also becomes the test's
// name, so it must be unique and alphanumeric.
struct ErrorCase {
    const char* name;
    const char* json;
    DecodingError::Kind kind;
    const char* path;
    const char* debugDescription;
};

class CodecErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(CodecErrors, NameTheKindAndKeyPath)
{
    // GIVEN a session document with one fault; WHEN decoded; THEN the error says what and where
    DecodingError e = decodingErrorOf([] { fromJson<Session>(GetParam().json); });
    // Kind, path and text are checked separately, so a failure shows which part of the error is
    // off.
    EXPECT_EQ(e.kind(), GetParam().kind);
    EXPECT_EQ(e.pathText(), GetParam().path);
    EXPECT_EQ(e.debugDescription(), GetParam().debugDescription);
}

// Splices a tracks value into an otherwise valid session by joining adjacent string literals, so
// the argument must itself be a literal. The fault then lies in the tracks alone, and the decoder
// gets past id and name before reaching it.
#define SESSION_WITH(tracks)                                                                                           \
    R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","name":"S","created":0,"tracks":)" tracks "}"

// Paths join members with dots and put array positions, counted from zero, in brackets: a bad kind
// in the second track is tracks[1].kind. A missing key is named in the path although it does not
// exist, and a fault in the top-level value has an empty path. Null in a required member is
// valueNotFound, which differs from keyNotFound for an absent one.
INSTANTIATE_TEST_SUITE_P(
    Codec, CodecErrors,
    testing::Values(
        ErrorCase{"wrongTypeInNestedMember", SESSION_WITH(R"([{"name":"a","kind":"audio"},{"name":"b","kind":5}])"),
                  DecodingError::Kind::typeMismatch, "tracks[1].kind",
                  "Expected to decode String but found a number instead."},
        ErrorCase{"invalidRawValue", SESSION_WITH(R"([{"name":"a","kind":"video"}])"),
                  DecodingError::Kind::dataCorrupted, "tracks[0].kind",
                  "Cannot initialize TrackKind from invalid String value video"},
        ErrorCase{"missingKey",
                  SESSION_WITH(R"([{"name":"a","kind":"audio"},{"name":"b","kind":"aux"},{"kind":"aux"}])"),
                  DecodingError::Kind::keyNotFound, "tracks[2].name", "No value associated with key \"name\"."},
        ErrorCase{"nullRequired", SESSION_WITH(R"([{"name":null,"kind":"aux"}])"), DecodingError::Kind::valueNotFound,
                  "tracks[0].name", "Expected String value but found null instead."},
        ErrorCase{"twoCases", SESSION_WITH(R"([{"name":"a","kind":"aux","source":{"file":{"_0":"x"},"none":{}}}])"),
                  DecodingError::Kind::typeMismatch, "tracks[0].source", "Invalid number of keys found, expected one."},
        ErrorCase{"onlyUnknownCase", SESSION_WITH(R"([{"name":"a","kind":"aux","source":{"tape":{}}}])"),
                  DecodingError::Kind::typeMismatch, "tracks[0].source", "Invalid number of keys found, expected one."},
        ErrorCase{"payloadMissing", SESSION_WITH(R"([{"name":"a","kind":"aux","source":{"bus":{"index":1}}}])"),
                  DecodingError::Kind::keyNotFound, "tracks[0].source.bus.stereo",
                  "No value associated with key \"stereo\"."},
        ErrorCase{"arrayExpected", SESSION_WITH(R"({"name":"a"})"), DecodingError::Kind::typeMismatch, "tracks",
                  "Expected to decode Array<Any> but found a dictionary instead."},
        ErrorCase{"badUuid", R"({"id":"not-a-uuid","name":"S","created":0})", DecodingError::Kind::dataCorrupted, "id",
                  "Attempted to decode UUID from invalid UUID string."},
        ErrorCase{"badBase64",
                  R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","name":"S","created":0,"thumbnail":"@@"})",
                  DecodingError::Kind::dataCorrupted, "thumbnail", "Encountered Data is not valid Base64."},
        ErrorCase{"mapValueWrongType",
                  R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","name":"S","created":0,"counters":{"a":1,"b":"2"}})",
                  DecodingError::Kind::typeMismatch, "counters.b",
                  "Expected to decode Int32 but found a string instead."},
        ErrorCase{"topLevelNotAnObject", "[1]", DecodingError::Kind::typeMismatch, "",
                  "Expected to decode Dictionary<String, Any> but found an array instead."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Codec, DecodingErrorCarriesThePlatformSentenceAndADescription)
{
    // The track has a name but no kind, so decoding passes the name and stops at tracks[0].kind.
    DecodingError e = decodingErrorOf([] { fromJson<Session>(SESSION_WITH(R"([{"name":"b"}])")); });
    EXPECT_EQ(e.message(), "The data couldn\u2019t be read because it is missing.");
    // Compares characters, not pointers: what() must give the same sentence as message().
    EXPECT_STREQ(e.what(), e.message().c_str());
    // The description joins kind, path and debug text into one line, while message() holds only
    // the sentence for the user.
    EXPECT_EQ(e.description(), "keyNotFound at tracks[0].kind: No value associated with key \"kind\".");
}

// --- Scalars ---------------------------------------------------------------------------

TEST(Codec, IntegersAreRangeChecked)
{
    // Fits, including an integral real (as the platform reads 3.0 into an Int).
    EXPECT_EQ(decode<std::int8_t>(Value(-128)), -128);
    EXPECT_EQ(decode<std::uint8_t>(Value(255)), 255);
    EXPECT_EQ(decode<int>(Value(3.0)), 3);
    // A double holds 4294967295 exactly, so the upper limit of 32 unsigned bits is accepted even
    // when it arrives as a real.
    EXPECT_EQ(decode<std::uint32_t>(Value(4294967295.0)), 4294967295u);
    EXPECT_EQ(decode<std::int64_t>(Value(std::numeric_limits<std::int64_t>::min())),
              std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(decode<std::int64_t>(Value(std::numeric_limits<std::int64_t>::max())),
              std::numeric_limits<std::int64_t>::max());
    // The maximum and its neighbour both round to 2^63 as doubles, so a detour through double
    // would lose them; integers must be passed on as integers.
    EXPECT_EQ(decode<std::int64_t>(Value(std::numeric_limits<std::int64_t>::max() - 1)),
              std::numeric_limits<std::int64_t>::max() - 1);
    EXPECT_EQ(decode<std::int32_t>(Value(std::int64_t{2147483647})), 2147483647);
    EXPECT_EQ(decode<std::uint64_t>(Value(7)), 7u);
    EXPECT_EQ(decode<std::int16_t>(Value(-2.0f)), -2);

    // Pairs a decode call with the kind of error it must raise.
    struct Case {
        std::function<void()> action;
        DecodingError::Kind kind;
    };
    using K = DecodingError::Kind;
    // Numbers that do not fit, have a fraction or are NaN are dataCorrupted; text and booleans are
    // typeMismatch, even "3"; null is valueNotFound. The real 9223372036854775808.0 is 2^63, one
    // above the largest int64, so a range check against that maximum rounded to double must
    // exclude the bound itself.
    std::vector<Case> failures{
        {[] { decode<std::int8_t>(Value(300)); }, K::dataCorrupted},
        {[] { decode<std::int8_t>(Value(-129)); }, K::dataCorrupted},
        {[] { decode<std::uint32_t>(Value(-1)); }, K::dataCorrupted},
        {[] { decode<std::uint32_t>(Value(4294967296)); }, K::dataCorrupted},
        {[] { decode<std::int32_t>(Value(std::int64_t{2147483648})); }, K::dataCorrupted},
        {[] { decode<std::int32_t>(Value(std::int64_t{-2147483649})); }, K::dataCorrupted},
        {[] { decode<int>(Value(3.5)); }, K::dataCorrupted},
        {[] { decode<std::int64_t>(Value(9223372036854775808.0)); }, K::dataCorrupted},
        {[] { decode<std::uint64_t>(Value(-1)); }, K::dataCorrupted},
        {[] { decode<int>(Value(std::nan(""))); }, K::dataCorrupted},
        {[] { decode<int>(Value("3")); }, K::typeMismatch},
        {[] { decode<int>(Value(true)); }, K::typeMismatch},
        {[] { decode<int>(Value()); }, K::valueNotFound},
    };
    for (std::size_t i = 0; i < failures.size(); ++i) {
        // The cases have no names, so the index tells which one failed.
        EXPECT_EQ(decodingErrorOf(failures[i].action).kind(), failures[i].kind) << "case " << i;
    }
}

TEST(Codec, RealsBoolsStringsReadOnlyTheirKinds)
{
    // An integer is accepted where a real is wanted, but the checks below show that text is not.
    EXPECT_EQ(decode<double>(Value(2)), 2.0);
    EXPECT_EQ(decode<double>(Value(0.5f)), 0.5);
    // The double 0.1 is rounded to the nearest float; losing precision is accepted.
    EXPECT_EQ(decode<float>(Value(0.1)), 0.1f);
    // 1e300 is far above the largest float, about 3.4e38, and is refused instead of turning into
    // infinity.
    EXPECT_EQ(decodingErrorOf([] { decode<float>(Value(1e300)); }).kind(), DecodingError::Kind::dataCorrupted);
    EXPECT_EQ(decodingErrorOf([] { decode<double>(Value("1")); }).kind(), DecodingError::Kind::typeMismatch);
    EXPECT_EQ(decode<bool>(Value(true)), true);
    // Numbers do not stand in for booleans: 1 is refused just as true is refused for an int.
    EXPECT_EQ(decodingErrorOf([] { decode<bool>(Value(1)); }).kind(), DecodingError::Kind::typeMismatch);
    EXPECT_EQ(decode<std::string>(Value("x")), "x");
    EXPECT_EQ(decodingErrorOf([] { decode<std::string>(Value(1)); }).kind(), DecodingError::Kind::typeMismatch);
}

TEST(Codec, Unsigned64BeyondInt64CannotBeEncoded)
{
    // Integers are stored as signed 64-bit values, so 2^63 - 1 is the largest unsigned value that
    // fits; 2^63 on the next line must throw instead of wrapping to a negative number.
    EXPECT_EQ(encode(std::uint64_t{9223372036854775807u}), Value(std::numeric_limits<std::int64_t>::max()));
    EXPECT_THROW(encode(std::uint64_t{9223372036854775808u}), EncodingError);
}

TEST(Codec, UuidIsUpperCaseTextAndReadsEitherCase)
{
    QUuid id("{e621e1f8-c36c-495a-93fc-0c247a3e6e5f}");
    // The braces that QUuid uses in its own text are left off and the letters are raised to upper
    // case.
    EXPECT_EQ(encode(id), Value("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
    EXPECT_EQ(decode<QUuid>(Value("e621e1f8-c36c-495a-93fc-0c247a3e6e5f")), id);
    EXPECT_EQ(decode<QUuid>(Value("E621E1F8-C36C-495A-93FC-0C247A3E6E5F")), id);
    // Only the hyphenated form without braces is accepted. The list includes a braced text, one
    // without hyphens, and one ending in G, which is no hexadecimal digit.
    for (const char* bad : {"{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}", "E621E1F8C36C495A93FC0C247A3E6E5F",
                            "E621E1F8-C36C-495A-93FC-0C247A3E6E5G", ""}) {
        EXPECT_EQ(decodingErrorOf([&] { decode<QUuid>(Value(bad)); }).kind(), DecodingError::Kind::dataCorrupted)
            << bad;
    }
}

TEST(Codec, DataAndDateReadFromEitherFormsRepresentation)
{
    // Data: property-list data, or Base64 text from JSON
    EXPECT_EQ(decode<sk::Data>(Value(sk::Data{1, 2})), (sk::Data{1, 2}));
    // Four characters with one padding sign carry two bytes, here 1 and 2.
    EXPECT_EQ(decode<sk::Data>(Value("AQI=")), (sk::Data{1, 2}));
    EXPECT_EQ(decode<sk::Data>(Value("")), sk::Data{});
    // Decoding is strict: missing padding, padding in the middle, a space and a trailing newline
    // are each refused instead of being skipped.
    for (const char* bad : {"AQI", "AQ==AQ==", "A QI=", "AQI=\n"}) {
        EXPECT_EQ(decodingErrorOf([&] { decode<sk::Data>(Value(bad)); }).kind(), DecodingError::Kind::dataCorrupted);
    }
    // Date: a property-list date, or seconds since 2001 from JSON
    EXPECT_EQ(decode<sk::Date>(Value(sk::Date{1.5})), sk::Date{1.5});
    // Whole numbers are accepted as dates, and negative ones lie before the reference date.
    EXPECT_EQ(decode<sk::Date>(Value(-3)), sk::Date{-3});
    EXPECT_EQ(decode<sk::Date>(Value(725857445.25)), sk::Date{725857445.25});
}

TEST(Codec, ContainersAndOptionals)
{
    // "b" is listed before "a" so that the sorted output below cannot come from the order of
    // insertion.
    std::unordered_map<std::string, std::vector<std::optional<int>>> map{{"b", {1, std::nullopt}}, {"a", {}}};
    Value value = encode(map);
    // unordered maps are written in key order; optionals inside arrays are nulls
    EXPECT_EQ(writeJson(value), R"({"a":[],"b":[1,null]})");
    EXPECT_EQ((decode<std::unordered_map<std::string, std::vector<std::optional<int>>>>(value)), map);
    EXPECT_EQ(decode<std::optional<int>>(Value()), std::nullopt);
    // An absent optional on its own encodes to null; it is ObjectEncoder that leaves such a member
    // out of an object.
    EXPECT_EQ(encode(std::optional<int>()), Value());
}

TEST(Codec, ObjectEncoderTakesTextLiteralsAndLeavesOutAbsentOptionals)
{
    // Setting "a" again replaces its value but keeps its first position, so the output starts with
    // "again". The optional holding 0 is written, because presence decides and not the value.
    Value value = ObjectEncoder()
                      .set("a", "text")
                      .set("b", std::optional<int>())
                      .set("c", std::optional<int>(0))
                      .set("a", std::string("again"))
                      .finish();
    EXPECT_EQ(writeJson(value), R"({"a":"again","c":0})");
}

TEST(Codec, PlainEnumRawValues)
{
    EXPECT_EQ(rawValue(TrackKind::midi), "midi");
    EXPECT_EQ(fromRawValue<TrackKind>("aux"), TrackKind::aux);
    // Raw values are matched with their exact case, and an unknown one gives nullopt here, whereas
    // decoding it throws.
    EXPECT_EQ(fromRawValue<TrackKind>("AUX"), std::nullopt);
    EXPECT_EQ(encode(TrackKind::aux), Value("aux"));
}

} // namespace
