#pragma once

// The organise run over a scripted Pro Tools: the fake PTSL client's session, scripted routes,
// and the deletion, folding and reordering the run hands work to recorded in one list of events,
// with this program alone on the desktop counting how often it was brought back to the front.

#include "ImportRunSupport.h"
#include "RoutesWorld.h"
#include "tests/support/FixtureSupport.h"
#include <Quenda2/automation/organise/ProToolsOrganize.h>

#include <Quenda2/platform/SystemInfo.h>

#include <SystemKit/logging/Logger.h>
#include <SystemKit/text/Text.h>
#include <SystemKit/workspace/Desktop.h>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

// Its own namespace: the organise fixtures beside it have helpers of the same names.
namespace quenda::test::organizedriver {

// This process alone on the desktop, counting the requests to bring it to the front.
class FrontCountingDesktop final : public sk::DesktopBackend {
public:
    std::vector<sk::DesktopApplication> applications() override { return {self()}; }
    std::optional<sk::ProcessId> frontmostApplication() override { return self().pid; }
    bool activate(sk::ProcessId pid) override
    {
        std::scoped_lock lock(mutex_);
        if (pid == self().pid) {
            ++selfActivations_;
        }
        return true;
    }
    bool hide(sk::ProcessId) override { return true; }

    std::size_t selfActivations()
    {
        std::scoped_lock lock(mutex_);
        return selfActivations_;
    }

private:
    static sk::DesktopApplication self()
    {
        return {static_cast<sk::ProcessId>(::getpid()), "com.velto.Quenda2", "Quenda", false};
    }
    std::mutex mutex_;
    std::size_t selfActivations_ = 0;
};

// Installed before the automation is built, taken away after it is gone.
struct DesktopInstalled {
    std::shared_ptr<FrontCountingDesktop> desktop = std::make_shared<FrontCountingDesktop>();
    sk::ScopedDesktop installed{desktop};
};

inline ptk::Track sessionTrack(std::string name, ptk::TrackType type = ptk::TrackType::audio)
{
    return ptk::Track{.name = std::move(name), .type = type};
}

// Audio tracks of these names, in this order.
inline std::vector<ptk::Track> audioTracks(const std::vector<std::string>& names)
{
    std::vector<ptk::Track> tracks;
    for (const std::string& name : names) {
        tracks.push_back(sessionTrack(name));
    }
    return tracks;
}

// An editor track standing for the session track `oldName`, to be called `name` (the same when empty).
inline Instrument editorTrack(std::string oldName, std::string name = {})
{
    Instrument track;
    track.name = name.empty() ? oldName : std::move(name);
    track.oldName = std::move(oldName);
    track.type = "Drums";
    return track;
}

inline StereoTrackPair stereoPair(std::string base, std::string left, std::string right)
{
    return StereoTrackPair{std::move(base), std::move(left), std::move(right), true};
}

struct OrganizeWorld : DesktopInstalled, RoutesWorld {
    using Names = std::vector<std::string>;
    using RunState = ProToolsOrganize::OrganizeRunState;

    OrganizeWorld()
    {
        SystemInfo::overrideApplicationSupport(root.path());
        ptsl.onCall = [this](const std::string& operation) {
            // Every read gets the palette afresh (the fake hands its list over).
            if (operation == "colorPalette") {
                ptsl.colorPaletteResult = palette;
            }
        };
        subject.organizing().setTrackOperations(ProToolsOrganize::TrackOperations{
            .deleteTracks = [this](Names names) -> QCoro::Task<void> {
                events.push_back("delete " + sk::text::joined(names, " | "));
                if (onDelete) {
                    onDelete(names);
                    co_return;
                }
                for (const std::string& name : names) {
                    std::erase_if(ptsl.trackListResult, [&](const ptk::Track& track) { return track.name == name; });
                }
            },
            .combinePairs = [this](std::vector<StereoTrackPair> pairs, std::vector<ptk::Track> tracks,
                                   std::stop_token) -> QCoro::Task<ProToolsStereoCombine::CombineResult> {
                Names bases;
                for (const StereoTrackPair& pair : pairs) {
                    bases.push_back(pair.base);
                }
                events.push_back("combine " + sk::text::joined(bases, " | ") + " over "
                                 + sk::text::joined(ptk::names(tracks), " | "));
                ProToolsStereoCombine::CombineResult result;
                for (const StereoTrackPair& pair : pairs) {
                    if (unfoldable.contains(pair.base)) {
                        result.notes.push_back("Stereo \u2014 " + pair.base + " left as two mono tracks");
                        continue;
                    }
                    fold(pair);
                    result.merged.push_back(pair);
                }
                co_return result;
            },
            .reorderToEditorOrder = [this](Names desired) -> QCoro::Task<Names> {
                events.push_back("reorder " + sk::text::joined(desired, " | "));
                co_return Names{};
            },
        });
    }
    ~OrganizeWorld() { SystemInfo::overrideApplicationSupport(std::nullopt); }

