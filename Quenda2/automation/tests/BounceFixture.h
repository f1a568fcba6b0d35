#pragma once

// What the bounce tests share: an automation over the fake PTSL client and a scripted Bounce Mix
// dialog, a staging and an output folder, short audio files, a task run to its end on virtual
// time with the moment it ended, and a folder or file that nothing may delete or rewrite.

#include "tests/support/FolderListing.h"

#include "ImportRunSupport.h"

#include <Quenda2/automation/export/BouncedFileFormatMismatch.h>
#include <Quenda2/automation/export/ProToolsBounceDialogDriving.h>
#include <Quenda2/automation/export/ProToolsExport.h>
#include <Quenda2/tests/support/TestWaves.h>

#include <SystemKit/concurrency/AsyncLatch.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quenda::test::bouncing {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Pro Tools' Bounce Mix dialog as a script: every call goes into `journal` ("dialog.bounce",
// "dialog.turnOffAddMp3", "dialog.cancelBounceProgress") among the PTSL calls it is given.
class ScriptedBounceDialog final : public ProToolsBounceDialogDriving {
public:
    explicit ScriptedBounceDialog(Strings& journal) : journal_(journal) {}

    std::vector<ProToolsBounceDialogPlan> plans;
    Strings bounceNotes;                                           // what a bounce answers
    std::exception_ptr bounceFailure;                              // what a bounce throws instead
    std::function<void(const ProToolsBounceDialogPlan&)> onBounce; // Pro Tools writing the file
    std::shared_ptr<sk::AsyncLatch> holdBounce;                    // a bounce waits for it, or for its stop
    std::exception_ptr turnOffFailure;

    QCoro::Task<Strings> bounce(ProToolsBounceDialogPlan plan, std::stop_token stop) override
    {
        journal_.push_back("dialog.bounce");
        plans.push_back(plan);
        if (holdBounce) {
            const std::shared_ptr<sk::AsyncLatch> latch = holdBounce;
            co_await latch->wait(stop);
        }
        if (bounceFailure) {
            std::rethrow_exception(bounceFailure);
        }
        if (onBounce) {
            onBounce(plan);
        }
        Strings notes = bounceNotes;
        co_return notes;
    }
    QCoro::Task<void> turnOffAddMp3() override
    {
        journal_.push_back("dialog.turnOffAddMp3");
        if (turnOffFailure) {
            std::rethrow_exception(turnOffFailure);
        }
        co_return;
    }
    QCoro::Task<void> cancelBounceProgress() override
    {
        journal_.push_back("dialog.cancelBounceProgress");
        co_return;
    }

private:
    Strings& journal_;
};

// The automation of AutomationObject, with the scripted dialog, and the bounce's two folders.
struct BounceWorld : AutomationObject {
    std::shared_ptr<ScriptedBounceDialog> dialog = std::make_shared<ScriptedBounceDialog>(ptsl.calls);
    ProToolsAutomation bouncing{ptsl, ui, routing, routeDiscovery, windowOps, *defaults, time, workspace, time, dialog};
    QTemporaryDir folders;
    fs::path staging = fs::path(folders.path().toStdString()) / "Bounced Files";
    fs::path output = fs::path(folders.path().toStdString()) / "Export";

    BounceWorld()
    {
        fs::create_directories(staging);
        fs::create_directories(output);
    }

    // The PTSL calls and the dialog's, in the order they began.
    const Strings& calls() const { return ptsl.calls; }
};

// A task's end on virtual time: its value or error, and how long after its start it ended.
template <class T> struct Timed {
    std::optional<T> value;
    std::exception_ptr error;
    std::chrono::milliseconds took{};
};

namespace detail {
template <class T>
QCoro::Task<void> timedRun(QCoro::Task<T> task, std::shared_ptr<Timed<T>> out, std::shared_ptr<bool> done,
                           const sk::Clock* clock)
{
    const sk::MonotonicInstant began = clock->monotonicNow();
    try {
        out->value.emplace(co_await task);
    } catch (...) {
        out->error = std::current_exception();
    }
    out->took = std::chrono::duration_cast<std::chrono::milliseconds>(clock->monotonicNow() - began);
    *done = true;
}
} // namespace detail

