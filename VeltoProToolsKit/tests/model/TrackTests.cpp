/*
 * Covers a track from three sides: reading it from a PTSL record, comparing it as a value, and
 * storing it as JSON or a property list. The PTSL reader never fails in these cases and replaces
 * what it cannot use by defaults, while the stored form rejects a key of the wrong kind, apart
 * from the id. Each track built without an id gets a fresh one, and the id takes part in equality,
 * so tests that compare tracks have to control it.
 */
#include <VeltoProToolsKit/model/Track.h>

#include <SystemKit/logging/Logger.h>

#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace {

using ptk::Track;
using ptk::TrackFormat;
using ptk::TrackType;
using ptk::testing::fixture;
using ptk::testing::readFixture;
using ptk::testing::record;
using sk::coding::DecodingError;
using sk::coding::Object;
using sk::coding::Value;

// The whole log line is compared, so this text must match the logged message to the letter. The
// empty quotes stand where the type text would be.
const char* const unrecognisedEmptyType = "TrackType: unrecognized PTSL track type '' — defaulting to Audio";

std::vector<Track> tracksOfReply(const std::string& body)
{
    // The body must be an object with a "track_list" array whose entries are all objects, because
    // the lookups are dereferenced directly. The tracks keep the order of the reply, which the
    // tests rely on when indexing.
    const Value reply = sk::coding::readJson(body);
    std::vector<Track> tracks;
    for (const Value& entry : *reply.as<Object>()->find("track_list")->as<sk::coding::Array>()) {
        tracks.push_back(Track::fromPTSL(*entry.as<Object>()));
    }
    return tracks;
}

// --- PTSL form ------------------------------------------------------------------------

TEST(TrackFromPTSL, ReadsAGetTrackListReplyInEverySpelling)
{
    // GIVEN a reply mixing the older, the 2025.06 and the bare spellings
    sk::log::ScopedCapture capture;
    const std::vector<Track> tracks = tracksOfReply(readFixture("track-list-reply.json"));
    ASSERT_EQ(tracks.size(), 3u);

    const Track& kick = tracks[0];
    EXPECT_EQ(kick.name, "Kick In");
    EXPECT_EQ(kick.type, TrackType::audio);
    EXPECT_EQ(kick.format, TrackFormat::mono);
    EXPECT_EQ(kick.parent, "Drums");
    // The top byte is the opacity. Here it is FF, fully opaque, while the folder below keeps an
    // opacity of 80.
    EXPECT_EQ(kick.color, 0xFFFF8800u);
    EXPECT_TRUE(kick.isOnline);
    EXPECT_FALSE(kick.isHidden);
    EXPECT_FALSE(kick.isInactive);
    EXPECT_FALSE(kick.isOpen);

    const Track& folder = tracks[1];
    EXPECT_EQ(folder.name, "Drums");
    EXPECT_EQ(folder.type, TrackType::routingFolder);
    EXPECT_EQ(folder.format, TrackFormat::other);
    EXPECT_EQ(folder.parent, "");
    EXPECT_EQ(folder.color, 0x80FF8800u);
    EXPECT_TRUE(folder.isHidden);
    EXPECT_TRUE(folder.isInactive);
    EXPECT_TRUE(folder.isOpen);

    // THEN a record without attributes takes their defaults
    const Track& picture = tracks[2];
    EXPECT_EQ(picture.type, TrackType::video);
    EXPECT_EQ(picture.format, TrackFormat::stereo);
    EXPECT_EQ(picture.color, 0xFF000012u);
    EXPECT_FALSE(picture.isOnline);
    EXPECT_FALSE(picture.isHidden);
    EXPECT_FALSE(picture.isInactive);
    EXPECT_TRUE(picture.isOpen);

    // AND what the system adds itself is left at its default, whatever the record held
    for (const Track& track : tracks) {
        // These fields are not filled from a PTSL record, so they must be set after reading.
        EXPECT_EQ(track.category, "");
        EXPECT_EQ(track.input, "");
        EXPECT_EQ(track.output, "");
        EXPECT_TRUE(track.isExportable);
        EXPECT_FALSE(track.id.isNull());
    }
    // Ids are made on reading and not taken from the reply, so each track in one reply has its
    // own.
    EXPECT_NE(tracks[0].id, tracks[1].id);
    // An unrecognised type would have logged a line, so an empty capture shows that each spelling
    // was matched and none merely fell back to audio.
    EXPECT_TRUE(capture.lines().empty());
}

