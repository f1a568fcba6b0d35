#include <Quenda2/automation/export/ProToolsExport.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/JobSessionGuard.h>
#include <Quenda2/model/CoreError.h>

#include <VeltoProToolsKit/client/PTSLClient.h>

#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/concurrency/TaskHandle.h>
#include <SystemKit/text/Text.h>
#include <SystemKit/time/Clock.h>

#include <exception>
#include <string>
#include <vector>

// One print rendered in one format: its sources isolated by solo or mute, the render asked of Pro
// Tools (through ExportMix, or through the Bounce Mix dialog when effects are bypassed), the file
// finished, and the isolation taken off again on every way out once it was set.
namespace quenda {

namespace fs = std::filesystem;
using sk::log::pub;

namespace {

// The folder as a location, whatever way it was spelled: "." and ".." resolved, no trailing
// separator.
fs::path standardized(const fs::path& folder)
{
    fs::path normal = folder.lexically_normal();
    if (!normal.has_filename() && normal.has_relative_path()) {
        normal = normal.parent_path();
    }
    return normal;
}

// The name becomes one file in the bounce folder and the prefix every file of the bounce is
// recognised by: it must name nothing else.
bool isPlainFileName(const std::string& name)
{
    return !name.empty() && name.find('/') == std::string::npos;
}

void logIsolatedBounce(const ProToolsExport::IsolatedBounceRequest& bounce, const std::string& description,
                       bool sameFolder)
{
    std::vector<std::string> sourceNames;
    for (const ptk::ExportSource& source : bounce.mixSources) {
        sourceNames.push_back(source.name);
    }
    automationLogger().notice(
        "isolatedBounce '", pub(bounce.fileName), "': bypass=", pub(bounce.request.bypassEffects),
        " addToProject=", pub(bounce.request.addToProject),
        " position=", pub(bounce.importPosition == PrintImportPosition::selection ? "selection" : "session_start"),
        " sources=[", pub(sk::text::joined(sourceNames, ",")), "]", pub(description), " bounceDir='",
        pub(bounce.bounceDirectory.string()), "'",
        pub(sameFolder ? std::string() : " \u2192 move to '" + bounce.outputDirectory.string() + "'"));
}

} // namespace

QCoro::Task<std::vector<std::string>> ProToolsExport::isolatedBounce(IsolatedBounceRequest bounce, std::stop_token stop)
{
    co_await sk::resumeOnMain();
    if (!isPlainFileName(bounce.fileName)) {
        throw CoreError::automationFailed("Bounce file name '" + bounce.fileName + "' is not a plain file name.");
    }
    const std::string description = bounceFormatDescription(bounce.request, bounce.channel);
    auto isolating = isolatePrintSources(bounce);
    co_await std::move(isolating);

    const sk::Date start = clock_.now();
    const bool sameFolder = standardized(bounce.outputDirectory) == standardized(bounce.bounceDirectory);
    const bool dialogRoute = bounce.request.bypassEffects;
    logIsolatedBounce(bounce, description, sameFolder);

    std::vector<std::string> notes;
    std::exception_ptr failure;
    // The render is given its print's length and the margin; each exchange with Pro Tools after it
    // (the guard's read, the isolation taken off) the margin alone. The file's settling has its
    // own bound.
    sk::TaskHandle<void> watch;
    const HangWatchEnd watchEnd{watch};
    if (bounce.hangBound && bounce.notResponding) {
        watch = watchForHang(*bounce.hangBound, "the render of '" + bounce.fileName + "'", bounce.notResponding);
    }
    const auto watchExchange = [&](const std::string& step) {
        watch.cancel();
        if (bounce.hangBound && bounce.notResponding) {
            watch = watchForHang(hangMargin, step + " of '" + bounce.fileName + "'", bounce.notResponding);
        }
    };
    try {
        auto rendering = renderIsolatedPrint(bounce, stop);
        notes = co_await std::move(rendering);
        watch.cancel();
        // A file rendered once another session was open is not this session's print.
        if (bounce.session) {
            watchExchange("the session read after the render");
            auto guarding = checkSessionUnchanged(*bounce.session);
            co_await std::move(guarding);
            watch.cancel();
        }
        auto finishing = finishBouncedFile(bounce, sameFolder, start, stop);
        std::vector<std::string> finished = co_await std::move(finishing);
        notes.insert(notes.end(), finished.begin(), finished.end());
    } catch (...) {
        failure = std::current_exception();
    }
    watch.cancel();
    if (failure && stop.stop_requested() && !dialogRoute) {
        auto cancelling = cancelRenderLeftRunning();
        co_await std::move(cancelling);
    }
    if (!bounce.isolationNames.empty()) {
        watchExchange("the isolation taken off after the render");
        auto undoing = takePrintIsolationOff(bounce);
        co_await std::move(undoing);
    }
    watch.cancel();
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return notes;
}

QCoro::Task<void> ProToolsExport::isolatePrintSources(const IsolatedBounceRequest& bounce)
{
    // Nothing is changed when this fails, so there is nothing to undo.
    if (bounce.isolationNames.empty()) {
        co_return;
    }
    std::exception_ptr refusal;
    try {
        auto isolating = bounce.soloMode ? ptsl_.setTrackSoloState(bounce.isolationNames, true)
                                         : ptsl_.setTrackMuteState(bounce.isolationNames, true);
        co_await std::move(isolating);
    } catch (...) {
        refusal = std::current_exception();
    }
    if (bounce.session) {
        co_await confirmExportWrite(*bounce.session, std::string(bounce.soloMode ? "Soloing " : "Muting ")
                                                         + JobSessionGuard::quotedNames(bounce.isolationNames));
    }
    if (refusal) {
        std::rethrow_exception(refusal);
    }
}

QCoro::Task<std::vector<std::string>> ProToolsExport::renderIsolatedPrint(const IsolatedBounceRequest& bounce,
                                                                          std::stop_token stop)
{
    if (!bounce.request.bypassEffects) {
        // The range travels inside the body; Pro Tools' selection is left alone.
        ptk::BodyExportMix body = exportMixBody(bounce);
        auto exporting = ptsl_.exportMix(std::move(body));
        co_await std::move(exporting);
        co_return std::vector<std::string>{};
    }
    if (bounce.timelineStart) {
        const std::string stopTime = bounce.timelineStop.value_or("");
        auto selecting = ptsl_.setTimelineSelection(*bounce.timelineStart, stopTime);
        co_await std::move(selecting);
    }
    const ProToolsBounceDialogPlan plan =
        ProToolsBounceDialogPlan::make(bounce.fileName, bounce.request, bounce.channel, bounce.method,
                                       bounce.forceOnline, bounce.mixSources, bounce.timelineStart, bounce.timelineStop);
    auto bouncing = bounceDialog().bounce(plan, stop);
    std::vector<std::string> notes = co_await std::move(bouncing);
    co_return notes;
}

QCoro::Task<void> ProToolsExport::cancelRenderLeftRunning()
{
    // The render may still run in Pro Tools after this task gave up. The press goes out from a
    // task of its own, which the cancellation does not reach. On the dialog route the driver stops
    // what it started.
    const sk::TaskHandle<void> pressing =
        sk::TaskHandle<void>::start([dialog = services_.bounceDialog](std::stop_token) -> QCoro::Task<void> {
            auto cancelling = dialog->cancelBounceProgress();
            co_await std::move(cancelling);
        });
    try {
        auto pressed = pressing.value();
        co_await std::move(pressed);
    } catch (...) {
        // The press never fails; the bounce's own error is the one to report.
    }
}

QCoro::Task<void> ProToolsExport::takePrintIsolationOff(const IsolatedBounceRequest& bounce)
{
    // Solos and mutes written into another session would change tracks the export never touched.
    if (bounce.session) {
        auto checking = sessionStillOpen(*bounce.session);
        const bool stillOpen = co_await std::move(checking);
        if (!stillOpen) {
            automationLogger().error("isolatedBounce '", pub(bounce.fileName), "': the print's ",
                                     pub(bounce.soloMode ? "solo" : "mute"), " is left on \u2014 '",
                                     pub(bounce.session->name), "' is no longer the session open in Pro Tools");
            co_return;
        }
    }
    auto undoing = undoPrintIsolation(bounce.isolationNames, bounce.soloMode, bounce.fileName);
    co_await std::move(undoing);
    if (bounce.session) {
        co_await confirmExportWrite(*bounce.session,
                                    std::string(bounce.soloMode ? "Switching off the solo of "
                                                                : "Switching off the mute of ")
                                        + JobSessionGuard::quotedNames(bounce.isolationNames));
    }
}

} // namespace quenda
