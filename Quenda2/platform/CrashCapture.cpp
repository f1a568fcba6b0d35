/*
 * Prepares the process once to record its own death. Arming opens the crash file, keeps its
 * descriptor and a frame buffer in file-level state, then registers the terminate and signal
 * handlers. A fatal signal passes through signalHandler to onSignal, which works from that
 * prepared state and ends the process by the same signal. An uncaught exception reaches
 * onTerminate, which may allocate and so writes a fuller entry; the abort that follows raises
 * SIGABRT, which adds a fatal-signal entry after it. Without an open file both paths skip the
 * writing but still end the process.
 */
#include <Quenda2/platform/CrashCapture.h>

#include <Quenda2/platform/AppLog.h>
#include <Quenda2/platform/SystemInfo.h>
#include <Quenda2/platform/internal/DiagnosticFiles.h>

#include <SystemKit/time/Clock.h>
#include <SystemKit/workspace/BundleInfo.h>

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>

namespace quenda::CrashCapture {

namespace {

// Set while arming, before any handler can fire, and only read afterwards.
std::atomic<bool> armed{false};
// Stays -1 when the file could not be opened; both writers test for that.
int crashDescriptor = -1;
void** frameBuffer = nullptr;
std::terminate_handler previousTerminate = nullptr;

// Keep in step with signalName: a signal added only here would be logged as "SIGNAL".
constexpr int capturedSignals[] = {SIGABRT, SIGTRAP, SIGILL, SIGSEGV, SIGBUS, SIGFPE};

std::optional<std::string> bundleText(std::string_view key)
{
    const sk::InfoValue value = sk::mainBundleInfo().value(key);
    if (const auto* text = std::get_if<std::string>(&value)) {
        return *text;
    }
    return std::nullopt;
}

void writeAll(int fd, const char* bytes, std::size_t size)
{
    // A partial write goes on from where it stopped: if 4 of 11 bytes are taken, the next call
    // offers the other 7. A result of 0 ends the loop, which would otherwise spin.
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) {
                continue;
            }
            return; // a short or failed write is not retried further
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
}

void signalHandler(int signal)
{
    onSignal(signal);
}

std::string demangled(const char* name)
{
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                         &std::free);
    // Turns "St13runtime_error" into "std::runtime_error"; a name that cannot be demangled is kept
    // as it is. The buffer comes from malloc, hence std::free as the deleter.
    return status == 0 && readable ? std::string(readable.get()) : std::string(name);
}

// Runs on the thread that let the exception escape, before the process aborts: the stack is
// still the one that threw, since nothing was unwound.
[[noreturn]] void onTerminate()
{
    // Null when std::terminate was called with no exception in flight; then no entry is written
    // here.
    if (const std::exception_ptr current = std::current_exception()) {
        const std::type_info* type = abi::__cxa_current_exception_type();
        const std::string name = type ? demangled(type->name()) : std::string("unknown");
        std::optional<std::string> reason;
        try {
            // Rethrown only to reach what(). Something like a thrown int lands in the catch-all
            // and leaves the reason empty.
            std::rethrow_exception(current);
        } catch (const std::exception& error) {
            reason = error.what();
        } catch (...) {
        }
        std::vector<std::string> stack;
        void* frames[maxFrames];
        const int count = ::backtrace(frames, maxFrames);
        if (char** symbols = ::backtrace_symbols(frames, count)) {
            for (int i = 0; i < count; ++i) {
                stack.emplace_back(symbols[i]);
            }
            std::free(symbols);
        }
        if (crashDescriptor >= 0) {
            const std::string entry = uncaughtExceptionEntry(name, reason, stack);
            writeAll(crashDescriptor, entry.data(), entry.size());
            ::fsync(crashDescriptor);
        }
    }
    if (previousTerminate) {
        previousTerminate();
    }
    // Reached when there was no earlier handler or it returned, as this function must not return.
    std::abort();
}

} // namespace

const char* signalName(int signal)
{
    switch (signal) {
    case SIGILL:
        return "SIGILL";
    case SIGTRAP:
        return "SIGTRAP";
    case SIGABRT:
        return "SIGABRT";
    case SIGFPE:
        return "SIGFPE";
    case SIGBUS:
        return "SIGBUS";
    case SIGSEGV:
        return "SIGSEGV";
    default:
        return "SIGNAL";
    }
}

