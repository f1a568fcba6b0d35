#pragma once

// The organise run's track steps over a scripted Pro Tools: a session the fake PTSL client
// renames (refusing a name another track bears, as Pro Tools does), colours through
// SetTrackColor or through a Color Palette window that paints the selected tracks, and reads
// back; the template matching and the preset recall recorded; runs on virtual time.

#include "ImportRunSupport.h"
#include "PaintingWindowOps.h"
#include "tests/support/FixtureSupport.h"
#include <Quenda2/automation/importsteps/ImportSteps.h>
#include <Quenda2/automation/organise/ProToolsOrganize.h>

#include <Quenda2/platform/SystemInfo.h>
#include <Quenda2/routing/ProToolsPalette.h>

#include <VeltoProToolsKit/client/PTSLError.h>

#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/errors/Describe.h>
#include <SystemKit/text/Text.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace quenda::test {

using Names = std::vector<std::string>;

// An editor track that stands for the session track `oldName` and is to be called `name`.
inline Instrument editorTrack(std::string oldName, std::string name, std::uint32_t colour = Instrument::opaqueBlack,
                              std::string category = {})
{
    Instrument track;
    track.oldName = std::move(oldName);
    track.name = std::move(name);
    track.colorArgb = colour;
    track.type = std::move(category);
    return track;
}

template <class Error> std::string described(const Error& error)
{
    return sk::describe(std::make_exception_ptr(error));
}

// The Color Palette's clicks recorded as "<ms> cell 1_5 [Kick | Snare]", "<ms> none [Hat]" (the
// tracks selected at the click). A cell click paints in the colour the palette shows in that cell,
// the None control in the grey Pro Tools reports for None.
class PaletteWindow final : public PaintingWindowOps {
public:
    using PaintingWindowOps::PaintingWindowOps;

    std::function<std::vector<std::uint32_t>()> storedPalette; // the palette the cells show; unset: built-in

    QCoro::Task<bool> colorSelection(int row, int column, PaletteApplyTarget, std::stop_token) override
    {
        events.push_back(at() + " cell " + std::to_string(row) + "_" + std::to_string(column) + " ["
                         + sk::text::joined(selection(), " | ") + "]");
        const std::vector<std::uint32_t> stored = storedPalette ? storedPalette() : std::vector<std::uint32_t>{};
        const auto rows = ProToolsPalette::swatches(stored);
        paint(rows.at(static_cast<std::size_t>(row - 1)).at(static_cast<std::size_t>(column - 1)));
        co_return true;
    }
    QCoro::Task<bool> colorSelectionNone(PaletteApplyTarget, std::stop_token) override
    {
        events.push_back(at() + " none [" + sk::text::joined(selection(), " | ") + "]");
        paint(ProToolsPalette::noneMarker);
        co_return true;
    }

    // The events without their times.
    Names untimed() const
    {
        Names steps;
        for (const std::string& event : events) {
            steps.push_back(event.substr(event.find(' ') + 1));
        }
        return steps;
    }
};

class OrganizeTracksFixture : public ::testing::Test {
protected:
    using RunState = ProToolsOrganize::OrganizeRunState;

