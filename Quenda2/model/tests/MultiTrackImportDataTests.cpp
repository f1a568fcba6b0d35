/*
 * Covers the storage and comparison of MultiTrackImportData, and the decision whether an import
 * strips silence. The tests start from everything(), then write and read it or change one field at
 * a time. The tracks are Instruments, which get new ids on reading, so round trips either leave
 * the tracks out or restore their ids before comparing. Maps are written as sorted lists of pairs,
 * yet compare without regard to order.
 */
#include <Quenda2/model/MultiTrackImportData.h>

#include "tests/support/FixtureSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace quenda;
using Data = MultiTrackImportData;

Instrument categoryInstrument(std::string category)
{
    Instrument instrument;
    // The name is built before category is moved from; in the opposite order it would be made from
    // a moved-from string. For Drums the result is named Drums 1 and has the type Drums.
    instrument.name = category + " 1";
    instrument.type = std::move(category);
    return instrument;
}

// Every field set to something other than its default.
Data everything()
{
    // The comparison table indexes into these containers without checking their size, so tracks,
    // templateRows and categoryOrder need at least two entries and stereoPairs at least one.
    Data data;
    data.path = "/Audio";
    data.fileName = "Band";
    data.name = "Band Import";
    data.tracks = {categoryInstrument("Drums"), categoryInstrument("Bass")};
    data.routing = true;
    data.moveTracks = true;
    data.importAudioMode = ImportAudioMode::addWithoutCopying;
    data.clipRenaming = ClipRenaming::fromFileName;
    data.trackHeight = TrackHeight::small;
    data.importAt = ImportationType::marker;
    data.spotLocation = "00:00:10:00";
    data.placeTracks = PlaceTracksType::inRoutingFolder;
    data.anchorTrackName = "Click";
    // Drums carries its own settings and Vox the defaults, so the map holds both kinds of entry.
    // The comparison table later changes one value of the Vox entry.
    data.stripSilenceParams = {{"Drums", {-45.5f, 0.2, 5, 10}}, {"Vox", {}}};
    data.normalizeCeilingDBFS = -0.3f;
    data.normalizeMode = NormalizeMode::rms;
    data.normalizeInputMode = NormalizeInputMode::mono;
    data.importMode = ImportMode::trackPreset;
    data.templatePath = "/Templates/Band.ptxt";
    data.colourStyle = ColourStyle::none;
    data.trackPresetsFolder = "/Presets";
    data.templateTrackByCategory = {{"Drums", "KICK"}, {"Bass", "BASS"}};
    // The second row has no folder, so storage is tried with the optional both present and absent.
    data.templateRows = {{"KICK", "DRUMS"}, {"BASS", std::nullopt}};
    data.importsTemplateTracks = true;
    data.sessionTempoBPM = 97.25;
    data.sessionMeter = SessionMeter{7, 8};
    data.tracksToDelete = {"Old"};
    data.stereoPairs = {{"OH", "OH L", "OH R", true}};
    data.categoryOrder = {"Drums", "Bass"};
    return data;
}

Data withTrackIdsOf(Data read, const Data& original)
{
    // Ids are matched by position, and the loop ends with the shorter list. If reading lost or
    // added a track, nothing is indexed out of range and the comparison that follows still fails
    // on the different lengths.
    for (std::size_t i = 0; i < read.tracks.size() && i < original.tracks.size(); ++i) {
        read.tracks[i].id = original.tracks[i].id;
    }
    return read;
}

TEST(MultiTrackImportData, ReadsAndWritesItsStoredAndOlderForms)
{
    quenda::testsupport::checkStoredForms<Data>("MultiTrackImportData-stored.json");
}

TEST(MultiTrackImportData, AnEmptyObjectReadsAsTheDefaultValue)
{
    const Data read = sk::coding::fromJson<Data>("{}");
    EXPECT_EQ(read, Data{});
    EXPECT_EQ(read.importAudioMode, ImportAudioMode::copy); // not the first case
    EXPECT_EQ(read.importAt, ImportationType::sessionStart);
    EXPECT_EQ(read.placeTracks, PlaceTracksType::topOfSession);
    EXPECT_EQ(read.normalizeInputMode, NormalizeInputMode::multiInput);
    EXPECT_EQ(read.colourStyle, ColourStyle::colorPalette);
    EXPECT_TRUE(read.stripSilenceParams.empty() && read.templateTrackByCategory.empty());
}