std::string launchLine(sk::Date now, const std::optional<std::string>& shortVersion,
                       const std::optional<std::string>& build, std::int64_t pid)
{
    // The leading newline puts the launch on a line of its own even if the last run died in the
    // middle of one.
    return "\n--- launch " + diagnostics::internetDateTime(now) + " v" + shortVersion.value_or("?") + " ("
           + build.value_or("?") + ") pid " + std::to_string(pid) + " ---\n";
}

std::string uncaughtExceptionEntry(std::string_view name, const std::optional<std::string>& reason,
                                   const std::vector<std::string>& stack)
{
    std::string entry = "\n=== UNCAUGHT EXCEPTION: " + std::string(name) + " ===\n";
    if (reason) {
        entry += *reason + "\n";
    }
    for (std::size_t i = 0; i < stack.size(); ++i) {
        // Newlines go between frames, so frames "a" and "b" give "a\nb" and the closing newline
        // follows.
        entry += (i == 0 ? "" : "\n") + stack[i];
    }
    entry += "\n";
    return entry;
}

int openCrashFile(const std::filesystem::path& logsFolder)
{
    std::string failure;
    if (!diagnostics::createFolder(logsFolder, &failure)) {
        AppLog::general().error("CrashCapture: cannot create logs dir — ", sk::log::pub(failure));
        return -1;
    }
    const std::filesystem::path file = logsFolder / crashFileName;
    // O_APPEND sends each write to the end of the file, O_CLOEXEC keeps the descriptor from
    // programs the process executes, and O_NOFOLLOW makes the open fail if the file name is a
    // symbolic link.
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        AppLog::general().error("CrashCapture: cannot open crash log at ", sk::log::pub(file.string()));
        return -1;
    }
    const std::string line = launchLine(sk::systemClock().now(), bundleText("CFBundleShortVersionString"),
                                        bundleText("CFBundleVersion"), ::getpid());
    writeAll(fd, line.data(), line.size());
    ::fsync(fd);
    return fd;
}

void install()
{
    // Spares a later call the folder lookup; the exchange in the other overload is what decides
    // between racing callers.
    if (armed.load()) {
        return;
    }
    install(SystemInfo::logsDirectory());
}

void install(const std::filesystem::path& logsFolder)
{
    if (armed.exchange(true)) {
        return;
    }
    // Allocated ahead and never freed, so that onSignal has room for the stack without calling the
    // allocator.
    frameBuffer = new void*[maxFrames];
    // The first backtrace loads the unwinder, which allocates: done here, not in a signal.
    ::backtrace(frameBuffer, 1);
    crashDescriptor = openCrashFile(logsFolder);
    previousTerminate = std::set_terminate(onTerminate);
    for (const int signal : capturedSignals) {
        struct sigaction action {};
        action.sa_handler = signalHandler;
        sigemptyset(&action.sa_mask);
        // Without SA_NODEFER the signal stays blocked while its own handler runs.
        action.sa_flags = 0;
        ::sigaction(signal, &action, nullptr);
    }
}

bool isInstalled()
{
    // True as soon as arming has begun, also when the crash file could not be opened.
    return armed.load();
}

void onSignal(int signal)
{
    const int fd = crashDescriptor;
    if (fd >= 0 && frameBuffer != nullptr) {
        // The lengths are counted by hand and must change with the text: 11 bytes here, 5 for the
        // closing part.
        writeAll(fd, "\n=== FATAL ", 11);
        const char* name = signalName(signal);
        writeAll(fd, name, std::strlen(name));
        writeAll(fd, " ===\n", 5);
        const int count = ::backtrace(frameBuffer, maxFrames);
        ::backtrace_symbols_fd(frameBuffer, count, fd);
        ::fsync(fd);
    }
    // The default action, so the process still ends by this signal (and dumps core if it would).
    struct sigaction action {};
    // Must come before the raise, or the signal would enter this handler again. Called from the
    // handler, the raised signal stays pending and takes effect once the handler returns.
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    ::raise(signal);
}

} // namespace quenda::CrashCapture
