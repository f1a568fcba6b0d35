#include <Quenda2/platform/CrashCapture.h>
#include <Quenda2/platform/LogFileSink.h>

#include "platform/tests/DiagnosticsTestSupport.h"

#include <SystemKit/workspace/BundleInfo.h>

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace quenda::diagnosticstest;
namespace crash = quenda::CrashCapture;

// One folder per test, the same in the test and in the child it re-runs for a death test.
fs::path crashTestFolder()
{
    static const fs::path root = [] {
        if (const char* inherited = std::getenv("QUENDA_CRASH_TEST_ROOT")) {
            return fs::path(inherited);
        }
        const fs::path made = fs::temp_directory_path() / ("quenda-crash-tests-" + std::to_string(::getpid()));
        ::setenv("QUENDA_CRASH_TEST_ROOT", made.c_str(), 1);
        return made;
    }();
    return root / ::testing::UnitTest::GetInstance()->current_test_info()->name() / "Logs";
}

class CrashCaptureDeath : public ::testing::Test {
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        folder = crashTestFolder();
        if (!::testing::internal::InDeathTestChild()) {
            fs::remove_all(folder);
        }
    }
    void TearDown() override
    {
        if (!::testing::internal::InDeathTestChild()) {
            fs::remove_all(folder.parent_path());
            // The process's folder too, once no test's folder is left in it.
            std::error_code ignored;
            fs::remove(folder.parent_path().parent_path(), ignored);
        }
    }
    fs::path folder;
};

[[noreturn]] void segfaultArmed(const fs::path& folder)
{
    const sk::ScopedBundleInfo bundle({{{"CFBundleShortVersionString", std::string("2.1")}}});
    crash::install(folder);
    // A real fault, on a page nothing may touch: a null store would be caught as undefined
    // behaviour before it faults in an instrumented build.
    void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    volatile int* nowhere = static_cast<volatile int*>(page);
    *nowhere = 1;
    std::abort();
}

TEST_F(CrashCaptureDeath, ASegmentationFaultLeavesItsEntryAndStillEndsTheProcessBySIGSEGV)
{
    EXPECT_EXIT(segfaultArmed(folder), ::testing::KilledBySignal(SIGSEGV), "");

    const std::string text = fileBytes(folder / "crashes.log");
    EXPECT_TRUE(text.starts_with("\n--- launch ")) << text;
    // no build number in the bundle: "?" between the parentheses
    EXPECT_NE(text.find(" v2.1 (?) pid "), std::string::npos) << text;
    const auto header = text.find("\n=== FATAL SIGSEGV ===\n");
    ASSERT_NE(header, std::string::npos) << text;
    // the frame lines follow the header
    EXPECT_GT(text.size(), header + 30);
    // and the next start reads it as a fatal signal of that process
    const auto pidAt = text.find(") pid ") + 6;
    const auto pid = std::stoi(text.substr(pidAt));
    EXPECT_EQ(quenda::LogFileSink::classifyPreviousRun(std::to_string(pid) + " dirty", text, std::nullopt),
              quenda::PreviousRunOutcome::fatalSignal);
}

[[noreturn]] void throwUncaught(const fs::path& folder)
{
    crash::install(folder);
    crash::install(folder); // a second arming changes nothing
    // Thrown where nothing catches it (the test framework catches what the test body throws).
    std::thread([] { throw std::runtime_error("the queue file is gone"); }).join();
    std::abort();
}

TEST_F(CrashCaptureDeath, AnUncaughtExceptionIsWrittenWithItsNameAndReasonBeforeTheAbort)
{
    EXPECT_EXIT(throwUncaught(folder), ::testing::KilledBySignal(SIGABRT), "");

    const std::string text = fileBytes(folder / "crashes.log");
    EXPECT_NE(text.find("\n=== UNCAUGHT EXCEPTION: std::runtime_error ===\nthe queue file is gone\n"),
              std::string::npos)
        << text;
    // one launch line only, and the abort that follows is recorded as well
    EXPECT_EQ(text.find("--- launch "), text.rfind("--- launch "));
    EXPECT_NE(text.find("\n=== FATAL SIGABRT ===\n"), std::string::npos) << text;
}

[[noreturn]] void abortWithoutFolder(const fs::path& folder)
{
    // the Logs location lies under a regular file, so nothing can be opened
    fs::create_directories(folder.parent_path());
    writeBytes(folder, "a file");
    crash::install(folder / "Logs");
    std::abort();
}

TEST_F(CrashCaptureDeath, WithoutAWritableFolderASignalStillEndsTheProcessAndLeavesNoFile)
{
    EXPECT_EXIT(abortWithoutFolder(folder), ::testing::KilledBySignal(SIGABRT), "");
    EXPECT_EQ(fileBytes(folder), "a file");
    EXPECT_FALSE(fs::exists(folder / "Logs"));
}

TEST(CrashCapture, EveryStartAppendsALaunchLine)
{
    const fs::path folder = fs::temp_directory_path() / ("quenda-crash-launch-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    for (int start = 0; start < 2; ++start) {
        const int fd = crash::openCrashFile(folder);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    const std::string text = fileBytes(folder / "crashes.log");
    const std::string pidPart = ") pid " + std::to_string(::getpid()) + " ---\n";
    EXPECT_TRUE(text.starts_with("\n--- launch "));
    EXPECT_NE(text.find(pidPart), text.rfind(pidPart));
    EXPECT_NE(text.find(pidPart + "\n--- launch "), std::string::npos) << text;
    fs::remove_all(folder);
}

TEST(CrashCapture, LinesAndNames)
{
    EXPECT_EQ(crash::launchLine(sk::Date::fromUnixSeconds(1740821400), "1.2", "45", 4242),
              "\n--- launch 2025-03-01T09:30:00Z v1.2 (45) pid 4242 ---\n");
    EXPECT_EQ(crash::launchLine(sk::Date::fromUnixSeconds(1740821400), std::nullopt, std::nullopt, 1),
              "\n--- launch 2025-03-01T09:30:00Z v? (?) pid 1 ---\n");
    EXPECT_EQ(crash::uncaughtExceptionEntry("E", std::nullopt, {"f0", "f1"}),
              "\n=== UNCAUGHT EXCEPTION: E ===\nf0\nf1\n");
    EXPECT_EQ(crash::uncaughtExceptionEntry("E", "why", {"f0"}), "\n=== UNCAUGHT EXCEPTION: E ===\nwhy\nf0\n");
    const struct {
        int signal;
        const char* name;
    } names[] = {{SIGILL, "SIGILL"}, {SIGTRAP, "SIGTRAP"}, {SIGABRT, "SIGABRT"}, {SIGFPE, "SIGFPE"},
                 {SIGBUS, "SIGBUS"}, {SIGSEGV, "SIGSEGV"}, {SIGUSR1, "SIGNAL"}};
    for (const auto& n : names) {
        EXPECT_STREQ(crash::signalName(n.signal), n.name);
    }
}

} // namespace
