#pragma once

// The import's audio stages over a scripted PTSL client: a session whose track list grows by one
// track per imported file (named after the file), jobs made through a stand-in classifier, and
// runs on virtual time that keep the error a run ends with.

#include "AutomationObjectFixture.h"
#include "tests/support/FixtureSupport.h"
#include <Quenda2/automation/importsteps/ImportSteps.h>

#include <Quenda2/platform/SystemInfo.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quenda::test {

// What a stand-in classifier knows of one file: its category and colour.
struct Recognised {
    std::string category;
    std::uint32_t colour = Instrument::opaqueBlack;
};

class ImportFlow : public ::testing::Test {
protected:
    using Strings = std::vector<std::string>;

    ImportFlow()
    {
        SystemInfo::overrideApplicationSupport(root.path());
        world.ptsl.onImportAudioFile = [this](const ptk::FakePTSLClient::ImportCall& call) {
            for (const std::filesystem::path& file : call.files) {
                const std::string stem = file.stem().string();
                if (!noTrackFor.contains(stem)) {
                    ptk::Track track;
                    track.name = stem;
                    world.ptsl.trackListResult.push_back(track);
                }
            }
            return Strings{};
        };
        world.ptsl.onRenameTargetTrack = [this](const std::string& from, const std::string& to) {
            for (ptk::Track& track : world.ptsl.trackListResult) {
                if (track.name == from) {
                    track.name = to;
                }
            }
        };
        world.ptsl.onCall = [this](const std::string& operation) {
            // Every read gets the palette afresh (the fake hands its list over).
            if (operation == "colorPalette") {
                world.ptsl.colorPaletteResult = palette;
            }
            // Pro Tools answers the anchor's creation with no names: the anchor is found in the list.
            if (operation == "createNewTracks") {
                ptk::Track anchor;
                anchor.name = anchorName;
                world.ptsl.trackListResult.insert(world.ptsl.trackListResult.begin(), anchor);
            }
        };
        data.placeTracks = PlaceTracksType::bottomOfSession;
    }
    ~ImportFlow() override { SystemInfo::overrideApplicationSupport(std::nullopt); }

    // A job's instruments as recognition would hand them over: the name from the file's stem,
    // category and colour from the table.
    static std::vector<Instrument> classify(const std::vector<std::filesystem::path>& files,
                                            const std::map<std::string, Recognised>& table = {})
    {
        std::vector<Instrument> instruments;
        for (const std::filesystem::path& file : files) {
            Instrument instrument;
            instrument.name = file.stem().string();
            instrument.filePath = file.string();
            if (const auto entry = table.find(instrument.name); entry != table.end()) {
                instrument.type = entry->second.category;
                instrument.colorArgb = entry->second.colour;
            }
            instruments.push_back(std::move(instrument));
        }
        return instruments;
    }
    static std::vector<ImportSteps::ImportItem> items(const std::vector<Instrument>& instruments)
    {
        std::vector<ImportSteps::ImportItem> result;
        for (const Instrument& instrument : instruments) {
            result.push_back({instrument, std::filesystem::path(instrument.filePath)});
        }
        return result;
    }

    template <class T> struct Ran {
        std::optional<T> value;
        std::exception_ptr error;
    };
    // Runs the task to its end on the fixture's virtual time.
    template <class T> Ran<T> run(QCoro::Task<T> task)
    {
        auto ran = std::make_shared<Ran<T>>();
        auto finished = std::make_shared<bool>(false);
        auto running = [](QCoro::Task<T> inner, std::shared_ptr<Ran<T>> out,
                          std::shared_ptr<bool> done) -> QCoro::Task<void> {
            try {
                out->value.emplace(co_await inner);
            } catch (...) {
                out->error = std::current_exception();
            }
            *done = true;
        }(std::move(task), ran, finished);
        for (int step = 0; step < 10000 && !*finished; ++step) {
            world.time.runUntilIdle();
            if (!*finished && !world.time.advanceToNextDeadline()) {
                world.time.runUntilIdle();
                break;
            }
        }
        EXPECT_TRUE(*finished) << "the run did not end";
        return std::move(*ran);
    }

    Ran<Strings> processAudio(const std::vector<Instrument>& tracks, std::stop_token stop = {})
    {
        return run(world.automation.importSteps().processAudio(tracks, data, plan, progress(), lists, stop));
    }
    Ran<Strings> importGroupsStage(ImportSteps::ImportStageInputs inputs, std::stop_token stop = {})
    {
        return run(
            world.automation.importSteps().importGroupsStage(std::move(inputs), data, plan, progress(), lists, stop));
    }

    ImportProgressHandler progress()
    {
        return [this](const ImportProgress& report) { reports.push_back(report); };
    }
    // The details of the reports whose detail begins with `activity`, in order.
    Strings details(const std::string& activity) const
    {
        Strings found;
        for (const ImportProgress& report : reports) {
            if (report.detail.starts_with(activity)) {
                found.push_back(report.detail);
            }
        }
        return found;
    }
    Strings linesStartingWith(const std::string& prefix) const { return world.automationLinesStartingWith(prefix); }
    std::optional<sk::log::Level> levelOf(const std::string& line) const
    {
        for (const sk::log::Entry& entry : world.capture.sharedSink()->entries()) {
            if (entry.message(false) == line) {
                return entry.level;
            }
        }
        return std::nullopt;
    }
    Strings sessionNames() const
    {
        Strings names;
        for (const ptk::Track& track : world.ptsl.trackListResult) {
            names.push_back(track.name);
        }
        return names;
    }

    testsupport::TemporaryFolder root;
    AutomationObject world;
    std::string anchorName = "Quenda Anchor T";
    // Pro Tools' palette over PTSL: no colour step needs its Color Palette window, which only a
    // Pro Tools in front would show. The job's instruments carry no colour unless a case says so.
    Strings palette{"#FFFF0000", "#FF0000FF", "#FF00FF00"};
    std::set<std::string> noTrackFor; // files Pro Tools makes no track for
    MultiTrackImportData data;
    std::vector<ImportPhase> plan{ImportPhase::processingAudio, ImportPhase::importingTracks};
    std::vector<ImportProgress> reports;
    ImportSteps::ImportWorkLists lists;
};

} // namespace quenda::test
