// What follows a bounce that Pro Tools refused: the same source under other types, the session's
// main output, then the failure record.

#include <Quenda2/automation/export/ProToolsExport.h>
#include "FailureChainSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quenda {
namespace {

using namespace test::exporting;

// --- Cancellation ---

TEST_F(FailureChain, ACancellationAnywhereEndsTheRunWithNothingRecorded)
{
    // Each row sets where in the chain the cancellation falls. Attempts counts the bounces sent by
    // the chain itself, so the first refused bounce is not part of it.
    struct Case {
        const char* label;
        bool firstIsCancellation;
        std::size_t refusedBeforeCancel; // further attempts refused before the cancelled one
        std::size_t attempts;
    };
    const Case cases[] = {
        {"the first bounce", true, 0, 0},
        {"the first retry under another type", false, 0, 1},
        {"the second retry", false, 1, 2},
        {"the main-output bounce", false, 2, 3},
    };
    for (const Case& c : cases) {
        ExportWorld fresh;
        // The main output has to be in the I/O Setup for the last row, because without it the
        // chain would end after the two type retries and the cancelled answer would not be
        // reached.
        fresh.routeDiscovery.catalogue.routes = mainOutputOnly;
        // Answers are used up in order, one per attempt. For the main-output row two refusals take
        // the physicalOut and bus retries, and the cancellation then meets the third attempt,
        // which makes 3 bounces.
        for (std::size_t i = 0; i < c.refusedBeforeCancel; ++i) {
            fresh.answers.push_back(fails(laterRefusal));
        }
        fresh.answers.push_back(Answer{{}, std::make_exception_ptr(sk::CancellationError())});
        PrintTurn turn = drumsTurn(fresh);
        // When the first error is already a cancellation, the queued answer stays unused and no
        // further bounce may be sent.
        const std::exception_ptr first =
            c.firstIsCancellation ? std::make_exception_ptr(sk::CancellationError()) : std::make_exception_ptr(refusal);

        const std::exception_ptr thrown = runChain(fresh, turn, first);

        // The chain hands a cancellation back to its caller, whereas a refusal that it has dealt
        // with, rescued or not, comes back as null.
        EXPECT_TRUE(thrown && sk::isCancellation(thrown)) << c.label;
        EXPECT_EQ(fresh.bounces.size(), c.attempts) << c.label;
        // A cancelled bounce is neither a success nor a failure: a result, a completed count, a
        // progress report or a failure line here would show the user a print that was in fact
        // abandoned.
        EXPECT_TRUE(fresh.run.results.empty()) << c.label;
        EXPECT_EQ(fresh.run.completed, 0) << c.label;
        EXPECT_TRUE(fresh.reports.empty()) << c.label;
        EXPECT_TRUE(fresh.automationLinesStartingWith("export bounce 'Drums' failed").empty()) << c.label;
    }
}

// --- Another source type ---

TEST_F(FailureChain, OnlyAnErrorNamingTheMixSourceInAnyCaseStartsTheRescue)
{
    struct Case {
        const char* text;
        bool rescued;
    };
    // The deciding text is "mix source" in any letter case. "Invalid Mix Source" shows that the
    // word before it does not matter, and "Unknown mixing source" fails because "mix" is not
    // followed by " source".
    const Case cases[] = {
        {"Unknown mix source 'Drum Bus'", true}, {"UNKNOWN MIX SOURCE", true}, {"Invalid Mix Source", true},
        {"Unknown mixing source", false},        {"Disk full", false},
    };
    for (const Case& c : cases) {
        // No answers are queued, and an attempt without one succeeds, so a rescued row needs
        // exactly one bounce.
        ExportWorld fresh;
        PrintTurn turn = drumsTurn(fresh);

        const std::exception_ptr thrown =
            runChain(fresh, turn, std::make_exception_ptr(PTSLError::commandFailed(c.text)));

        EXPECT_FALSE(thrown) << c.text;
        EXPECT_EQ(fresh.bounces.size(), c.rescued ? 1U : 0U) << c.text;
        // Both outcomes leave one result. This has to be an assertion that stops the test, since
        // front() on an empty list is undefined behaviour.
        ASSERT_EQ(fresh.run.results.size(), 1U) << c.text;
        EXPECT_EQ(fresh.run.results.front().error.has_value(), !c.rescued) << c.text;
    }
}

TEST_F(FailureChain, TheAlternativeTypesFollowTheRefusedOne)
{
    // The order is output, physicalOut, bus with the refused type left out, so a refused bus is
    // tried as output first and as physicalOut second.
    EXPECT_EQ(ProToolsExport::alternativeSourceTypes(Type::output), (std::vector{Type::physicalOut, Type::bus}));
    EXPECT_EQ(ProToolsExport::alternativeSourceTypes(Type::bus), (std::vector{Type::output, Type::physicalOut}));
    EXPECT_EQ(ProToolsExport::alternativeSourceTypes(Type::physicalOut), (std::vector{Type::output, Type::bus}));
    // A renderer has no other type to try. Later tests use renderer sources for this reason, to
    // reach the main-output step without any type retry before it.
    EXPECT_TRUE(ProToolsExport::alternativeSourceTypes(Type::renderer).empty());
}

TEST_F(FailureChain, ARefusedOutputThatWorksAsAPhysicalOutIsRecordedWrittenWithoutTryingABus)
{
    // GIVEN the physicalOut retry writes the file with one note
    world.answers.push_back(Answer{{"clipped"}, nullptr});
    PrintTurn turn = drums();

    // A null return means that the chain has settled the bounce and the caller has nothing to
    // rethrow.
    EXPECT_FALSE(chain(turn, refusal));

    EXPECT_EQ(attempts(), Strings{"PhysicalOut:Drum Bus"});
    EXPECT_EQ(world.automationLines(),
              Strings{"export bounce 'Drums': mix source 'Drum Bus' refused as output \u2014 succeeded as physicalOut "
                      "(the I/O Setup tab typed it wrong)"});
    EXPECT_EQ(onlyError(), std::nullopt);
    // The notes of the retry that worked are kept as warnings, each headed by the print's name and
    // the format label.
    EXPECT_EQ(world.run.warnings, Strings{"Drums (WAV 48k/24b): clipped"});
    // The refused bounce and its retry count as one completed bounce with one progress report, so
    // a rescue does not push the progress past the total.
    EXPECT_EQ(world.run.completed, 1);
    ASSERT_EQ(world.reports.size(), 1U);
    EXPECT_EQ(world.reports.back(), (ExportProgress{4, 1, "Drums", wavLabel, 0, 1}));
    // The print's own list is never changed by the chain.
    EXPECT_EQ(turn.sources, (Sources{{Type::output, "Drum Bus"}}));
}

TEST_F(FailureChain, WhenThePhysicalOutFailsTooTheBusIsTried)
{
    // This refusal goes to the physicalOut retry. The bus retry then finds no queued answer and
    // succeeds.
    world.answers.push_back(fails(laterRefusal));
    PrintTurn turn = drums();

    EXPECT_FALSE(chain(turn, refusal));

    EXPECT_EQ(attempts(), (Strings{"PhysicalOut:Drum Bus", "Bus:Drum Bus"}));
    // The line names the type refused at the start, output, and the one that worked, bus. The
    // failed physicalOut attempt in between is not part of it.
    EXPECT_EQ(world.automationLinesStartingWith("export bounce 'Drums': mix source 'Drum Bus' refused as output"),
              Strings{"export bounce 'Drums': mix source 'Drum Bus' refused as output \u2014 succeeded as bus (the I/O "
                      "Setup tab typed it wrong)"});
    EXPECT_EQ(onlyError(), std::nullopt);
}

TEST_F(FailureChain, ANamedMixSourceIsRecordedWithTheFirstErrorWhenEveryTypeFails)
{
    struct Case {
        const char* label;
        Type refused;
        Strings attempts;
    };
    const Case cases[] = {
        {"an output", Type::output, {"PhysicalOut:Drum Bus", "Bus:Drum Bus"}},
        {"a bus", Type::bus, {"Output:Drum Bus", "PhysicalOut:Drum Bus"}},
        {"a physical out", Type::physicalOut, {"Output:Drum Bus", "Bus:Drum Bus"}},
        {"a renderer: no retry", Type::renderer, {}},
    };
    for (const Case& c : cases) {
        // Each refused type is run with each of the three places a mix source can be named in,
        // because any of them must be enough to rule out the main output.
        for (int owner = 0; owner < 3; ++owner) {
            // GIVEN a print that names its mix source: its own route, an inherited one or the export's
            ExportWorld fresh;
            // The main output is available on purpose, so that its absence from the attempts comes
            // from the chain's choice and not from an empty I/O Setup.
            fresh.routeDiscovery.catalogue.routes = mainOutputOnly;
            // Three refusals are one more than the two type retries need, so a wrongly sent
            // main-output bounce would be refused as well and show up in the attempts.
            for (int i = 0; i < 3; ++i) {
                fresh.answers.push_back(fails(laterRefusal));
            }
            Print print = drumsPrint();
            if (owner == 0) {
                print.routeOutput = route("Drum Bus");
            } else if (owner == 1) {
                print.inheritedSource = route("Drum Bus");
            } else {
                fresh.run.data.routeOutput = route("Drum Bus");
            }
            PrintTurn turn = drumsTurn(fresh, {{c.refused, "Drum Bus"}}, print);

            EXPECT_FALSE(runChain(fresh, turn, std::make_exception_ptr(refusal)));

            // THEN the other types only, never the main output, and the first error recorded
            EXPECT_EQ(attemptsOf(fresh), c.attempts) << c.label << " " << owner;
            // The I/O Setup is not even read when the print names its source, as its main output
            // could not be used anyway.
            EXPECT_TRUE(fresh.routeDiscovery.calls.empty()) << c.label << " " << owner;
            ASSERT_EQ(fresh.run.results.size(), 1U);
            // The recorded error is the first refusal and not the later ones, which only tell how
            // the chain's own guesses failed.
            EXPECT_EQ(fresh.run.results.front().error, refusalSentence) << c.label << " " << owner;
            EXPECT_EQ(fresh.automationLinesStartingWith("export bounce 'Drums' failed"),
                      Strings{"export bounce 'Drums' failed: " + refusalText})
                << c.label << " " << owner;
            EXPECT_EQ(fresh.automationErrors().size(), 1U) << c.label << " " << owner;
        }
    }
}

// --- The session's main output ---

TEST_F(FailureChain, AtMostFourBouncesAndTheFirstErrorWhenTheMainOutputFailsToo)
{
    // With the bounce refused before the chain began, these three attempts make the four of the
    // test's name: two other types and the main output.
    refuseEveryAttempt(3);
    PrintTurn turn = drums();

    EXPECT_FALSE(chain(turn, refusal));

    EXPECT_EQ(attempts(), (Strings{"PhysicalOut:Drum Bus", "Bus:Drum Bus", "Output:Out 1-2"}));
    EXPECT_EQ(onlyError(), refusalSentence);
    // The main-output warning belongs to a bounce that worked. After a failed one it would claim a
    // file that does not exist.
    EXPECT_TRUE(world.run.warnings.empty());
    // The prefix is shared by the rescue lines and the failure line, so this equality also shows
    // that no rescue was logged.
    EXPECT_EQ(world.automationLinesStartingWith("export bounce"),
              Strings{"export bounce 'Drums' failed: " + refusalText});
    EXPECT_EQ(world.reports.back(), (ExportProgress{4, 1, "Drums", wavLabel, 0, 1}));
}

TEST_F(FailureChain, TwoSourcesSkipTheTypeRetryButFallBackToTheMainOutput)
{
    // With two sources no type is retried, so this single answer goes straight to the main-output
    // bounce.
    world.answers.push_back(Answer{{"clipped"}, nullptr});
    PrintTurn turn = drums({{Type::bus, "Drum Bus"}, {Type::bus, "Perc Bus"}});

    EXPECT_FALSE(chain(turn, refusal));

    EXPECT_EQ(attempts(), Strings{"Output:Out 1-2"});
    // Two sources were sent, but the line and the warning name the first one.
    EXPECT_EQ(world.automationLinesStartingWith("export bounce"),
              Strings{"export bounce 'Drums': mix source 'Drum Bus' not in session \u2014 bounced 'Out 1-2', the "
                      "session's main output instead"});
    EXPECT_EQ(onlyError(), std::nullopt);
    // The bounce's notes come before the main-output warning.
    EXPECT_EQ(world.run.warnings,
              (Strings{"Drums (WAV 48k/24b): clipped", "Drums (WAV 48k/24b): mix source 'Drum Bus' not in the session "
                                                       "\u2014 bounced from 'Out 1-2', the session's main output"}));
}

TEST_F(FailureChain, NoMainOutputBounceWhereItCannotHelp)
{
    struct Case {
        const char* label;
        Sources sources;
        bool captured;
        std::vector<RouteOutput> ioSetup;
        bool readsIOSetup;
    };
    // The first two rows are ruled out before the I/O Setup is read. The last two read it and find
    // nothing of use: "out 1-2" matches the main output "Out 1-2" because letter case is ignored,
    // and an empty setup has no main output.
    const Case cases[] = {
        {"a captured category route", {{Type::renderer, "FX Bus"}}, true, mainOutputOnly, false},
        {"an empty source list", {}, false, mainOutputOnly, false},
        {"the main output is the source already sent", {{Type::renderer, "out 1-2"}}, false, mainOutputOnly, true},
        {"the I/O Setup has no main output", {{Type::renderer, "Drum Bus"}}, false, {}, true},
    };
    for (const Case& c : cases) {
        ExportWorld fresh;
        fresh.routeDiscovery.catalogue.routes = c.ioSetup;
        PrintTurn turn = drumsTurn(fresh, c.sources);
        turn.capturedWithNothingSoloed = c.captured;

        EXPECT_FALSE(runChain(fresh, turn, std::make_exception_ptr(refusal)));

        EXPECT_TRUE(fresh.bounces.empty()) << c.label;
        EXPECT_EQ(fresh.routeDiscovery.calls.size(), c.readsIOSetup ? 1U : 0U) << c.label;
        ASSERT_EQ(fresh.run.results.size(), 1U) << c.label;
        EXPECT_EQ(fresh.run.results.front().error, refusalSentence) << c.label;
    }
}

TEST_F(FailureChain, TheMainOutputWarningIsGivenOncePerDisplayNameAndFormat)
{
    // GIVEN two prints "Drums" of one run, and three tracks of an individual-tracks "Drums", all
    // refused and all rescued from the main output
    PrintTurn first = drums({{Type::renderer, "Drum Bus"}});
    PrintTurn second = drums({{Type::renderer, "Drum Bus"}});
    // The second print differs in its position and file name but has the same display name, which
    // is what the warning is counted by.
    second.position = 1;

    EXPECT_FALSE(chain(first, refusal, "Drums"));
    EXPECT_FALSE(chain(second, refusal, "Drums_1"));
    for (const char* file : {"Drums_Kick", "Drums_Snare", "Drums_Hat"}) {
        // The same turn serves all three files, as the tracks of an individual-tracks print share
        // one print and one format.
        EXPECT_FALSE(chain(first, refusal, file));
    }

    // THEN five files written, five log lines, one warning and one read of the I/O Setup
    EXPECT_EQ(world.run.results.size(), 5U);
    for (const ExportOutcome::BounceResult& result : world.run.results) {
        EXPECT_EQ(result.error, std::nullopt) << result.fileName;
        // The result carries the display name "Drums" even for a file such as Drums_Kick, next to
        // the file's own name.
        EXPECT_EQ(result.printName, "Drums");
        EXPECT_EQ(result.formatLabel, wavLabel);
    }
    EXPECT_EQ(world.automationLinesStartingWith("export bounce").size(), 5U);
    EXPECT_EQ(world.run.warnings,
              Strings{"Drums (WAV 48k/24b): mix source 'Drum Bus' not in the session \u2014 bounced "
                      "from 'Out 1-2', the session's main output"});
    // The routing read for the first rescue is kept for the rest of the run, so the four later
    // ones do not ask again.
    EXPECT_EQ(world.routeDiscovery.calls.size(), 1U);
    EXPECT_EQ(world.run.completed, 5);
}

// --- The replacement list ---

TEST(ReplacementMixSources, IsTheCandidateUnlessItRepeatsTheFirstSource)
{
    // An empty expected value stands for no replacement, so there is nothing new to bounce from.
    struct Case {
        const char* label;
        ptk::ExportSource candidate;
        Sources current;
        std::optional<Sources> expected;
    };
    const ptk::ExportSource bus1{Type::bus, "Bus 1"};
    // clang-format off
    const Case cases[] = {
        {"the same name in another case", bus1, {{Type::output, "bus 1"}, {Type::bus, "Bus 2"}}, std::nullopt},
        {"another name", bus1, {{Type::bus, "Bus 2"}, {Type::bus, "Bus 1"}}, Sources{bus1}},
        {"no current sources, an empty name", ptk::ExportSource{Type::output, ""}, {}, std::nullopt},
        {"no current sources", bus1, {}, Sources{bus1}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The names are compared and not the types, so bus "Bus 1" repeats output "bus 1". Only
        // the first current source counts: with "Bus 2" first and "Bus 1" second, the candidate is
        // still taken.
        EXPECT_EQ(ProToolsExport::replacementMixSources(c.candidate, c.current), c.expected) << c.label;
    }
}

} // namespace
} // namespace quenda