TEST(TrackFromPTSL, TwoReadingsOfAnUnchangedSessionAreNotEqual)
{
    const std::string body = readFixture("track-list-reply.json");
    const std::vector<Track> first = tracksOfReply(body);
    const std::vector<Track> second = tracksOfReply(body);
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_NE(first[i], second[i]);
        // Only the id tells them apart.
        Track same = second[i];
        // Taking over the id removes the one field that is created anew by each reading. To detect
        // real changes between two readings, ids must be aligned like this first.
        same.id = first[i].id;
        EXPECT_EQ(same, first[i]);
    }
}

TEST(TrackFromPTSL, AMissingOrMistypedTypeIsAudioAndLogsAnEmptyType)
{
    for (const char* json : {R"({"name": "A"})", R"({"name": "A", "type": 2})", R"({"name": "A", "type": null})",
                             R"({"name": "A", "type": ["TT_Audio"]})"}) {
        // A new capture for each case holds only that case's line, so the comparison also shows
        // that the message is logged once.
        sk::log::ScopedCapture capture;
        EXPECT_EQ(Track::fromPTSL(record(json)).type, TrackType::audio) << json;
        EXPECT_EQ(capture.lines(), std::vector<std::string>{unrecognisedEmptyType}) << json;
    }
}

TEST(TrackFromPTSL, AnEmptyRecordGivesEveryDefault)
{
    sk::log::ScopedCapture capture;
    // The two flags that default to true are isExportable and isOpen; the others start as false.
    // Colour falls back to opaque black.
    const Track track = Track::fromPTSL(Object());
    EXPECT_EQ(track.name, "");
    EXPECT_EQ(track.type, TrackType::audio);
    EXPECT_EQ(track.format, TrackFormat::unknown);
    EXPECT_EQ(track.parent, "");
    EXPECT_EQ(track.color, 0xFF000000u);
    EXPECT_TRUE(track.isExportable);
    EXPECT_FALSE(track.isOnline);
    EXPECT_FALSE(track.isHidden);
    EXPECT_FALSE(track.isInactive);
    EXPECT_TRUE(track.isOpen);
}

TEST(TrackFromPTSL, KeysOfAnotherTypeCountAsMissing)
{
    sk::log::ScopedCapture capture;
    // 16746496 is 0xFF8800, a valid colour as a number, yet it is ignored because only a text is
    // read. The type is valid here, so the other keys are tested on their own.
    const Track track = Track::fromPTSL(
        record(R"({"name": 7, "type": "TT_Aux", "format": 1, "parent_folder_name": true, "color": 16746496})"));
    EXPECT_EQ(track.name, "");
    EXPECT_EQ(track.format, TrackFormat::unknown);
    EXPECT_EQ(track.parent, "");
    EXPECT_EQ(track.color, 0xFF000000u);

    // "track_attributes" that is not a record is missing as a whole.
    const Track listed = Track::fromPTSL(record(R"({"type": "TT_Aux", "track_attributes": [{"is_open": false}]})"));
    EXPECT_TRUE(listed.isOpen);
    EXPECT_FALSE(listed.isOnline);
}

TEST(TrackFromPTSL, ReadsEachAttributeOnlyFromItsOwnKind)
{
    // Hidden and inactive come from state texts, online and open from JSON flags, and neither kind
    // is converted into the other. The text "false" therefore leaves isOpen true, and the number 1
    // leaves isOnline false.
    const struct {
        const char* attributes;
        bool isOnline, isHidden, isInactive, isOpen;
    } cases[] = {
        {R"({})", false, false, false, true},
        {R"({"is_hidden": "TAState_SetImplicitly"})", false, true, false, true},
        {R"({"is_hidden": "TAState_SetExplicitly", "is_inactive": "TAState_SetExplicitly"})", false, true, true, true},
        {R"({"is_hidden": "TAState_None", "is_inactive": "TAState_None"})", false, false, false, true},
        // a flag where a state text belongs, and a lower-case "set", read as not set
        {R"({"is_hidden": true, "is_inactive": "TAState_set"})", false, false, false, true},
        {R"({"is_online": true, "is_open": false})", true, false, false, false},
        // a text where a flag belongs takes the default
        {R"({"is_online": "true", "is_open": "false"})", false, false, false, true},
        {R"({"is_online": 1, "is_open": 0})", false, false, false, true},
    };
    for (const auto& c : cases) {
        const std::string json = std::string(R"({"type": "TT_Audio", "track_attributes": )") + c.attributes + "}";
        const Track track = Track::fromPTSL(record(json));
        EXPECT_EQ(track.isOnline, c.isOnline) << c.attributes;
        EXPECT_EQ(track.isHidden, c.isHidden) << c.attributes;
        EXPECT_EQ(track.isInactive, c.isInactive) << c.attributes;
        EXPECT_EQ(track.isOpen, c.isOpen) << c.attributes;
    }
}