    OrganizeTracksFixture()
    {
        SystemInfo::overrideApplicationSupport(root.path());
        window.storedPalette = [this] { return ProToolsPalette::storedPalette(defaults); };
        world.ptsl.colorPaletteResult = palette;
        // Pro Tools refuses a rename onto a name another track bears (in any letter case), of a
        // track it does not have, and onto the names a test tells it to refuse.
        world.ptsl.onCall = [this](const std::string& operation) {
            if (operation != "renameTargetTrack") {
                return;
            }
            const std::string from = world.ptsl.renamedTracks.back().first;
            const std::string to = world.ptsl.renamedTracks.back().second;
            const bool exists = std::any_of(session().begin(), session().end(),
                                            [&](const ptk::Track& track) { return track.name == from; });
            const bool taken = std::any_of(session().begin(), session().end(), [&](const ptk::Track& track) {
                return track.name != from && sk::text::lowercased(track.name) == sk::text::lowercased(to);
            });
            if (!exists || taken || refusedTargets.contains(to)) {
                world.ptsl.fail("renameTargetTrack", refusal);
            } else {
                world.ptsl.succeed("renameTargetTrack");
            }
        };
        world.ptsl.onRenameTargetTrack = [this](const std::string& from, const std::string& to) {
            const auto track =
                std::find_if(session().begin(), session().end(), [&](const ptk::Track& t) { return t.name == from; });
            if (track != session().end()) {
                track->name = to;
            }
            if (onRename) {
                onRename(from, to);
            }
        };
        world.ptsl.onSelectTracksByName = [this](const Names& names, ptk::PTSLSelectionMode) { selection = names; };
        automation.importSteps().setTemplateMatchRun(
            [this](std::vector<ProToolsTemplateTrackMatcher::Request> requests, std::vector<ImportPhase>,
                   ImportProgressCallback, std::stop_token) -> QCoro::Task<ProToolsTemplateTrackMatcher::Result> {
                for (const auto& request : requests) {
                    templateMatchRequests.push_back(request.track + " -> " + request.template_);
                }
                ProToolsTemplateTrackMatcher::Result result = templateMatchResult;
                co_return result;
            });
        automation.importSteps().setPresetRecall(
            [this](std::string preset, std::vector<std::string> tracks, sk::FileURL) -> QCoro::Task<void> {
                recalls.push_back("'" + preset + "' [" + sk::text::joined(tracks, " | ") + "]");
                if (refusedPresets.contains(preset)) {
                    throw ptk::PTSLError::commandFailed("the Recall Track Preset menu didn't open");
                }
                co_return;
            });
        automation.importSteps().setAcknowledgementDismissal([] { return Names{}; });
    }
    ~OrganizeTracksFixture() override { SystemInfo::overrideApplicationSupport(std::nullopt); }

    std::vector<ptk::Track>& session() { return world.ptsl.trackListResult; }

    // The session as the organise run read it, with what the earlier steps removed and folded:
    // Pro Tools now lists the tracks that are left, each pair under its base name.
    void givenSession(const Names& read, const std::set<std::string>& removed = {},
                      const std::vector<StereoTrackPair>& folded = {})
    {
        state.sessionTracks.clear();
        session().clear();
        for (const std::string& name : read) {
            state.sessionTracks.push_back(ptk::Track{.name = name});
            if (removed.contains(name)) {
                continue;
            }
            const auto left = std::find_if(folded.begin(), folded.end(),
                                           [&](const StereoTrackPair& pair) { return pair.left == name; });
            const auto right = std::find_if(folded.begin(), folded.end(),
                                            [&](const StereoTrackPair& pair) { return pair.right == name; });
            if (left != folded.end()) {
                session().push_back(ptk::Track{.name = left->base});
            } else if (right == folded.end()) {
                session().push_back(ptk::Track{.name = name});
            }
        }
        state.removedNames = removed;
        state.foldedPairs = folded;
    }

    std::vector<ImportPhase> planFor() const { return plan ? *plan : plannedPhases(data, true); }

    Ended<int> organizeTracks(std::stop_token stop = {})
    {
        return runToEnd(world,
                        [](ProToolsAutomation& automation, MultiTrackImportData data, std::vector<ImportPhase> plan,
                           ImportProgressHandler sink, RunState& state, std::stop_token stop) -> QCoro::Task<int> {
                            auto organizing = automation.organizing().organizeTracks(std::move(data), std::move(plan),
                                                                                     std::move(sink), state, stop);
                            co_await std::move(organizing);
                            co_return 0;
                        }(automation, data, planFor(), sink(), state, stop));
    }
    Ended<std::set<std::string>> importAddedTracks(std::stop_token stop = {})
    {
        return runToEnd(world, automation.organizing().importAddedTracks(data, planFor(), sink(), state, stop));
    }
    Ended<int> recallOrganizedPresets(std::set<std::string> templateMatched)
    {
        return runToEnd(world,
                        [](ProToolsAutomation& automation, std::set<std::string> matched, MultiTrackImportData data,
                           std::vector<ImportPhase> plan, ImportProgressHandler sink,
                           RunState& state) -> QCoro::Task<int> {
                            auto recalling = automation.organizing().recallOrganizedPresets(
                                std::move(matched), std::move(data), std::move(plan), std::move(sink), state);
                            co_await std::move(recalling);
                            co_return 0;
                        }(automation, std::move(templateMatched), data, planFor(), sink(), state));
    }

