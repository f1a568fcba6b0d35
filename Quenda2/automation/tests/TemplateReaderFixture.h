/*
 * Drives a real ProToolsTemplateReader through one read at a time and gathers what came of it. The
 * fixture's constructor scripts the tracks, the route and the folder input and puts a dated
 * template on disk; expectedContent() spells out what that script must yield, so the two have to
 * change together. A read starts as a coroutine wrapped by finish(), and readWith() then moves the
 * virtual clock from deadline to deadline until it ends. Tests compare the resulting ReadResult
 * with the recorded calls, the log lines and the cache file. Files, staging and reader share one
 * clock, which keeps dates and waits repeatable.
 */
#pragma once

// The template reader over a fake PTSL client, route discovery, detection and file service, on
// virtual time and a temporary folder.

#include <Quenda2/automation/accessibility/MacDAWDetection.h>
#include <Quenda2/automation/routing/DAWRouteDiscovery.h>
#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>
#include <Quenda2/automation/templates/ProToolsTemplateReader.h>
#include <Quenda2/automation/templates/ProToolsTemplateStaging.h>
#include <Quenda2/automation/templates/TemplateFileService.h>

#include <VeltoProToolsKit/client/PTSLError.h>
#include <VeltoProToolsKit/tests/fakes/FakePTSLClient.h>

#include <SystemKit/coding/Codec.h>
#include <SystemKit/logging/Logger.h>
#include <SystemKit/time/VirtualTime.h>
#include <SystemKit/workspace/Workspace.h>

#include "FakeRouteDiscovery.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace quenda::test {

namespace fs = std::filesystem;
using Phase = SessionTemplateReadPhase;
using Content = ProToolsTemplateContent;
using Strings = std::vector<std::string>;
using ptk::TrackType;

inline constexpr const char* priorSession = "/Sessions/Song/Song.ptx";
// An hour before the virtual clock starts, so a cache written during a test is newer than the
// template and stays valid until a test dates the template again.
inline const sk::Date templateSaved = sk::VirtualTime::defaultStartDate.addingSeconds(-3600);