TEST(TrackColorFromPTSL, ReadsRGBAsOpaqueAndARGBAsItIs)
{
    // One leading "#" is dropped, then the rest is read as a hexadecimal number. Up to six
    // characters are made opaque: "#12" gives 0x12 with FF on top, 0xFF000012. From seven
    // characters on the number stands as it is, so "+FF8800" gets an opacity of 0. Text that is no
    // such number, or that exceeds 32 bits, gives opaque black.
    const struct {
        std::optional<std::string_view> text;
        std::uint32_t expected;
    } cases[] =
        {
            {std::nullopt, 0xFF000000}, {"", 0xFF000000},          {"#FF8800", 0xFFFF8800},
            {"FF8800", 0xFFFF8800},     {"#ff8800", 0xFFFF8800},   {"80FF8800", 0x80FF8800},
            {"#80FF8800", 0x80FF8800},  {"#00FF8800", 0x00FF8800}, {"#12", 0xFF000012},
            {"0", 0xFF000000},          {"#FF88001", 0x0FF88001}, // seven characters: the number as it is
            {"#0FF880011", 0xFF880011},                           // nine characters, eight significant digits
            {"+FF8800", 0x00FF8800},                              // the sign counts toward the seven
            {"#+12", 0xFF000012},       {"#", 0xFF000000},         {"##FF8800", 0xFF000000},
            {"#FF88GG", 0xFF000000},    {"#FF 8800", 0xFF000000},  {" FF8800", 0xFF000000},
            {"-12", 0xFF000000},        {"+", 0xFF000000},         {"0x12", 0xFF000000},
            {"#123456789", 0xFF000000}, // nine significant digits
            {"#FFFFFFFFF", 0xFF000000},
        };
    for (const auto& c : cases) {
        EXPECT_EQ(Track::colorFromPTSL(c.text), c.expected) << (c.text ? std::string(*c.text) : "(none)");
    }
}

// --- Values -------------------------------------------------------------------------

