#pragma once

// What the failure chain's tests share: a print "Drums" whose first bounce Pro Tools refused,
// the bounce as the bounce step assembled it, and the chain run to its end on virtual time.

#include <Quenda2/automation/export/ProToolsExport.h>
#include "../ExportFixture.h"

#include <VeltoProToolsKit/client/PTSLError.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/text/Text.h>

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace quenda::test::exporting {

using Type = ptk::PTSLExportSourceType;
using Sources = std::vector<ptk::ExportSource>;
using ptk::PTSLError;

inline const std::string wavLabel = "WAV 48k/24b";
inline const PTSLError refusal = PTSLError::commandFailed("Unknown mix source 'Drum Bus'");
inline const std::string refusalText = "commandFailed(\"Unknown mix source 'Drum Bus'\")";
// The refused bounce as the job's row tells it.
inline const std::string refusalSentence = "Pro Tools did not bounce \u201cDrums.wav\u201d: Unknown mix source 'Drum Bus'.";
inline const PTSLError laterRefusal = PTSLError::commandFailed("Mix source still unknown");

inline Print drumsPrint()
{
    Print print;
    print.name = "Drums";
    print.tracks = {track("Kick"), track("Snare")};
    return print;
}

// "Drums" as the loop hands it on, by default naming no mix source of its own and bouncing one
// output "Drum Bus".
inline PrintTurn drumsTurn(ExportWorld& world, Sources sources = {{Type::output, "Drum Bus"}},
                           Print print = drumsPrint())
{
    PrintTurn turn = world.turnFor(print);
    turn.sources = std::move(sources);
    turn.printRows = {"Kick", "Snare"};
    return turn;
}

// The bounce of "<fileName>.wav" as the bounce step assembled it.
inline ProToolsExport::AssembledBounce assembledFor(const ExportWorld& world, const PrintTurn& turn,
                                                    const std::string& fileName)
{
    ProToolsExport::AssembledBounce assembled;
    assembled.bounce.isolationNames = turn.printRows;
    assembled.bounce.fileName = fileName;
    assembled.bounce.mixSources = turn.sources;
    assembled.bounce.request = wavRequest();
    assembled.bounce.bounceDirectory = world.run.stagingFolder;
    assembled.bounce.outputDirectory = world.run.stagingFolder;
    assembled.formatLabel = ProToolsExport::formatLabel(assembled.bounce.request);
    return assembled;
}

// The chain after that bounce's first attempt threw `first`; what it threw, if anything.
inline std::exception_ptr runChain(ExportWorld& world, PrintTurn& turn, const std::exception_ptr& first,
                                   const std::string& fileName = "Drums")
{
    return world.errorOf(
        world.automation.exporting().bounceFailed(world.run, turn, assembledFor(world, turn, fileName), first, {}));
}

// The further attempts, each as the mix source list it sent.
inline Strings attemptsOf(const ExportWorld& world)
{
    Strings sent;
    for (const Bounce& bounce : world.bounces) {
        sent.push_back(sk::text::joined(ProToolsExport::routeDescriptions(bounce.mixSources), ", "));
    }
    return sent;
}

inline const std::vector<RouteOutput> mainOutputOnly{route("Out 1-2", RouteOutputType::output, "Out 1-2")};

class FailureChain : public ::testing::Test {
protected:
    FailureChain()
    {
        world.routeDiscovery.catalogue.routes = mainOutputOnly;
        world.run.bounceTotal = 4;
        world.run.prints = {drumsPrint()};
    }

    PrintTurn drums(Sources sources = {{Type::output, "Drum Bus"}}) { return drumsTurn(world, std::move(sources)); }
    std::exception_ptr chain(PrintTurn& turn, const PTSLError& first, const std::string& fileName = "Drums")
    {
        return runChain(world, turn, std::make_exception_ptr(first), fileName);
    }
    Strings attempts() const { return attemptsOf(world); }
    std::optional<std::string> onlyError() const
    {
        EXPECT_EQ(world.run.results.size(), 1U);
        return world.run.results.empty() ? std::nullopt : world.run.results.front().error;
    }
    void refuseEveryAttempt(std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i) {
            world.answers.push_back(fails(laterRefusal));
        }
    }
    long long elapsedMs() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(world.time.monotonicNow().time_since_epoch())
            .count();
    }

    ExportWorld world;
};

} // namespace quenda::test::exporting
