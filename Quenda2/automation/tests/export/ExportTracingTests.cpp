// Which tracks each bounce of a print isolates: a soloed print holding a bus or folder climbs to the
// tracks that feed it, captures its only category's route when nothing does, or is skipped.

#include <Quenda2/automation/export/ProToolsExport.h>
#include "../ExportFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quenda {
namespace {

using namespace test::exporting;
using ptk::TrackType;
using Type = ptk::PTSLExportSourceType;
using Sources = std::vector<ptk::ExportSource>;
using Strips = ProToolsNameMatching::TrackIOMap;

const std::string silence =
    " \u2014 it would print silence (show its folders and the I/O column in the Edit window, then try again)";

TrackIO io(std::optional<std::string> input, std::optional<std::string> output)
{
    return TrackIO{std::move(input), std::move(output)};
}

class SourceTracing : public ::testing::Test {
protected:
    SourceTracing()
    {
        // A drum bus fed by Kick and Snare (and by the master and an inactive track, which never
        // count), a guitar on the main output, and a reverb fed by nothing.
        world.run.tracks = {track("Kick"),
                            track("Drum Bus", TrackType::aux),
                            track("Snare"),
                            track("Guitar"),
                            track("Master", TrackType::master),
                            track("Old Kick", TrackType::audio, {}, true),
                            track("Verb", TrackType::aux),
                            track("Room", TrackType::aux)};
        world.run.soloSourceStrips =
            Strips{{"Drum Bus", io("Drum Bus", "Out 1-2")},  {"Kick", io("In 1", "Drum Bus")},
                   {"Snare", io("In 2", "Drum Bus")},        {"Guitar", io("In 3", "Out 1-2")},
                   {"Master", io(std::nullopt, "Drum Bus")}, {"Old Kick", io("In 4", "Drum Bus")},
                   {"Verb", io("FX 1", "Out 1-2")},          {"Room", io("FX 2", "Out 1-2")}};
        world.run.routePool = {"Out 1-2", "FX Bus"};
    }

    Print print(const std::string& name, const Strings& trackNames, bool solo = true, bool individual = false) const
    {
        Print p;
        p.name = name;
        p.isSetSoloExport = solo;
        p.format.individualTracks = individual;
        for (const std::string& trackName : trackNames) {
            for (const ptk::Track& session : world.run.tracks) {
                if (session.name == trackName) {
                    p.tracks.push_back(session);
                }
            }
        }
        return p;
    }

    std::optional<std::string> trace(PrintTurn& turn) { return ProToolsExport::traceSources(world.run, turn); }

    static Strings rowsOf(const std::vector<BounceTarget>& targets)
    {
        Strings rows;
        for (const BounceTarget& target : targets) {
            rows.push_back((target.track ? target.track->name : std::string("print")) + ": "
                           + sk::text::joined(target.rows, ", "));
        }
        return rows;
    }