    // Each report as "<phase> '<detail>' <done>/<total>".
    ImportProgressHandler sink()
    {
        return [this](const ImportProgress& report) {
            const ImportPhase phase = report.phases.at(static_cast<std::size_t>(report.phaseIndex));
            progress.push_back(std::string(rawValue(phase)) + " '" + report.detail + "' "
                               + std::to_string(report.unitsDone) + "/" + std::to_string(report.unitsTotal));
        };
    }

    Names sessionNames() { return ptk::names(session()); }
    // "<current> → <new>" for every rename sent, refused ones included.
    Names renames() const
    {
        Names sent;
        for (const auto& [from, to] : world.ptsl.renamedTracks) {
            sent.push_back(from + " \u2192 " + to);
        }
        return sent;
    }
    Names colourCommands() const
    {
        Names commands;
        std::copy_if(world.ptsl.calls.begin(), world.ptsl.calls.end(), std::back_inserter(commands),
                     [](const std::string& call) { return call.starts_with("setTrackColor"); });
        return commands;
    }
    // The organised tracks' names, in order.
    Names organizedNames() const
    {
        Names names;
        for (const auto& [instrument, name] : state.organizedTracks) {
            names.push_back(name);
        }
        return names;
    }
    Names addedNames() const
    {
        Names names;
        for (const Instrument& instrument : state.addedTracks) {
            names.push_back(instrument.name);
        }
        return names;
    }
    // The level of the first line logged with this text, in any category.
    std::optional<sk::log::Level> levelOf(const std::string& line) const
    {
        for (const sk::log::Entry& entry : world.capture.sharedSink()->entries()) {
            if (entry.message(false) == line) {
                return entry.level;
            }
        }
        return std::nullopt;
    }
    // Every line logged that begins with `prefix`, in any category.
    Names loggedStartingWith(const std::string& prefix) const
    {
        Names found;
        for (const sk::log::Entry& entry : world.capture.sharedSink()->entries()) {
            if (const std::string message = entry.message(false); message.starts_with(prefix)) {
                found.push_back(message);
            }
        }
        return found;
    }

    const ptk::PTSLError refusal = ptk::PTSLError::commandFailed("Command refused by Pro Tools");
    // Pro Tools' palette over PTSL: red, blue, green.
    const Names palette{"#FFFF0000", "#FF0000FF", "#FF00FF00"};

    testsupport::TemporaryFolder root;
    AutomationObject world;
    sk::UserDefaults& defaults = *world.defaults;
    Names selection;
    PaletteWindow window{world.windowOps, world.time, world.ptsl.trackListResult, selection};
    ProToolsAutomation automation{world.ptsl, world.ui,        world.routing, world.routeDiscovery, window, defaults,
                                  world.time, world.workspace, world.time};
    MultiTrackImportData data;
    std::optional<std::vector<ImportPhase>> plan; // unset: the organise plan of `data`
    RunState state;
    Names progress;
    std::set<std::string> refusedTargets; // names Pro Tools refuses to rename any track to
    std::function<void(const std::string&, const std::string&)> onRename;
    Names templateMatchRequests; // "<track> -> <template track>"
    ProToolsTemplateTrackMatcher::Result templateMatchResult;
    Names recalls; // "'<preset>' [<track> | <track>]"
    std::set<std::string> refusedPresets;
};

} // namespace quenda::test