Track sampleTrack()
{
    // Each field is given a value other than its default, so a field lost in coding or ignored in
    // comparison shows up in the tests that use this track.
    Track track{.name = "Lead Vox",
                .type = TrackType::aux,
                .format = TrackFormat::stereo,
                .category = "Vocals",
                .input = "In 1-2",
                .parent = "Vox",
                .output = "Vox Bus",
                .color = 0x80FF8800,
                .isExportable = false,
                .isOnline = true,
                .isHidden = true,
                .isInactive = true,
                .isOpen = false};
    // A fixed id makes two calls return equal tracks and lets the stored text be compared
    // literally.
    track.id = QUuid("{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
    return track;
}

TEST(Track, ComparesEveryFieldAndTextsByCanonicalEquivalence)
{
    const Track track = sampleTrack();
    // One change for each of the fourteen fields, in declaration order of the initializer after
    // the id. A new field in Track needs an entry here, or its part in equality goes unchecked.
    // The colour entry alters only the opacity, from 80 to FF.
    const std::function<void(Track&)> changes[] = {
        [](Track& t) { t.id = QUuid::createUuid(); },
        [](Track& t) { t.name = "Lead Vox 2"; },
        [](Track& t) { t.type = TrackType::audio; },
        [](Track& t) { t.format = TrackFormat::mono; },
        [](Track& t) { t.category = ""; },
        [](Track& t) { t.input = "In 3"; },
        [](Track& t) { t.parent = ""; },
        [](Track& t) { t.output = "Main"; },
        [](Track& t) { t.color = 0xFFFF8800; },
        [](Track& t) { t.isExportable = true; },
        [](Track& t) { t.isOnline = false; },
        [](Track& t) { t.isHidden = false; },
        [](Track& t) { t.isInactive = false; },
        [](Track& t) { t.isOpen = true; },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        Track changed = track;
        changes[i](changed);
        // The index printed on failure counts from 0, so 0 is the id and 13 is isOpen.
        EXPECT_NE(changed, track) << "field " << i;
    }

    // "é" precomposed and decomposed are one name
    Track composed = track;
    composed.name = "Caf\u00e9";
    Track decomposed = track;
    decomposed.name = "Cafe\u0301";
    EXPECT_EQ(composed, decomposed);
    // Equal values must have equal hashes, or the set below could keep both spellings as separate
    // entries.
    EXPECT_EQ(std::hash<Track>()(composed), std::hash<Track>()(decomposed));
    std::unordered_set<Track> set{composed, decomposed, sampleTrack()};
    // The two spellings collapse into one entry, and the sample track with its different name is
    // the second.
    EXPECT_EQ(set.size(), 2u);
}

TEST(Track, ANewValueGetsAFreshIdAndADerivedCopyTakesTheOriginalsBack)
{
    const Track original{.name = "Bass"};
    // Naming only some fields in the initializer leaves the id to its default, which is a new one,
    // so copying fields by hand loses the identity of the track.
    Track derived{.name = original.name, .output = "Bass Bus"};
    EXPECT_NE(derived.id, original.id);
    // The id has to be copied back explicitly for the derived track to count as the same one.
    derived.id = original.id;
    EXPECT_EQ(derived.id, original.id);
    EXPECT_NE(derived, original); // the output still differs
}

// --- Stored form ----------------------------------------------------------------------

TEST(TrackStored, WritesAllFourteenKeysWithNumbersForTheEnumerations)
{
    // Type 3 is aux and format 2 is stereo. The colour is written as an unsigned decimal:
    // 0x80FF8800 is 2147483648 + 16746496 = 2164230144. The id appears in upper case without the
    // braces used to construct it.
    EXPECT_EQ(sk::coding::toJson(sampleTrack()),
              R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"Lead Vox","type":3,"format":2,)"
              R"("category":"Vocals","input":"In 1-2","parent":"Vox","output":"Vox Bus","color":2164230144,)"
              R"("isExportable":false,"isOnline":true,"isHidden":true,"isInactive":true,"isOpen":false})");
}

TEST(TrackStored, RoundTripsThroughJSONAndPropertyLists)
{
    // This track keeps its generated id. Since equality includes the id, the round trip succeeds
    // only if the id is stored and read back too.
    Track defaults{.name = "Caf\u00e9 \U0001F3B8 \u65e5\u672c"};
    Track white = sampleTrack();
    // 0xFFFFFFFF is the largest 32-bit value and does not fit a signed 32-bit number, so it shows
    // that the colour stays unsigned in both formats.
    white.color = 0xFFFFFFFF;
    white.type = TrackType::compLane;
    white.format = TrackFormat::other;
    for (const Track& track : {sampleTrack(), defaults, white}) {
        EXPECT_EQ(sk::coding::fromJson<Track>(sk::coding::toJson(track)), track);
        EXPECT_EQ(sk::coding::fromPlist<Track>(sk::coding::toPlist(track)), track);
    }
}

TEST(TrackStored, AnObjectWithOnlyANameTakesEveryDefault)
{
    // Only the name is given, so the remaining values come from the same defaults that the PTSL
    // reader uses for an empty record.
    const Track track = sk::coding::fromJson<Track>(R"({"name": "Lead Vox"})");
    EXPECT_EQ(track.name, "Lead Vox");
    EXPECT_EQ(track.type, TrackType::audio);
    EXPECT_EQ(track.format, TrackFormat::unknown);
    EXPECT_EQ(track.color, 0xFF000000u);
    EXPECT_EQ(track.category, "");
    EXPECT_EQ(track.input, "");
    EXPECT_EQ(track.parent, "");
    EXPECT_EQ(track.output, "");
    EXPECT_TRUE(track.isExportable);
    EXPECT_FALSE(track.isOnline);
    EXPECT_FALSE(track.isHidden);
    EXPECT_FALSE(track.isInactive);
    EXPECT_TRUE(track.isOpen);
    EXPECT_FALSE(track.id.isNull());
    // Without a stored id, each decoding creates another one. Reading the same text twice thus
    // gives two different tracks.
    EXPECT_NE(sk::coding::fromJson<Track>(R"({"name": "Lead Vox"})").id, track.id);
}