inline void writeText(const fs::path& file, const std::string& text)
{
    // An ofstream creates no folders; without this the write would fail silently.
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// The local file system, with modification dates the test sets (a written file is dated by the
// virtual clock) and writes that fail when told.
// The staged group's name, which depends on the clock, as "_velto_<group>".
inline Strings withGroupsNamed(Strings calls)
{
    // Matches exactly eight lowercase hex digits: "_velto_0a1b2c3d/Mix" becomes
    // "_velto_<group>/Mix", which a test can compare literally.
    static const std::regex group("_velto_[0-9a-f]{8}");
    for (std::string& call : calls) {
        call = std::regex_replace(call, group, "_velto_<group>");
    }
    return calls;
}

class FakeFiles final : public LocalTemplateFileService {
public:
    explicit FakeFiles(const sk::Clock& clock) : clock_(clock) {}

    std::optional<sk::Date> modificationDate(const fs::path& file) override
    {
        // Keys are normalised here and in every write to the map, so "Picked/./Mix.ptxt" finds the
        // date set for "Picked/Mix.ptxt".
        const auto it = dates.find(file.lexically_normal());
        // A date counts only while the file exists, and an existing file without an entry has
        // none; erasing the entry is how a test makes a date unreadable.
        if (it == dates.end() || !exists(file)) {
            return std::nullopt;
        }
        return it->second;
    }
    std::optional<std::string> writeAtomically(const fs::path& file, std::string_view bytes) override
    {
        // Fails before the disk is touched, so an earlier file and its date stay as they were.
        if (failWrites) {
            return std::string("disk full");
        }
        std::optional<std::string> failure = LocalTemplateFileService::writeAtomically(file, bytes);
        if (!failure) {
            dates[file.lexically_normal()] = clock_.now();
        }
        return failure;
    }
    void date(const fs::path& file, sk::Date date) { dates[file.lexically_normal()] = date; }

    std::map<fs::path, sk::Date> dates;
    bool failWrites = false;

private:
    // Held by reference: the clock must outlive this object.
    const sk::Clock& clock_;
};

// Reports Pro Tools as installed and running, and records only the launch and the activation. An
// empty list therefore means that neither was asked for.
class FakeDetection final : public DAWDetectionService {
public:
    QCoro::Task<bool> isProToolsRunning() override { co_return true; }
    QCoro::Task<void> autoLaunch() override
    {
        calls.push_back("autoLaunch");
        co_return;
    }
    QCoro::Task<void> activate() override
    {
        calls.push_back("activate");
        co_return;
    }
    QCoro::Task<bool> isInstalled() override { co_return true; }

    Strings calls;
};

template <class T> struct Finished {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
};

// Stores an exception instead of letting it end in a task that nobody awaits. The task is taken by
// value so that this coroutine keeps it alive across suspensions, and the result is shared with
// the caller for the same reason.
template <class T> QCoro::Task<void> finish(QCoro::Task<T> task, std::shared_ptr<Finished<T>> out)
{
    try {
        out->value.emplace(co_await task);
    } catch (...) {
        out->error = std::current_exception();
    }
    // Set last, so whoever sees it true finds the value or the error in place.
    out->done = true;
}

struct ReadResult {
    std::optional<SessionTemplateReadOutcome> outcome;
    std::optional<SessionTemplateReadError> error;
    std::vector<Phase> phases;
};

class TemplateReader : public ::testing::Test {
protected:
    TemplateReader()
    {
        catalogueOf(discovery);
        // expectedContent() has Drums as a folder and Kick as a track but no Click, so a read that
        // kept the MIDI track would fail the comparison.
        ptsl.trackListResult = {
            ptk::Track{.name = "Drums", .type = TrackType::routingFolder, .color = 0xFF445566},
            ptk::Track{.name = "Kick", .type = TrackType::audio, .parent = "Drums", .color = 0xFF112233},
            ptk::Track{.name = "Click", .type = TrackType::midi},
        };
        writeText(templateFile, "template bytes");
        // writeText() bypasses the fake service and leaves no date, so the template needs one set
        // here.
        files.date(templateFile, templateSaved);
    }
    // A read that ends without releasing the gate fails its test here, whether it succeeded or
    // threw.
    void TearDown() override { EXPECT_FALSE(FakeRouteDiscovery::gateHeld()); }

    static void catalogueOf(FakeRouteDiscovery& d)
    {
        d.catalogue.routes = {RouteOutput{.name = "Drum Bus", .type = RouteOutputType::bus}};
        d.inputs.inputs = {{"Drums", "Drum Bus"}};
    }

    fs::path root() const { return fs::path(dir.path().toStdString()); }
    fs::path supportRoot() const { return root() / "Quenda2"; }
    fs::path templatesRoot() const { return root() / "Session Templates"; }
    fs::path cacheFile(const std::string& name) const
    {
        return supportRoot() / "velto_templates" / name / "content-v2.json";
    }
    std::optional<Content> cacheOnDisk(const std::string& name) const
    {
        std::ifstream in(cacheFile(name), std::ios::binary);
        if (!in) {
            return std::nullopt;
        }
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return sk::coding::fromJson<Content>(bytes);
    }
    bool anyGroupStaged() const
    {
        // With an error code, a missing folder yields an empty iteration and the answer false
        // instead of an exception.
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(templatesRoot(), error)) {
            if (entry.path().filename().string().starts_with("_velto_")) {
                return true;
            }
        }
        return false;
    }
    // What the read of the scripted session gives for `source` read from `session`.
    static Content expectedContent(const fs::path& source, const fs::path& session)
    {
        return Content{
            .sourcePath = source,
            .sessionPath = session,
            .folders = {Content::Folder{.name = "Drums",
                                        .kind = Content::Folder::Kind::routing,
                                        .inputBus = "Drum Bus",
                                        .colorArgb = 0xFF445566}},
            .tracks = {Content::TemplateTrack{.name = "Kick", .colorArgb = 0xFF112233, .folder = "Drums"}},
            .routes = {RouteOutput{.name = "Drum Bus", .type = RouteOutputType::bus}},
        };
    }
    Strings templateLines() const
    {
        Strings kept;
        for (const std::string& line : capture.lines("com.velto.Quenda2")) {
            if (line.starts_with("template: ")) {
                kept.push_back(line);
            }
        }
        return kept;
    }
    bool logged(const std::string& line) const
    {
        const Strings lines = templateLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    long callsOf(const std::string& operation) const
    {
        // Compares whole entries: "closeSession" is counted, but a call recorded with its
        // arguments, such as "openSession /Sessions/Song/Song.ptx", is not found under
        // "openSession".
        return std::count(ptsl.calls.begin(), ptsl.calls.end(), operation);
    }
    std::chrono::milliseconds elapsed() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(time.monotonicNow() - started);
    }

    // Runs one read to its end, moving virtual time on whenever it sleeps.
    ReadResult read(const fs::path& file, TemplateCachePolicy policy = TemplateCachePolicy::fresh)
    {
        return readWith(reader, file, policy);
    }
    // The reader passed in must run on this fixture's clock, or its sleeps would never end.
    ReadResult readWith(ProToolsTemplateReader& someReader, const fs::path& file, TemplateCachePolicy policy)
    {
        ReadResult result;
        auto out = std::make_shared<Finished<SessionTemplateReadOutcome>>();
        auto running =
            finish(someReader.read(file, policy, [&result](Phase phase) { result.phases.push_back(phase); }), out);
        // Each step runs what is ready, then jumps to the next deadline. When no deadline is left,
        // one last run follows and the loop stops; the bound of 1000 keeps an endlessly polling
        // read from hanging the test.
        for (int step = 0; step < 1000 && !out->done; ++step) {
            time.runUntilIdle();
            if (!out->done && !time.advanceToNextDeadline()) {
                time.runUntilIdle();
                break;
            }
        }
        // ASSERT_TRUE needs a void function, so an unfinished read carries on and returns with
        // both outcome and error empty.
        EXPECT_TRUE(out->done);
        if (out->error) {
            try {
                std::rethrow_exception(out->error);
            } catch (const SessionTemplateReadError& error) {
                // Only this error type becomes a result; another exception leaves the function and
                // fails the test.
                result.error = error;
            }
        } else if (out->value) {
            result.outcome = std::move(out->value);
        }
        return result;
    }

    // Members are built in this order: the folder must exist before the paths taken from it, and
    // the clock and fakes before the staging and reader that use them.
    QTemporaryDir dir;
    sk::VirtualTime time;
    sk::MonotonicInstant started = time.monotonicNow();
    sk::log::ScopedCapture capture;
    QTemporaryDir registrations;
    sk::Workspace workspace{fs::path(registrations.path().toStdString())};
    ptk::FakePTSLClient ptsl;
    FakeRouteDiscovery discovery;
    FakeDetection detection;
    FakeFiles files{time};
    ProToolsTemplateStaging staging{templatesRoot(), time};
    // The default time-out and poll interval cost no real time, since the waits pass on the
    // virtual clock.
    ProToolsTemplateReader reader{ptsl,
                                  discovery,
                                  detection,
                                  files,
                                  staging,
                                  supportRoot(),
                                  ProToolsTemplateReader::defaultSessionWaitTimeoutMs,
                                  ProToolsTemplateReader::defaultSessionWaitPollMs,
                                  time,
                                  workspace};
    // The stem "Mix" names the template, so its cache is the one at cacheFile("Mix").
    fs::path templateFile = root() / "Picked" / "Mix.ptxt";
};

} // namespace quenda::test
