/*
 * Pins down how Instrument, InstrumentType and ImportSource compare, and how the first two survive
 * being stored. An Instrument takes a new random id each time it is read, so a value that has been
 * through JSON or a property list never equals its source directly; the tests first copy the
 * source's id over with withIdOf and then compare the rest. InstrumentType works the other way
 * round: its id alone decides equality, so its round trip is checked field by field.
 */
#include <Quenda2/model/Instrument.h>

#include "tests/support/FixtureSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <unordered_set>

namespace {

using quenda::FakeToMono;
using quenda::ImportSource;
using quenda::Instrument;
using quenda::InstrumentType;
using quenda::RouteOutput;
using quenda::RouteOutputType;
using quenda::TrackPan;

// Supplies the filled-in value that the storage and comparison tests start from. The designated
// initialisers must follow the order in which Instrument declares its members. The optional route
// and info have to stay set, because the comparison table dereferences both to change a single
// part of them.
Instrument guitar()
{
    return Instrument{
        .oldName = "Gtr_01",
        .name = "Gtr L",
        .colorArgb = 0xFFFF0000,
        .type = "Guitars",
        .instrumentType = "electric",
        .outputRoute = RouteOutput{"Guitars", RouteOutputType::bus, "Out 3-4"},
        .filePath = "/Audio/Gtr.wav",
        .originalFilePath = "/Source/Gtr.wav",
        .info = quenda::AudioInfo{30.5, 48000, 2, 24, "wav"},
        .fakeToMono = FakeToMono::hardPannedLeft,
        .hasF2m = true,
        .pan = TrackPan::hardLeft,
        .routeSet = true,
        .templateTrack = "GTR 1",
        .processed = true,
        .mayHaveBeenImported = true,
    };
}

// The value as read, with the id of `original` so that the other sixteen fields compare.
Instrument withIdOf(Instrument read, const Instrument& original)
{
    // Both the parameter and the result are copies, so the caller's value keeps the id it was read
    // with and can still be checked afterwards.
    read.id = original.id;
    return read;
}

TEST(Instrument, ReadsAndWritesItsStoredForms)
{
    quenda::testsupport::checkStoredForms<Instrument>("Instrument-stored.json");
}

TEST(Instrument, AnEmptyObjectReadsAsTheDefaultsWithAFreshId)
{
    const Instrument read = sk::coding::fromJson<Instrument>("{}");
    const Instrument defaults;
    // With the id levelled out, this one comparison covers the remaining fields. The next check
    // can still see two different ids because withIdOf changed only its own copy.
    EXPECT_EQ(withIdOf(read, defaults), defaults);
    EXPECT_NE(read.id, defaults.id);
    EXPECT_EQ(read.colorArgb, 0xFF000000u);
    EXPECT_EQ(read.fakeToMono, FakeToMono::none);
    EXPECT_FALSE(read.hasF2m || read.routeSet || read.processed || read.mayHaveBeenImported);
    EXPECT_FALSE(read.id.isNull());
    EXPECT_EQ(read.id.version(), QUuid::Random);
}

TEST(Instrument, TwoReadingsOfOneTextDifferOnlyInTheirIds)
{
    const std::string text = sk::coding::toJson(guitar());
    const Instrument first = sk::coding::fromJson<Instrument>(text);
    const Instrument second = sk::coding::fromJson<Instrument>(text);
    // The values differ as a whole, and once the second is given the first one's id they are
    // equal, so the id is the sole cause of the difference.
    EXPECT_NE(first, second);
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(withIdOf(second, first), first);
    // Both values write back the same text although their ids differ, which shows that the id is
    // not part of the JSON.
    EXPECT_EQ(sk::coding::toJson(first), text);
    EXPECT_EQ(sk::coding::toJson(second), text);
}

TEST(Instrument, KeepsEveryFieldButTheIdThroughJSONAndPropertyLists)
{
    // This value leaves all but the name at the defaults, so absent optionals are stored too. The
    // name holds an accented letter and a character beyond U+FFFF, which needs four bytes in UTF-8
    // and a surrogate pair in UTF-16.
    Instrument bare;
    bare.name = "Caf\u00e9 \U0001F3B8";
    for (const Instrument& original : {guitar(), bare}) {
        EXPECT_EQ(withIdOf(sk::coding::fromJson<Instrument>(sk::coding::toJson(original)), original), original);
        EXPECT_EQ(withIdOf(quenda::testsupport::roundTripPlist(original), original), original);
    }
}

TEST(Instrument, ComparesAllSeventeenFields)
{
    const Instrument base = guitar();
    // Each row changes one thing, and its label names the field if the change goes unnoticed.
    // Nineteen rows cover the seventeen fields because outputRoute takes three: its name, its type
    // and its absence. A field added to Instrument needs a row here and a value in guitar() that
    // the row really changes.
    const std::vector<std::pair<const char*, std::function<void(Instrument&)>>> changes{
        {"id", [](Instrument& i) { i.id = QUuid::createUuid(); }},
        {"oldName", [](Instrument& i) { i.oldName = "Gtr_02"; }},
        {"name", [](Instrument& i) { i.name = "Gtr R"; }},
        {"colorArgb", [](Instrument& i) { i.colorArgb = 0xFF00FF00; }},
        {"type", [](Instrument& i) { i.type = "guitars"; }},
        {"instrumentType", [](Instrument& i) { i.instrumentType.reset(); }},
        {"outputRoute name", [](Instrument& i) { i.outputRoute->name = "Keys"; }},
        {"outputRoute type", [](Instrument& i) { i.outputRoute->type.reset(); }},
        {"outputRoute absent", [](Instrument& i) { i.outputRoute.reset(); }},
        {"filePath", [](Instrument& i) { i.filePath = "/Audio/Gtr 2.wav"; }},
        {"originalFilePath", [](Instrument& i) { i.originalFilePath.reset(); }},
        {"info", [](Instrument& i) { i.info->bitDepth = 16; }},
        {"fakeToMono", [](Instrument& i) { i.fakeToMono = FakeToMono::fakeStereo; }},
        {"hasF2m", [](Instrument& i) { i.hasF2m = false; }},
        {"pan", [](Instrument& i) { i.pan = TrackPan::hardRight; }},
        {"routeSet", [](Instrument& i) { i.routeSet = false; }},
        {"templateTrack", [](Instrument& i) { i.templateTrack = "GTR 2"; }},
        {"processed", [](Instrument& i) { i.processed = false; }},
        {"mayHaveBeenImported", [](Instrument& i) { i.mayHaveBeenImported = false; }},
    };
    for (const auto& [field, change] : changes) {
        // A fresh copy for each row keeps changes from adding up; otherwise one detected field
        // would hide every undetected field after it.
        Instrument changed = base;
        EXPECT_EQ(changed, base);
        change(changed);
        EXPECT_NE(changed, base) << field;
    }
    // the route's mapped output takes no part; names compare as Unicode text
    Instrument same = base;
    same.outputRoute->mappedOutput.reset();
    same.name = "Gtr L";
    EXPECT_EQ(same, base);
    Instrument composed = base;
    Instrument decomposed = base;
    // The accented letter is one code point here and an e followed by a combining accent in the
    // next line. The bytes differ, so a plain byte comparison of the strings would fail this
    // check.
    composed.type = "Caf\u00e9";
    decomposed.type = "Cafe\u0301";
    EXPECT_EQ(composed, decomposed);
}

TEST(Instrument, WritesNoRouteKeyWithoutARoute)
{
    Instrument noRoute = guitar();
    noRoute.outputRoute.reset();
    const sk::coding::Value written = sk::coding::encode(noRoute);
    // A missing route leaves the key out altogether; writing the key with a null value would fail
    // here.
    EXPECT_FALSE(written.as<sk::coding::Object>()->contains("outputRoute"));
}

TEST(InstrumentType, ReadsAndWritesItsStoredForms)
{
    quenda::testsupport::checkStoredForms<InstrumentType>("InstrumentType-stored.json");
}

TEST(InstrumentType, IsIdentifiedByItsIdAlone)
{
    const InstrumentType a{"kick", "Kick", false};
    const InstrumentType b{"kick", "Bass Drum", true};
    EXPECT_EQ(a, b);
    // Equal values must hash alike for unordered containers to work, so the hash may not depend on
    // the name or the custom flag, which differ here.
    EXPECT_EQ(std::hash<InstrumentType>()(a), std::hash<InstrumentType>()(b));
    EXPECT_NE(a, (InstrumentType{"snare", "Kick", false}));
    // Three values go in, but b counts as a duplicate of a, leaving one entry for kick and one for
    // snare.
    const std::unordered_set<InstrumentType> set{a, b, {"snare", "Snare", false}};
    EXPECT_EQ(set.size(), 2u);
}

TEST(InstrumentType, RoundTripsThroughPropertyLists)
{
    const InstrumentType custom{"F00D", "Talkbox", true};
    const InstrumentType read = quenda::testsupport::roundTripPlist(custom);
    // Comparing read with custom directly would look at the id only and miss a lost name or flag.
    EXPECT_EQ(read.id, custom.id);
    EXPECT_EQ(read.name, custom.name);
    EXPECT_EQ(read.isCustom, custom.isCustom);
}

TEST(ImportSource, EqualWhenTheCaseAndTheNameAgree)
{
    EXPECT_NE(ImportSource::template_("Band"), ImportSource::liveSession("Band"));
    EXPECT_EQ(ImportSource::liveSession("Band"), ImportSource::liveSession("Band"));
    EXPECT_NE(ImportSource::liveSession("Band"), ImportSource::liveSession("band"));
    EXPECT_EQ(ImportSource::template_("Caf\u00e9"), ImportSource::template_("Cafe\u0301"));
    EXPECT_EQ(ImportSource::none(), ImportSource{});
    // A live session with an empty name is still a live session, so an empty name cannot stand for
    // the absence of a source.
    EXPECT_NE(ImportSource::none(), ImportSource::liveSession(""));
}

} // namespace