TEST(TrackStored, ReadsWhatEarlierVersionsStored)
{
    // GIVEN the same three tracks as JSON and as a property list, with fewer keys, nulls,
    // a type number from a newer version and an id that is no UUID
    const std::string json = readFixture("tracks-stored-earlier.json");
    const std::string plist = readFixture("tracks-stored-earlier.plist");
    // The span only refers to the bytes of plist, which must outlive the decoding in the loop
    // below.
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(plist.data()), plist.size());
    // Both decoded lists go through the same checks, so the two formats have to agree on every
    // field tested here.
    for (const std::vector<Track>& tracks :
         {sk::coding::fromJson<std::vector<Track>>(json), sk::coding::fromPlist<std::vector<Track>>(bytes)}) {
        ASSERT_EQ(tracks.size(), 3u);
        EXPECT_EQ(tracks[0].name, "Lead Vox");
        EXPECT_EQ(tracks[0].type, TrackType::audio);

        const Track& bass = tracks[1];
        // A valid stored id is kept, so the track remains the same one across saving and loading.
        EXPECT_EQ(bass.id, QUuid("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"));
        EXPECT_EQ(bass.format, TrackFormat::mono);
        EXPECT_EQ(bass.category, "Bass");
        EXPECT_EQ(bass.input, "In 3");
        EXPECT_EQ(bass.output, "Bass Bus");
        EXPECT_EQ(bass.color, 0x80FF8800u);
        EXPECT_FALSE(bass.isExportable);
        EXPECT_TRUE(bass.isOpen);

        const Track& strings = tracks[2];
        EXPECT_EQ(strings.name, "Strings");
        EXPECT_EQ(strings.type, TrackType::audio);
        EXPECT_EQ(strings.format, TrackFormat::unknown);
        EXPECT_EQ(strings.color, 0xFF000000u);
        EXPECT_TRUE(strings.isOpen);
        // Whatever was stored, a decoded track ends up with an id that is not null, so it can
        // serve as an identity.
        EXPECT_FALSE(strings.id.isNull());
    }
}

TEST(TrackStored, AnUnreadableIdIsReplacedNotFatal)
{
    // Each text is a raw JSON value: a number, a text that is no UUID, an object and an empty
    // text. The id is the lenient key; the others fail the whole track when mistyped, as the next
    // test shows.
    for (const char* id : {R"(17)", R"("not-a-uuid")", R"({"uuid": "x"})", R"("")"}) {
        const Track track = sk::coding::fromJson<Track>(std::string(R"({"name": "Keys", "id": )") + id + "}");
        EXPECT_EQ(track.name, "Keys") << id;
        EXPECT_FALSE(track.id.isNull()) << id;
    }
}

TEST(TrackStored, AKeyOfTheWrongKindFailsTheTrackNamingTheKey)
{
    // Values just outside the range are refused and not wrapped: 256 does not fit the type, and
    // 4294967296 is one more than the largest 32-bit colour. Flags are not converted either, so 1
    // is no substitute for true.
    const struct {
        const char* json;
        const char* key;
    } cases[] = {
        {R"({"name": 5})", "name"},
        {R"({"name": "A", "type": "TT_Audio"})", "type"},
        {R"({"name": "A", "type": -1})", "type"},
        {R"({"name": "A", "type": 256})", "type"},
        {R"({"name": "A", "format": 9})", "format"},
        {R"({"name": "A", "format": "1"})", "format"},
        {R"({"name": "A", "color": "#FF8800"})", "color"},
        {R"({"name": "A", "color": -1})", "color"},
        {R"({"name": "A", "color": 4294967296})", "color"},
        {R"({"name": "A", "isOpen": "yes"})", "isOpen"},
        {R"({"name": "A", "isExportable": 1})", "isExportable"},
        {R"({"name": "A", "category": ["x"]})", "category"},
    };
    for (const auto& c : cases) {
        try {
            (void)sk::coding::fromJson<Track>(c.json);
            ADD_FAILURE() << c.json << " was read";
        } catch (const DecodingError& error) {
            // The error must name the key at fault, so that a caller can tell which part of the
            // stored track could not be read.
            EXPECT_EQ(error.pathText(), c.key) << c.json;
        }
    }
}

TEST(TrackStored, ATrackThatIsNoObjectFails)
{
    // Defaults fill in missing keys only inside an object; a bare text or a null in place of the
    // track is an error.
    EXPECT_THROW(sk::coding::decode<Track>(Value("Lead Vox")), DecodingError);
    EXPECT_THROW(sk::coding::decode<Track>(Value()), DecodingError);
}

} // namespace