// Runs the task to its end on the world's time, from one pending pause to the next; with
// `between`, in steps of 50 ms instead, calling it before each (a test changing the folder while
// Pro Tools writes).
template <class T>
Timed<T> runTimed(AutomationTestServices& world, QCoro::Task<T> task, const std::function<void()>& between = {})
{
    auto timed = std::make_shared<Timed<T>>();
    auto done = std::make_shared<bool>(false);
    auto running = detail::timedRun(std::move(task), timed, done, &world.time);
    for (int step = 0; step < 100000 && !*done; ++step) {
        world.time.runUntilIdle();
        if (*done) {
            break;
        }
        if (between) {
            between();
            world.time.advance(std::chrono::milliseconds(50));
        } else if (!world.time.advanceToNextDeadline()) {
            world.time.runUntilIdle();
            break;
        }
    }
    if (!*done) {
        throw std::runtime_error("runTimed: the task did not end");
    }
    return std::move(*timed);
}

namespace detail {
inline QCoro::Task<int> asValue(QCoro::Task<void> task)
{
    co_await task;
    co_return 0;
}
} // namespace detail

// Runs a task without a result to its end on the world's time; what it threw, if anything.
inline std::exception_ptr runVoidToEnd(AutomationTestServices& world, QCoro::Task<void> task)
{
    return runToEnd(world, detail::asValue(std::move(task))).error;
}

// Milliseconds of the world's virtual time since it began.
inline long long elapsedMs(const AutomationTestServices& world)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(world.time.monotonicNow().time_since_epoch()).count();
}

// A short stereo 24-bit WAV at 48 kHz unless told otherwise.
inline void writeAudio(const fs::path& file, int channels = 2, int sampleRate = 48000,
                       int format = SF_FORMAT_WAV | SF_FORMAT_PCM_24, long long frames = 4800, float level = 0.25F)
{
    Wave wave = ramp(frames, 0.0F, sampleRate, channels);
    for (float& sample : wave.samples) {
        sample = level;
    }
    wave.format = format;
    writeWave(file, wave);
}

inline void writeFileText(const fs::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary) << text;
}

inline void setModified(const fs::path& file, sk::Date date)
{
    fs::last_write_time(file, std::chrono::file_clock::from_sys(date.systemTime()));
}

// A folder or file nothing may change: no entry added, removed or renamed, no byte rewritten.
// Made immutable where the file system allows (root included), else read-only by its mode;
// `held()` is false when neither stops this process, and the test should skip.
class LockedPath {
public:
    explicit LockedPath(fs::path path) : path_(std::move(path))
    {
        struct stat info {};
        if (::stat(path_.c_str(), &info) == 0) {
            mode_ = info.st_mode & 07777;
        }
        immutable_ = setImmutable(true);
        if (!immutable_) {
            ::chmod(path_.c_str(), fs::is_directory(path_) ? 0555 : 0444);
        }
        held_ = probe();
    }
    ~LockedPath()
    {
        if (immutable_) {
            setImmutable(false);
        }
        ::chmod(path_.c_str(), mode_);
    }
    LockedPath(const LockedPath&) = delete;
    LockedPath& operator=(const LockedPath&) = delete;

    bool held() const { return held_; }

private:
    bool setImmutable(bool on) const
    {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd < 0) {
            return false;
        }
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }
    // Whether the lock stops a change: a new entry in a folder, a write to a file.
    bool probe() const
    {
        if (fs::is_directory(path_)) {
            const fs::path probe = path_ / ".lock-probe";
            const int fd = ::open(probe.c_str(), O_CREAT | O_WRONLY, 0644);
            if (fd >= 0) {
                ::close(fd);
                ::unlink(probe.c_str());
                return false;
            }
            return true;
        }
        const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND);
        if (fd >= 0) {
            ::close(fd);
            return false;
        }
        return true;
    }

    fs::path path_;
    mode_t mode_ = 0755;
    bool immutable_ = false;
    bool held_ = false;
};

// The run threw a BouncedFileFormatMismatch equal to `expected`.
inline void expectMismatch(const std::exception_ptr& error, const BouncedFileFormatMismatch& expected)
{
    ASSERT_TRUE(error);
    try {
        std::rethrow_exception(error);
    } catch (const BouncedFileFormatMismatch& thrown) {
        EXPECT_EQ(thrown, expected) << thrown.description();
    } catch (...) {
        ADD_FAILURE() << "not a BouncedFileFormatMismatch: " << textOf(error);
    }
}

} // namespace quenda::test::bouncing