    ExportWorld world;
};

TEST_F(SourceTracing, APrintThatIsNotClimbedIsolatesItsPresentTracksAsTheyAre)
{
    struct Case {
        const char* label;
        Strings tracks;
        bool solo;
        bool strips;
    };
    const Case cases[] = {
        {"a muted print of aux tracks", {"Drum Bus", "Verb"}, false, true},
        {"a soloed print of audio tracks", {"Kick", "Guitar"}, true, true},
        {"a soloed print of an aux track whose strips were never read", {"Drum Bus"}, true, false},
    };
    for (const Case& c : cases) {
        Strings before = world.automationLines();
        if (!c.strips) {
            world.run.soloSourceStrips.reset();
        }
        PrintTurn turn = world.turnFor(print("P", c.tracks, c.solo));
        turn.sources = {{Type::bus, "Mix"}};

        EXPECT_EQ(trace(turn), std::nullopt) << c.label;

        EXPECT_EQ(turn.printRows, c.tracks) << c.label;
        EXPECT_EQ(turn.perTrackRows, PerTrackRows::nameAlone) << c.label;
        EXPECT_FALSE(turn.capturedWithNothingSoloed) << c.label;
        EXPECT_EQ(turn.sources, (Sources{{Type::bus, "Mix"}})) << c.label;
        EXPECT_EQ(world.automationLines(), before) << c.label;
        EXPECT_EQ(rowsOf(ProToolsExport::bounceTargets(world.run, turn)),
                  Strings{"print: " + sk::text::joined(c.tracks, ", ")})
            << c.label;
    }
}

TEST_F(SourceTracing, ASoloedBusClimbsToTheTracksThatFeedItInSessionOrder)
{
    // GIVEN a soloed print "Drums" holding the drum bus
    PrintTurn turn = world.turnFor(print("Drums", {"Drum Bus"}));

    // WHEN its sources are traced
    EXPECT_EQ(trace(turn), std::nullopt);

    // THEN the bus and its two audio feeders are soloed, never the master or the inactive track
    EXPECT_EQ(turn.printRows, (Strings{"Kick", "Drum Bus", "Snare"}));
    EXPECT_EQ(turn.perTrackRows, PerTrackRows::tracedFromName);
    EXPECT_FALSE(turn.capturedWithNothingSoloed);
    EXPECT_EQ(world.automationLines(),
              Strings{"export 'Drums': soloing 3 row(s), 2 source(s), climbed from [Drum Bus]"});
    EXPECT_EQ(rowsOf(ProToolsExport::bounceTargets(world.run, turn)), Strings{"print: Kick, Drum Bus, Snare"});
}

TEST_F(SourceTracing, FeedersMatchTheBusWhateverTheirStateWordBlanksCaseOrCopySuffix)
{
    for (const std::string output :
         {"Drum Bus Active.", "Drum Bus Inactive.", "drum   bus", "DRUM BUS", "Drum Bus (2)", " Drum Bus "}) {
        (*world.run.soloSourceStrips)["Kick"] = io("In 1", output);
        (*world.run.soloSourceStrips)["Snare"] = io("In 2", output);
        PrintTurn turn = world.turnFor(print("Drums", {"Drum Bus"}));

        EXPECT_EQ(trace(turn), std::nullopt) << output;
        EXPECT_EQ(turn.printRows, (Strings{"Kick", "Drum Bus", "Snare"})) << output;
    }
}

TEST_F(SourceTracing, FolderMembersAreRowsAndFoldersInsideAreFollowed)
{
    // GIVEN a routing folder holding an audio track and a basic folder that holds another, and
    // strips read while I/O Setup was open (none): the climb follows membership alone
    world.run.tracks = {track("Drum Folder", TrackType::routingFolder), track("Kick", TrackType::audio, "Drum Folder"),
                        track("Toms", TrackType::basicFolder, "drum folder"), track("Tom 1", TrackType::audio, "Toms"),
                        track("Guitar")};
    world.run.soloSourceStrips = Strips{};
    PrintTurn turn = world.turnFor(print("Drums", {"Drum Folder"}));

    EXPECT_EQ(trace(turn), std::nullopt);

    EXPECT_EQ(turn.printRows, (Strings{"Drum Folder", "Kick", "Toms", "Tom 1"}));
    EXPECT_EQ(world.automationLines(),
              Strings{"export 'Drums': soloing 4 row(s), 2 source(s), climbed from [Drum Folder]"});
}

TEST_F(SourceTracing, AStemsPrintBouncesAFileForEachTrackItListsButNoneForAFolder)
{
    // GIVEN a stems print of a drum folder, the two tracks in it and the guitar
    world.run.tracks = {track("Drum Folder", TrackType::routingFolder), track("Kick", TrackType::audio, "Drum Folder"),
                        track("Snare", TrackType::audio, "Drum Folder"), track("Guitar")};
    world.run.soloSourceStrips = Strips{};
    const Print stems = print("Stems", {"Drum Folder", "Kick", "Snare", "Guitar"}, true, true);
    PrintTurn turn = world.turnFor(stems);
    turn.presentTracks = stems.tracks;

    EXPECT_EQ(trace(turn), std::nullopt);

    // THEN each track is a file of its own and the folder none: three files, counted as three
    EXPECT_EQ(rowsOf(ProToolsExport::bounceTargets(world.run, turn)),
              (Strings{"Kick: Kick", "Snare: Snare", "Guitar: Guitar"}));
    EXPECT_EQ(ExportRun::units(stems), 3);
}

TEST_F(SourceTracing, AnAudioTrackBesideAnUnfedBusIsASourceByItself)
{
    PrintTurn turn = world.turnFor(print("Mix", {"Verb", "Guitar"}));

    EXPECT_EQ(trace(turn), std::nullopt);

    EXPECT_EQ(turn.printRows, (Strings{"Guitar", "Verb"}));
    EXPECT_FALSE(turn.capturedWithNothingSoloed);
    EXPECT_EQ(world.automationLines(),
              Strings{"export 'Mix': soloing 2 row(s), 1 source(s), climbed from [Verb, Guitar]"});
}

TEST_F(SourceTracing, TracksThatFeedEachOtherAreVisitedOnce)
{
    // GIVEN two aux tracks each fed by the other's output, and Kick feeding the first
    world.run.tracks = {track("A", TrackType::aux), track("B", TrackType::aux), track("Kick")};
    world.run.soloSourceStrips =
        Strips{{"A", io("Bus A", "Bus B")}, {"B", io("Bus B", "Bus A")}, {"Kick", io("In 1", "Bus A")}};
    PrintTurn turn = world.turnFor(print("Loop", {"A"}));

    EXPECT_EQ(trace(turn), std::nullopt);

    EXPECT_EQ(turn.printRows, (Strings{"A", "B", "Kick"}));
}

struct CaptureCase {
    const char* label;
    std::optional<RouteOutputType> type;
    Type expected;
};

TEST_F(SourceTracing, AnUnfedBusOfAPrintWithOneRoutedCategoryCapturesThatRouteWithNothingSoloed)
{
    const CaptureCase cases[] = {
        {"a bus route", RouteOutputType::bus, Type::bus},
        {"an output route", RouteOutputType::output, Type::output},
        {"an untyped route", std::nullopt, Type::bus},
    };
    for (const CaptureCase& c : cases) {
        // GIVEN a soloed print "FX" holding the reverb, fed by nothing, in one category routed to
        // "fx bus", which the pool spells "FX Bus"
        Strings lines = world.automationLines();
        world.run.warnings.clear();
        Print fx = print("FX", {"Verb"});
        fx.categories = {category("Effects", route("fx bus", c.type))};
        PrintTurn turn = world.turnFor(fx);
        turn.sources = {{Type::output, "Out 1-2"}};

        // WHEN its sources are traced
        EXPECT_EQ(trace(turn), std::nullopt) << c.label;

        // THEN the category's route is bounced as it is, with a warning, and nothing is soloed
        const std::string text = "no source track reached from Verb \u2014 captured FX Bus with nothing soloed";
        EXPECT_EQ(turn.sources, (Sources{{c.expected, "FX Bus"}})) << c.label;
        EXPECT_TRUE(turn.printRows.empty()) << c.label;
        EXPECT_EQ(turn.perTrackRows, PerTrackRows::nameAlone) << c.label;
        EXPECT_TRUE(turn.capturedWithNothingSoloed) << c.label;
        EXPECT_EQ(world.run.warnings, Strings{"FX: " + text}) << c.label;
        lines.push_back("export 'FX': " + text);
        EXPECT_EQ(world.automationLines(), lines) << c.label;
        EXPECT_EQ(rowsOf(ProToolsExport::bounceTargets(world.run, turn)), Strings{"print: "}) << c.label;
    }
}

TEST_F(SourceTracing, AnUnfedBusWithoutASingleCategoryRouteIsSkipped)
{
    struct Case {
        const char* label;
        std::vector<ExportCategory> categories;
        std::optional<RouteOutput> own;
    };
    const auto fxBus = route("FX Bus", RouteOutputType::bus);
    const Case cases[] = {
        {"two routed categories", {category("Effects", fxBus), category("Verbs", fxBus)}, std::nullopt},
        {"a route of its own", {category("Effects", fxBus)}, route("FX Bus", RouteOutputType::bus)},
        {"one category without a route", {category("Effects")}, std::nullopt},
    };
    for (const Case& c : cases) {
        Print fx = print("FX", {"Verb", "Room"});
        fx.categories = c.categories;
        fx.routeOutput = c.own;
        PrintTurn turn = world.turnFor(fx);
        turn.sources = {{Type::bus, "FX Bus"}};

        EXPECT_EQ(trace(turn), "no source track could be traced from Verb, Room" + silence) << c.label;

        // The loop skips it; the sources are left alone and nothing was warned about.
        EXPECT_EQ(turn.sources, (Sources{{Type::bus, "FX Bus"}})) << c.label;
        EXPECT_FALSE(turn.capturedWithNothingSoloed) << c.label;
        EXPECT_TRUE(world.run.warnings.empty()) << c.label;
        EXPECT_TRUE(world.automationLines().empty()) << c.label;
    }
}

TEST_F(SourceTracing, TheTextsNameOnlyThePresentTracksInThePrintsOrder)
{
    Print fx = print("FX", {"Room", "Verb"});
    fx.tracks.push_back(track("Gone Aux", TrackType::aux));
    PrintTurn turn = world.turnFor(fx);
    turn.presentTracks = {fx.tracks[0], fx.tracks[1]};

    EXPECT_EQ(trace(turn), "no source track could be traced from Room, Verb" + silence);
}

TEST_F(SourceTracing, IndividualTargetsClimbFromTheirOwnTrackAfterASuccessfulClimb)
{
    // GIVEN a soloed individual-tracks print of the drum bus and the guitar
    PrintTurn turn = world.turnFor(print("Stems", {"Drum Bus", "Guitar"}, true, true));

    EXPECT_EQ(trace(turn), std::nullopt);

    // THEN the bus's file solos the bus and its feeders, the guitar's the guitar alone
    EXPECT_EQ(rowsOf(ProToolsExport::bounceTargets(world.run, turn)),
              (Strings{"Drum Bus: Kick, Drum Bus, Snare", "Guitar: Guitar"}));
}

TEST_F(SourceTracing, IndividualTargetsOfACapturedPrintSoloTheirTrackAlone)
{
    Print fx = print("FX", {"Verb", "Room"}, true, true);
    fx.categories = {category("Effects", route("FX Bus", RouteOutputType::bus))};
    PrintTurn turn = world.turnFor(fx);

    EXPECT_EQ(trace(turn), std::nullopt);

    EXPECT_EQ(turn.sources, (Sources{{Type::bus, "FX Bus"}}));
    EXPECT_EQ(rowsOf(ProToolsExport::bounceTargets(world.run, turn)), (Strings{"Verb: Verb", "Room: Room"}));
}

TEST(NeedsOnlineBounce, TheTargetsTrackDecidesElseAnyOfItsRows)
{
    struct Case {
        const char* label;
        Strings rows;
        std::optional<std::string> track;
        std::set<std::string> online;
        bool expected;
    };
    // clang-format off
    const Case cases[] = {
        {"an online track, offline rows", {"Kick"}, "Synth", {"Synth"}, true},
        {"an offline track, online rows", {"Synth"}, "Kick", {"Synth"}, false},
        {"no track, one online row", {"Kick", "Synth"}, std::nullopt, {"Synth"}, true},
        {"no track, rows compared exactly", {"synth"}, std::nullopt, {"Synth"}, false},
        {"no track, no rows", {}, std::nullopt, {"Synth"}, false},
        {"no online tracks", {"Synth"}, std::nullopt, {}, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        BounceTarget target;
        target.rows = c.rows;
        if (c.track) {
            target.track = track(*c.track);
        }
        EXPECT_EQ(ProToolsExport::needsOnlineBounce(target, c.online), c.expected) << c.label;
    }
}

} // namespace
} // namespace quenda