TEST(MultiTrackImportData, AValueWithoutTracksSurvivesWritingAndReading)
{
    Data data = everything();
    // Each Instrument would come back with a new id and make the values unequal, so clearing the
    // tracks allows a direct comparison of all the other fields.
    data.tracks.clear();
    EXPECT_EQ(sk::coding::fromJson<Data>(sk::coding::toJson(data)), data);
    EXPECT_EQ(quenda::testsupport::roundTripPlist(data), data);
}

TEST(MultiTrackImportData, WithTracksOnlyTheInstrumentIdsChange)
{
    const Data data = everything();
    for (const Data& read :
         {sk::coding::fromJson<Data>(sk::coding::toJson(data)), quenda::testsupport::roundTripPlist(data)}) {
        // The first check shows that reading did change something, the second that the ids account
        // for all of it. Without the first, a reader that began to keep ids would go unnoticed.
        EXPECT_NE(read, data);
        EXPECT_EQ(withTrackIdsOf(read, data), data);
    }
}

TEST(MultiTrackImportData, WritesTheMapsOnlyAsSortedPairs)
{
    const sk::coding::Value written = sk::coding::encode(everything());
    const auto& object = *written.as<sk::coding::Object>();
    // None of these keys may appear in what is written; the maps travel as lists of pairs instead.
    for (const char* never : {"strip_silence_params", "template_track_by_category", "strip_silence_categories"}) {
        EXPECT_FALSE(object.contains(never)) << never;
    }
    // everything() lists Drums before Bass, but the pairs come out by category, Bass first. A
    // fixed order makes equal values give the same text, whatever order their maps were filled in.
    EXPECT_EQ(sk::coding::writeJson(*object.find("template_track_pairs")),
              R"([{"category":"Bass","track_name":"BASS"},{"category":"Drums","track_name":"KICK"}])");
}

TEST(MultiTrackImportData, ComparesAllTwentyNineFields)
{
    const Data base = everything();
    // One row for each of the twenty-nine fields. A row works only if it sets something other than
    // the value in everything(), so the two must be changed together, and a new field needs an
    // entry in both.
    const std::vector<std::pair<const char*, std::function<void(Data&)>>> changes{
        {"path", [](Data& d) { d.path = "/Other"; }},
        {"fileName", [](Data& d) { d.fileName = "Other"; }},
        {"name", [](Data& d) { d.name = "Other"; }},
        {"tracks", [](Data& d) { d.tracks[1].id = QUuid::createUuid(); }},
        {"routing", [](Data& d) { d.routing = false; }},
        {"moveTracks", [](Data& d) { d.moveTracks = false; }},
        {"importAudioMode", [](Data& d) { d.importAudioMode = ImportAudioMode::copy; }},
        {"clipRenaming", [](Data& d) { d.clipRenaming = ClipRenaming::none; }},
        {"trackHeight", [](Data& d) { d.trackHeight.reset(); }},
        {"importAt", [](Data& d) { d.importAt = ImportationType::spot; }},
        {"spotLocation", [](Data& d) { d.spotLocation.reset(); }},
        {"placeTracks", [](Data& d) { d.placeTracks = PlaceTracksType::belowATrack; }},
        {"anchorTrackName", [](Data& d) { d.anchorTrackName = "click"; }},
        {"stripSilenceParams", [](Data& d) { d.stripSilenceParams["Vox"].endPadMs = 1; }},
        {"normalizeCeilingDBFS", [](Data& d) { d.normalizeCeilingDBFS = -0.5f; }},
        {"normalizeMode", [](Data& d) { d.normalizeMode = NormalizeMode::peak; }},
        {"normalizeInputMode", [](Data& d) { d.normalizeInputMode = NormalizeInputMode::multiInput; }},
        {"importMode", [](Data& d) { d.importMode = ImportMode::routing; }},
        {"templatePath", [](Data& d) { d.templatePath = ""; }},
        {"colourStyle", [](Data& d) { d.colourStyle = ColourStyle::monochrome; }},
        {"trackPresetsFolder", [](Data& d) { d.trackPresetsFolder.reset(); }},
        {"templateTrackByCategory", [](Data& d) { d.templateTrackByCategory["Bass"] = "BASS 2"; }},
        {"templateRows", [](Data& d) { d.templateRows[1].folder = "LOW"; }},
        {"importsTemplateTracks", [](Data& d) { d.importsTemplateTracks = false; }},
        {"sessionTempoBPM", [](Data& d) { d.sessionTempoBPM = 97.5; }},
        {"sessionMeter",
         [](Data& d) {
             // Only the lower number changes, from 7/8 to 7/4, so comparing the beats alone would
             // not be enough.
             d.sessionMeter = SessionMeter{7, 4};
         }},
        {"tracksToDelete", [](Data& d) { d.tracksToDelete.push_back("Older"); }},
        {"stereoPairs", [](Data& d) { d.stereoPairs[0].hasClips = false; }},
        {"categoryOrder", [](Data& d) { std::swap(d.categoryOrder[0], d.categoryOrder[1]); }},
    };
    for (const auto& [field, change] : changes) {
        // Starting again from base in each row means that an earlier change cannot mask a field
        // that the comparison ignores.
        Data changed = base;
        EXPECT_EQ(changed, base) << field;
        change(changed);
        EXPECT_NE(changed, base) << field;
    }

    // maps compare entry by entry regardless of order, keys as Unicode text
    Data reordered = base;
    reordered.templateTrackByCategory = {{"Bass", "BASS"}, {"Drums", "KICK"}};
    EXPECT_EQ(reordered, base);
    Data composed = base;
    Data decomposed = base;
    // The two keys look the same but are composed and decomposed forms with different bytes, so
    // looking one map's key up by bytes in the other would find nothing.
    composed.templateTrackByCategory = {{"Caf\u00e9", "A"}};
    decomposed.templateTrackByCategory = {{"Cafe\u0301", "A"}};
    EXPECT_EQ(composed, decomposed);
    // numbers compare numerically
    Data zero = base;
    Data negativeZero = base;
    // Zero and negative zero have different bit patterns but are equal as numbers, so comparing
    // the raw bytes would tell these two apart.
    zero.sessionTempoBPM = 0.0;
    negativeZero.sessionTempoBPM = -0.0;
    EXPECT_EQ(zero, negativeZero);
}

