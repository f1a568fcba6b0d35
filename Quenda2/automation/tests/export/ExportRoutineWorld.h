#pragma once

// The export routine over a fake PTSL client and a scripted route discovery, on virtual time, with
// a session folder of its own on disk. Every bounce goes through a scripted pass that records its
// request and, unless the test says otherwise, writes the file where the real bounce leaves it.

#include "../AutomationObjectFixture.h"
#include "../ExportFixture.h"

#include <Quenda2/automation/ProToolsAutomation.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/routing/ProToolsRouting.h>
#include <Quenda2/automation/windows/ProToolsWindowOps.h>

#include <VeltoProToolsKit/tests/fakes/FakePTSLClient.h>

#include <SystemKit/files/SecurityScopedAccess.h>
#include <SystemKit/logging/Logger.h>
#include <SystemKit/time/VirtualTime.h>
#include <SystemKit/workspace/Workspace.h>
#include <TestSupport/Async.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace quenda::test {

using exporting::Bounce;

inline ptk::Track sessionTrack(std::string name, ptk::TrackType type = ptk::TrackType::audio, std::string output = {},
                               bool online = false)
{
    ptk::Track track;
    track.name = std::move(name);
    track.type = type;
    track.output = std::move(output);
    track.isOnline = online;
    return track;
}

using exporting::route;

// A print of the export: its name, position and tracks (by name), routed to "Out 1-2".
inline Print namedPrint(std::string name, std::int64_t index, const std::vector<std::string>& tracks = {})
{
    Print print;
    print.index = index;
    print.name = std::move(name);
    for (const std::string& track : tracks) {
        print.tracks.push_back(sessionTrack(track));
    }
    print.routeOutput = route("Out 1-2", RouteOutputType::output);
    print.isSetSoloExport = true;
    return print;
}

inline ptk::PTSLMemoryLocation marker(std::int64_t number, std::string name, std::string start)
{
    ptk::PTSLMemoryLocation location;
    location.number = number;
    location.name = std::move(name);
    location.startTime = std::move(start);
    location.isMarker = true;
    return location;
}

struct ExportRoutineWorld : ScriptedRoutesAutomationObject {
    ExportRoutineWorld()
    {
        ptsl.sessionInfoResult = ptk::SessionInfo{"Song", sessionFolder() / "Song.ptx", 48000, 24};
        sk::SecurityScopedAccess::resetJournal();
        automation.exporting().setBouncePass(
            [this](Bounce bounce, std::stop_token) { return scripted(this, std::move(bounce)); });
    }
    ~ExportRoutineWorld()
    {
        // The session-bounds reading leaves a disconnect queued on the main loop; it must find the
        // client still there.
        drainEvents();
    }

    std::filesystem::path root() const { return std::filesystem::path(folders.path().toStdString()); }
    std::filesystem::path sessionFolder() const { return root() / "Song"; }
    std::filesystem::path bouncedFiles() const { return sessionFolder() / "Bounced Files"; }

    // A plain export: the main output, WAV 48k/24b, no Master print.
    static ExportData exportOf(std::vector<Print> prints)
    {
        ExportData data;
        data.prints = std::move(prints);
        data.includeMaster = false;
        data.audioFormat = AudioFormat::wav;
        data.sampleRate = 48000;
        data.bitDepth = 24;
        data.routeOutput = route("Out 1-2", RouteOutputType::output);
        data.method = Method::offline;
        return data;
    }

    ExportProgressHandler progress()
    {
        return [this](const ExportProgress& report) { reports.push_back(report); };
    }
    ExportOutcome run(ExportData data, std::stop_token stop = {})
    {
        return runTask(automation.exporting().runExport(std::move(data), progress(), stop));
    }

    QTemporaryDir folders;

    // Every bounce attempt as it was asked for, and every progress report.
    std::vector<Bounce> bounces;
    std::vector<ExportProgress> reports;
    // What each attempt does; unset: write the file into the output folder, no notes.
    std::function<std::vector<std::string>(const Bounce&)> onBounce;

private:
    static QCoro::Task<std::vector<std::string>> scripted(ExportRoutineWorld* world, Bounce bounce)
    {
        world->bounces.push_back(bounce);
        if (world->onBounce) {
            co_return world->onBounce(bounce);
        }
        writeBouncedFile(bounce);
        co_return std::vector<std::string>{};
    }

public:
    static void writeBouncedFile(const Bounce& bounce)
    {
        std::filesystem::create_directories(bounce.outputDirectory);
        std::ofstream(bounce.outputDirectory
                      / (bounce.fileName + "." + std::string(fileExtension(bounce.request.audioFormat))))
            << "audio";
    }
};

} // namespace quenda::test