    Ended<AutomationOutcome> organize(MultiTrackImportData data, std::stop_token stop = {})
    {
        return runToEnd(*this, subject.organize(std::move(data), progress.sink(), std::move(stop)));
    }

    // The removed tracks step alone over `state`; what it threw, if anything.
    std::exception_ptr deleteRemoved(const MultiTrackImportData& data, RunState& state)
    {
        auto step = [](ProToolsAutomation& subject, MultiTrackImportData data, ImportProgressHandler sink,
                       RunState& state) -> QCoro::Task<int> {
            auto deleting = subject.organizing().deleteRemovedTracks(data, plannedPhases(data, true), sink, state);
            co_await std::move(deleting);
            co_return 0;
        };
        return runToEnd(*this, step(subject, data, progress.sink(), state)).error;
    }

    // The stereo pairs step alone over `state`; what it threw, if anything.
    std::exception_ptr combine(const MultiTrackImportData& data, RunState& state, std::stop_token stop = {})
    {
        auto step = [](ProToolsAutomation& subject, MultiTrackImportData data, ImportProgressHandler sink,
                       RunState& state, std::stop_token stop) -> QCoro::Task<int> {
            auto combining =
                subject.organizing().combineStereoPairs(data, plannedPhases(data, true), sink, state, stop);
            co_await std::move(combining);
            co_return 0;
        };
        return runToEnd(*this, step(subject, data, progress.sink(), state, std::move(stop))).error;
    }

    // The automation lines that begin with `prefix`, each checked to be at `level`.
    Names linesAt(const std::string& prefix, sk::log::Level level) const
    {
        Names lines;
        for (const sk::log::Entry& entry : capture.sharedSink()->entries()) {
            const std::string line = entry.message(false);
            if (entry.category == "automation" && line.starts_with(prefix)) {
                EXPECT_EQ(entry.level, level) << line;
                lines.push_back(line);
            }
        }
        return lines;
    }

    Names eventsStartingWith(const std::string& prefix) const
    {
        Names found;
        std::copy_if(events.begin(), events.end(), std::back_inserter(found),
                     [&](const std::string& event) { return event.starts_with(prefix); });
        return found;
    }

    // The phases the run began, with their unit totals, in order.
    Names phasesBegun() const
    {
        Names begun;
        std::copy_if(
            progress.reports.begin(), progress.reports.end(), std::back_inserter(begun),
            [](const std::string& report) { return report != "end" && report.find(" of ") == std::string::npos; });
        return begun;
    }

    std::size_t callsOf(const std::string& operation) const
    {
        return static_cast<std::size_t>(std::count(ptsl.calls.begin(), ptsl.calls.end(), operation));
    }

    testsupport::TemporaryFolder root;
    Names palette{"#FFFF0000", "#FF0000FF", "#FF00FF00"};
    ProgressLog progress;
    Names events;
    std::set<std::string> unfoldable; // bases whose pairs the combine leaves as they are
    // Takes the deletion's place when set: may change the session's list, may throw.
    std::function<void(const Names&)> onDelete;

private:
    // The session after a pair is folded: the left track renamed to the base, the right one gone.
    void fold(const StereoTrackPair& pair)
    {
        std::erase_if(ptsl.trackListResult, [&](const ptk::Track& track) { return track.name == pair.right; });
        for (ptk::Track& track : ptsl.trackListResult) {
            if (track.name == pair.left) {
                track.name = pair.base;
            }
        }
    }
};

} // namespace quenda::test::organizedriver