TEST(MultiTrackImportData, StripsSilenceWhenATrackCategoryHasSettings)
{
    // The rows fit one rule applied to both sides: trim blanks and tabs, ignore capitals, then
    // drop one final s if there are more than three characters. Vocals with a blank and a tab
    // around it becomes vocal and matches vocal. Keyss becomes keys while keys becomes key, so
    // those two differ. Length counts visible characters, not code points: an a with two combining
    // accents and an s is four code points but two characters, and keeps its s.
    const struct {
        std::vector<std::string> keys;
        std::vector<std::string> categories;
        bool strips;
    } cases[] = {
        {{}, {"Vocals"}, false},
        {{"Vocals"}, {}, false},
        {{"Vocals"}, {"Vocals"}, true},
        {{" Vocals\t"}, {"vocal"}, true}, // capitals, blanks, tabs and a plural s
        {{"VOCAL"}, {"Vocals "}, true},
        {{"Vocals\n"}, {"vocal"}, false}, // line breaks are not trimmed
        {{"Bus"}, {"bu"}, false},         // three letters keep their s
        {{"Bus"}, {"bus"}, true},
        {{"Keyss"}, {"keyss"}, true},
        {{"Keyss"}, {"keys"}, false},                   // one s is dropped from each side
        {{"K\u00e9ys"}, {"ke\u0301y"}, true},           // canonically equal after the s is dropped
        {{"a\u0301\u0301s"}, {"a\u0301\u0301"}, false}, // two characters and an s: too short
        {{"Drums"}, {"Bass", "Keys", "drum"}, true},
        {{"Drums"}, {"Bass", "Keys"}, false},
    };
    for (const auto& c : cases) {
        Data data;
        for (const std::string& key : c.keys) {
            // Default settings are enough, as the presence of a matching key decides the result
            // and not the values stored under it.
            data.stripSilenceParams.emplace(key, StripSilenceParams{});
        }
        for (const std::string& category : c.categories) {
            data.tracks.push_back(categoryInstrument(category));
        }
        // The message shows just the first key and category, with a dash for an empty list. The
        // last two rows therefore both print Drums / Bass and are told apart by the expected
        // result.
        EXPECT_EQ(data.stripsSilence(), c.strips)
            << (c.keys.empty() ? "-" : c.keys[0]) << " / " << (c.categories.empty() ? "-" : c.categories[0]);
    }
}

} // namespace
