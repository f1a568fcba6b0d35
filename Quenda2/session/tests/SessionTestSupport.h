#pragma once

// Small helpers the session tests share: how a task ended, the log lines a test looks at,
// session files in a real folder, and the analytics signals sent.

#include <Quenda2/model/Print.h>

#include <TestSupport/Async.h>

#include <analytics/signals/AnalyticsSignal.h>

#include <SystemKit/coding/Value.h>
#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/concurrency/TaskHandle.h>
#include <SystemKit/logging/Logger.h>

#include <QTemporaryDir>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quenda::test {

inline constexpr std::string_view appSubsystem = "com.velto.Quenda2";

// "ok", "cancelled" or the error's text.
inline std::string outcomeOf(const sk::TaskHandle<void>& task)
{
    try {
        runTask(task.value());
        return "ok";
    } catch (const sk::CancellationError&) {
        return "cancelled";
    } catch (const std::exception& error) {
        return error.what();
    }
}

// The app's lines that start with one of the prefixes, in order.
inline std::vector<std::string> linesStartingWith(const sk::log::ScopedCapture& capture,
                                                  std::initializer_list<std::string_view> prefixes)
{
    std::vector<std::string> lines;
    for (const std::string& line : capture.lines(appSubsystem)) {
        if (std::any_of(prefixes.begin(), prefixes.end(),
                        [&line](std::string_view prefix) { return line.starts_with(prefix); })) {
            lines.push_back(line);
        }
    }
    return lines;
}

enum class LineForm { message, levelAndMessage }; // "<message>" or "<level> <message>"

// The app's lines of one category, in order.
inline std::vector<std::string> categoryLines(const sk::log::CapturingSink& sink, std::string_view category,
                                              LineForm form = LineForm::levelAndMessage)
{
    std::vector<std::string> lines;
    for (const sk::log::Entry& entry : sink.entries()) {
        if (entry.subsystem == appSubsystem && entry.category == category) {
            lines.push_back(form == LineForm::message
                                ? entry.message(false)
                                : std::string(sk::log::levelName(entry.level)) + " " + entry.message(false));
        }
    }
    return lines;
}

inline bool contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The calls a fake recorded that start with the prefix, in order.
inline std::vector<std::string> callsStartingWith(const std::vector<std::string>& calls, std::string_view prefix)
{
    std::vector<std::string> found;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
                 [prefix](const std::string& call) { return call.starts_with(prefix); });
    return found;
}

// The session manager's lines about opening a session and waiting for it, in order.
inline std::vector<std::string> openLines(const sk::log::ScopedCapture& capture)
{
    return linesStartingWith(capture, {"openSession: ", "waitForSession: "});
}

// A real folder for session files, so that existing files and links are seen and resolve.
struct SessionFiles {
    QTemporaryDir dir;
    std::filesystem::path root = std::filesystem::canonical(std::filesystem::path(dir.path().toStdString()));

    // Creates the file and the folders it lies in.
    std::filesystem::path file(const std::filesystem::path& relative)
    {
        const std::filesystem::path path = root / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "session";
        return path;
    }
    std::filesystem::path link(const std::filesystem::path& relative, const std::filesystem::path& to)
    {
        const std::filesystem::path path = root / relative;
        std::filesystem::create_symlink(to, path);
        return path;
    }
};

// Every analytics signal sent while it lives.
struct RecordedSignals {
    RecordedSignals()
    {
        analytics::analyticsSignalHandler() = [this](const analytics::AnalyticsSignal& signal) {
            sent.push_back(analytics::describe(signal));
        };
    }
    ~RecordedSignals() { analytics::analyticsSignalHandler() = nullptr; }
    RecordedSignals(const RecordedSignals&) = delete;
    RecordedSignals& operator=(const RecordedSignals&) = delete;
    std::vector<std::string> sent;
};

// A print with only a name and a start time.
inline Print print(std::string name, std::string startTime = {})
{
    Print p;
    p.name = std::move(name);
    p.startTime = std::move(startTime);
    return p;
}

// The names of the items (prints, recent sessions), in order.
template <class Item> std::vector<std::string> namesOf(const std::vector<Item>& items)
{
    std::vector<std::string> result;
    for (const Item& item : items) {
        result.push_back(item.name);
    }
    return result;
}

inline sk::Data readBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return sk::Data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace quenda::test
