/*
 * Runs the log drain for as long as the service lives, and works out from files in the Logs folder
 * how the previous run ended. The evidence is a run marker such as "4242 dirty", the tail of the
 * crash log and the hang report; reportPreviousRun reads them, logs one entry, and only then
 * removes the hang report and writes this process's own dirty marker. At aboutToQuit the marker is
 * rewritten as clean, so a run that ends without that signal is found dirty at the next start.
 * Both quit handlers capture what they need by value and never the sink.
 */
#include <Quenda2/platform/LogFileSink.h>

#include <Quenda2/platform/AppLog.h>
#include <Quenda2/platform/HangSentinel.h>
#include <Quenda2/platform/SystemInfo.h>
#include <Quenda2/platform/internal/DiagnosticFiles.h>

#include <QCoreApplication>

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <system_error>
#include <vector>

namespace quenda {

namespace fs = std::filesystem;
using sk::log::pub;

namespace {

// "4242", "+4242", "-7": a decimal 32-bit number and nothing else.
std::optional<std::int32_t> decimalProcessId(std::string_view text)
{
    // std::from_chars takes a leading minus but no plus, so the plus is removed by hand. The
    // second test then refuses "+-7", which would otherwise read as -7.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing "42x" succeeds and stops at the x, so the end is compared as well. 2147483648 does
    // not fit and comes back as an error.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::string_view word(PreviousRunOutcome outcome)
{
    switch (outcome) {
    case PreviousRunOutcome::normalExit:
        return "normalExit";
    case PreviousRunOutcome::fatalSignal:
        return "fatalSignal";
    case PreviousRunOutcome::hangKilled:
        return "hangKilled";
    case PreviousRunOutcome::forceQuitOrKill:
        return "forceQuitOrKill";
    case PreviousRunOutcome::unknown:
        return "unknown";
    }
    return "unknown";
}

LogFileSink::LogFileSink(std::shared_ptr<LogDrain> drain) : drain_(std::move(drain)) {}

LogFileSink::~LogFileSink()
{
    // The handlers' context object is the application, so Qt would not drop them along with the
    // sink, and the first one would hold the drain until quit. For the last copy and the clean
    // marker to happen, the sink must therefore still exist at aboutToQuit.
    QObject::disconnect(quitDrain_);
    QObject::disconnect(quitMarker_);
}

void LogFileSink::start()
{
    // A second call would connect a second quit handler with its own two-second wait. The
    // application object must exist by the first call, since later ones never reach the connection
    // below.
    if (started_) {
        return;
    }
    started_ = true;
    // Not awaited, and nothing in flight holds the drain: it goes with this sink, and its clock
    // with its owner, so a start still under way must not keep it past them (its cleanup would
    // then read a clock that is gone).
    drain_->start();
    if (auto* app = QCoreApplication::instance()) {
        // The last copy at quit is bounded: a stuck disk never holds the exit up for long.
        quitDrain_ = QObject::connect(app, &QCoreApplication::aboutToQuit, app,
                                      [drain = drain_] { drain->drainBlocking(std::chrono::seconds(2)); });
    }
}

QCoro::Task<void> LogFileSink::exportLogs(fs::path destination)
{
    co_await drain_->exportLogs(std::move(destination));
}

void LogFileSink::reportPreviousRun()
{
    reportPreviousRun(SystemInfo::logsDirectory(), static_cast<std::int32_t>(::getpid()));
}

void LogFileSink::reportPreviousRun(const fs::path& folder, std::int32_t pid)
{
    diagnostics::createFolder(folder);
    std::optional<std::string> marker;
    if (const auto bytes = diagnostics::readWholeFile(folder / runMarkerFileName)) {
        marker = diagnostics::trimmedWhitespace(diagnostics::decodeUtf8Lossy(*bytes));
    }
    const std::string crashTail = readTail(folder / crashFileName, crashTailBytes);
    std::optional<std::string> hangReport;
    if (const auto bytes = diagnostics::readWholeFile(folder / hangFileName)) {
        hangReport = diagnostics::decodeUtf8Lossy(*bytes);
    }
    const PreviousRunOutcome outcome = classifyPreviousRun(marker, crashTail, hangReport);
    const auto phase = HangSentinel::readImportPhase(folder);

    std::string text = "previous run ended: " + std::string(word(outcome));
    if (phase) {
        text += " \u2014 an import was active: " + *phase;
    }
    // An unknown outcome, which a first run without a marker gives, is logged as a notice and not
    // as an error.
    const bool bad = outcome == PreviousRunOutcome::fatalSignal || outcome == PreviousRunOutcome::hangKilled
                     || outcome == PreviousRunOutcome::forceQuitOrKill;
    if (bad) {
        AppLog::general().error(pub(text));
    } else {
        AppLog::general().notice(pub(text));
    }

    // The traces of the previous run go only after they have been classified and logged. The crash
    // log stays, which is why crashRecordedForPID has to find the right launch in it.
    HangSentinel::clearImportPhase(folder);
    std::error_code ignored;
    fs::remove(folder / hangFileName, ignored);
    diagnostics::writeFileAtomically(folder / runMarkerFileName, std::to_string(pid) + " dirty");

    // A repeated call keeps the first connection, with the folder and pid captured then.
    if (auto* app = QCoreApplication::instance(); app && !quitMarker_) {
        quitMarker_ = QObject::connect(app, &QCoreApplication::aboutToQuit, app,
                                       [folder, pid] { writeCleanMarker(folder, pid); });
    }
}

std::string LogFileSink::readTail(const fs::path& file, std::int64_t maxBytes)
{
    // A limit of zero or less is raised to 1. A tail can begin inside a multi-byte character, so
    // the decoding must be lossy.
    const auto bytes = diagnostics::readFileFrom(file, std::max<std::int64_t>(maxBytes, 1));
    return bytes ? diagnostics::decodeUtf8Lossy(*bytes) : std::string();
}

// The order of the tests decides: a clean marker wins over any crash or hang text, and a crash
// wins over a hang report for the same pid. Any second word other than "clean" counts as dirty.
PreviousRunOutcome LogFileSink::classifyPreviousRun(const std::optional<std::string>& marker,
                                                    std::string_view crashTail,
                                                    const std::optional<std::string>& hangReport)
{
    if (!marker) {
        return PreviousRunOutcome::unknown;
    }
    // Only blanks separate and empty pieces are dropped: "4242  dirty" still gives two pieces,
    // while a tab between the words gives one and so unknown.
    std::vector<std::string_view> pieces;
    std::string_view rest = *marker;
    while (!rest.empty()) {
        const auto blank = rest.find(' ');
        const std::string_view piece = rest.substr(0, blank);
        if (!piece.empty()) {
            pieces.push_back(piece);
        }
        if (blank == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(blank + 1);
    }
    if (pieces.size() != 2) {
        return PreviousRunOutcome::unknown;
    }
    const auto pid = decimalProcessId(pieces[0]);
    if (!pid) {
        return PreviousRunOutcome::unknown;
    }
    if (pieces[1] == "clean") {
        return PreviousRunOutcome::normalExit;
    }
    if (crashRecordedForPID(crashTail, *pid)) {
        return PreviousRunOutcome::fatalSignal;
    }
    // The blank after the number keeps pid 42 from matching a report on "pid 424 ".
    if (hangReport && hangReport->find("pid " + std::to_string(*pid) + " ") != std::string::npos) {
        return PreviousRunOutcome::hangKilled;
    }
    // A kill that cannot be caught or a power cut leaves nothing but the dirty marker.
    return PreviousRunOutcome::forceQuitOrKill;
}

bool LogFileSink::crashRecordedForPID(std::string_view crashTail, std::int32_t pid)
{
    // Process ids come round again, so only the last launch line with this pid counts: a fatal
    // entry before it belongs to an earlier run. A launch line that lies ahead of the tail gives
    // false.
    const std::string launch = "pid " + std::to_string(pid) + " ---";
    const auto at = crashTail.rfind(launch);
    if (at == std::string_view::npos) {
        return false;
    }
    const std::string_view after = crashTail.substr(at + launch.size());
    return after.find("=== FATAL") != std::string_view::npos
           || after.find("=== UNCAUGHT EXCEPTION") != std::string_view::npos;
}

void LogFileSink::writeCleanMarker(const fs::path& folder)
{
    writeCleanMarker(folder, static_cast<std::int32_t>(::getpid()));
}

void LogFileSink::writeCleanMarker(const fs::path& folder, std::int32_t pid)
{
    // The marker is the running process's: one that names another process is left as it is, so
    // that this one's clean end never covers up how that one ends.
    if (const auto bytes = diagnostics::readWholeFile(folder / runMarkerFileName)) {
        const std::string marker = diagnostics::trimmedWhitespace(diagnostics::decodeUtf8Lossy(*bytes));
        // The whole first word is compared, so pid 42 does not match "4242 dirty". Without a
        // readable marker the clean one is written.
        if (marker.substr(0, marker.find(' ')) != std::to_string(pid)) {
            return;
        }
    }
    diagnostics::writeFileAtomically(folder / runMarkerFileName, std::to_string(pid) + " clean");
}

} // namespace quenda
