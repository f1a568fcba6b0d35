#pragma once

// A simulated Pro Tools 2025.10 whose session holds the rows a test lays out, a template session
// file on disk with rows of its own, and the real ProToolsAutomation over the world's PTSL
// client, for the template step: it runs to its end on virtual time, and the session is read back
// afterwards, name, folder and kind, in Pro Tools' order.

#include "tests/sim/AutomationStage.h"
#include "tests/sim/TrackMoveWorld.h"

#include <Quenda2/automation/ProToolsAutomation.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/importsteps/ImportSteps.h>
#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>
#include <Quenda2/automation/routing/ProToolsRouting.h>
#include <Quenda2/model/CoreError.h>

#include <ProToolsSimulator/model/SessionFile.h>

#include <SystemKit/errors/Describe.h>

#include <QTemporaryDir>

#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quenda::test {

// How the step ended: its warnings, or the text of the error it threw.
struct TemplateStepEnd {
    std::vector<std::string> warnings;
    std::optional<std::string> failure;
};

class TemplateDataWorld : public TrackMoveWorld {
public:
    // The session's rows and the template file's, each in order; a row's folder comes before it.
    TemplateDataWorld(const TrackRows& session, const TrackRows& templateRows) : TrackMoveWorld(session)
    {
        ptsim::Session layout;
        layout.name = "Band";
        for (const TrackRow& row : templateRows) {
            ptsim::Track track =
                row.folder ? ptsim::makeTrack(row.name, ptsim::TrackType::basicFolder, ptsim::TrackFormat::none)
                           : ptsim::makeTrack(row.name);
            if (!row.parent.empty()) {
                track.parentId = layout.findTrack(row.parent)->id;
            }
            layout.tracks.push_back(std::move(track));
        }
        ptsim::writeSessionFile(layout, templateFile);
    }

    // The template's rows as a job carries them.
    static std::vector<MultiTrackImportData::TemplateRow> jobRows(const TrackRows& rows)
    {
        std::vector<MultiTrackImportData::TemplateRow> listed;
        for (const TrackRow& row : rows) {
            listed.push_back({row.name, row.parent.empty() ? std::nullopt : std::optional<std::string>(row.parent)});
        }
        return listed;
    }

    TemplateStepEnd importTemplate(MultiTrackImportData data)
    {
        const auto catching = [](QCoro::Task<std::vector<std::string>> task) -> QCoro::Task<TemplateStepEnd> {
            TemplateStepEnd end;
            try {
                end.warnings = co_await std::move(task);
            } catch (const CoreError& error) {
                end.failure = error.text();
            } catch (...) {
                end.failure = sk::describe(std::current_exception());
            }
            co_return end;
        };
        const auto opsBegun = opsTime.monotonicNow();
        const auto worldBegun = pt.world.time.monotonicNow();
        const auto started =
            start(catching(automation.importSteps().importTemplateData(std::move(data), {}, {})), opsTime);
        runOnTwoClocks(started, opsTime, pt.world.time, opsBegun, worldBegun, 60000);
        EXPECT_TRUE(started->done) << "the step did not finish";
        return started->result.value_or(TemplateStepEnd{{}, "did not finish"});
    }

    // The text a failure scripted on `command` reaches the automation with: the call `makeCall`
    // starts is refused once.
    std::string scriptedFailure(int command, const std::function<QCoro::Task<void>()>& makeCall)
    {
        const auto catching = [](QCoro::Task<void> task) -> QCoro::Task<std::string> {
            std::string text;
            try {
                co_await std::move(task);
            } catch (...) {
                text = sk::describe(std::current_exception());
            }
            co_return text;
        };
        pt.proTools.faults().failNthCall(command, 1);
        const auto opsBegun = opsTime.monotonicNow();
        const auto worldBegun = pt.world.time.monotonicNow();
        const auto started = start(catching(makeCall()), opsTime);
        runOnTwoClocks(started, opsTime, pt.world.time, opsBegun, worldBegun, 20000);
        return started->result.value_or("");
    }

    QTemporaryDir templates;
    std::filesystem::path templateFile = std::filesystem::path(templates.path().toStdString()) / "Band" / "Band.ptxt";
    AutomationStage stage{pt.ptsl(), ops, opsTime, pt.world.workspace};
    ProToolsAutomation& automation = stage.automation;
};

} // namespace quenda::test
