// What happens when Pro Tools refuses a bounce: other source types, the session's main output,
// then the failure record. One chain per bounce target, at most four bounces, and the first
// error is the one the user sees: the later attempts only try to rescue the file.

#include <Quenda2/automation/export/ProToolsExport.h>

#include <Quenda2/automation/routing/RouteResolution.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/accessibility/ProToolsAppIdentity.h>
#include <Quenda2/automation/export/ProToolsBounceRequest.h>
#include <Quenda2/model/TextRules.h>

#include <VeltoProToolsKit/client/PTSLError.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/text/Text.h>

#include <chrono>
#include <system_error>

namespace quenda {

using sk::log::pub;
using namespace std::chrono_literals;

namespace {

// Pro Tools quitting may take a moment after the connection broke.
constexpr auto quitWait = 3s;

std::string_view caseName(ptk::PTSLExportSourceType type)
{
    switch (type) {
    case ptk::PTSLExportSourceType::output:
        return "output";
    case ptk::PTSLExportSourceType::bus:
        return "bus";
    case ptk::PTSLExportSourceType::physicalOut:
        return "physicalOut";
    case ptk::PTSLExportSourceType::renderer:
        return "renderer";
    }
    return "output";
}

// Pro Tools words its refusals itself; the words "mix source" are all the chain relies on.
bool mentionsMixSource(const std::string& text)
{
    return sk::text::lowercased(text).find("mix source") != std::string::npos;
}

// One further bounce of the target: its notes, or what it threw.
struct Attempt {
    std::optional<std::vector<std::string>> notes{};
    std::exception_ptr error{};
};

QCoro::Task<Attempt> attempt(ProToolsExport* automation, ProToolsExport::IsolatedBounceRequest bounce,
                             std::vector<ptk::ExportSource> sources, std::stop_token stop)
{
    bounce.mixSources = std::move(sources);
    Attempt result;
    try {
        auto bouncing = automation->bounceOnce(std::move(bounce), stop);
        result.notes = co_await std::move(bouncing);
    } catch (...) {
        result.error = std::current_exception();
    }
    co_return result;
}

// A cancelled attempt ends the run; any other failure is dropped for the first error's sake.
void endRunWhenCancelled(const Attempt& attempt)
{
    if (attempt.error && sk::isCancellation(attempt.error)) {
        throw sk::CancellationError();
    }
}

// An error of the bounce call itself: what lies under the name was left by a bounce that did not
// finish. Any other failure (a move of the finished file, say) came after a whole file.
bool bounceCallFailed(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ptk::PTSLError&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

QCoro::Task<void> ProToolsExport::bounceFailed(ExportRun& run, PrintTurn& turn, AssembledBounce assembled,
                                               std::exception_ptr firstError, std::stop_token stop)
{
    if (sk::isCancellation(firstError)) {
        throw sk::CancellationError();
    }
    // Another session is open: a retry would bounce, solo and mute there.
    try {
        std::rethrow_exception(firstError);
    } catch (const SessionChangedDuringExport&) {
        throw;
    } catch (...) {
    }
    const std::string errorText = describeError(firstError);
    const bool refusedMixSource = mentionsMixSource(errorText);
    const std::string& fileName = assembled.bounce.fileName;

    // Another source type: the I/O Setup may have typed a bus as an output, or the other way round.
    if (refusedMixSource && turn.sources.size() == 1) {
        const ptk::ExportSource refused = turn.sources.front();
        for (const ptk::PTSLExportSourceType type : alternativeSourceTypes(refused.source_type)) {
            auto retrying = attempt(this, assembled.bounce, {ptk::ExportSource{type, refused.name}}, stop);
            const Attempt retry = co_await std::move(retrying);
            endRunWhenCancelled(retry);
            if (retry.notes) {
                automationLogger().notice("export bounce '", pub(fileName), "': mix source '", pub(refused.name),
                                          "' refused as ", pub(caseName(refused.source_type)), " \u2014 succeeded as ",
                                          pub(caseName(type)), " (the I/O Setup tab typed it wrong)");
                run.recordWrittenFile(turn, assembled.formatLabel, fileName, *retry.notes);
                co_return;
            }
        }
    }

    // The session's main output, for a print that names no mix source of its own.
    const bool namesNoSource = !turn.print.routeOutput && !turn.print.inheritedSource && !run.data.routeOutput;
    if (!turn.capturedWithNothingSoloed && !turn.sources.empty() && namesNoSource && refusedMixSource) {
        auto reading = sessionDefaultMixSource(run.sessionDefault);
        const std::optional<ptk::ExportSource> mainOutput = co_await std::move(reading);
        std::optional<std::vector<ptk::ExportSource>> substitute;
        if (mainOutput) {
            substitute = replacementMixSources(*mainOutput, turn.sources);
        }
        if (substitute) {
            const std::string description = "'" + mainOutput->name + "', the session's main output";
            auto fallingBack = attempt(this, assembled.bounce, std::move(*substitute), stop);
            const Attempt fallback = co_await std::move(fallingBack);
            endRunWhenCancelled(fallback);
            if (fallback.notes) {
                automationLogger().notice("export bounce '", pub(fileName), "': mix source '",
                                          pub(turn.sources.front().name), "' not in session \u2014 bounced ",
                                          pub(description), " instead");
                run.recordWrittenFile(turn, assembled.formatLabel, fileName, *fallback.notes, description);
                co_return;
            }
        }
    }

    automationLogger().error("export bounce '", pub(fileName), "' failed: ", pub(errorText));
    const std::string partial = fileName + "." + std::string(fileExtension(assembled.bounce.request.audioFormat));
    // The name is one file of the staging folder, never a path that leads out of it. The name was
    // free when the bounce began, so what lies there now is this bounce's own unfinished file:
    // left under the deliverable's name, it would pass for the print.
    const bool ownFile = !std::filesystem::path(partial).has_parent_path();
    bool removed = false;
    bool quit = false;
    if (isConnectionLoss(firstError)) {
        // Pro Tools gone within the wait: what it was writing is a half-written file.
        auto waiting = ProToolsAppIdentity::waitUntilNotRunning(quitWait, workspace_, clock_, sleeper_);
        quit = co_await std::move(waiting);
        if (quit && ownFile) {
            removed = removePartialBounce(run.stagingFolder / partial);
        }
    }
    if (!removed && ownFile && bounceCallFailed(firstError)) {
        removed = removePartialBounce(run.stagingFolder / partial, "the bounce failed");
    }
    // Pro Tools' answers are put in words here; the export's own errors are written for the user.
    std::string sentence = bounceCallFailed(firstError) ? bounceFailureSentence(firstError, partial) : errorText;
    if (quit) {
        sentence = "Pro Tools quit while bouncing \u201c" + partial + "\u201d.";
    }
    if (removed) {
        sentence += " The incomplete file was removed.";
    }
    run.recordFailedFile(turn, assembled.formatLabel, fileName, sentence);
}

std::vector<ptk::PTSLExportSourceType> ProToolsExport::alternativeSourceTypes(ptk::PTSLExportSourceType refused)
{
    using Type = ptk::PTSLExportSourceType;
    switch (refused) {
    case Type::output:
        return {Type::physicalOut, Type::bus};
    case Type::bus:
        return {Type::output, Type::physicalOut};
    case Type::physicalOut:
        return {Type::output, Type::bus};
    case Type::renderer:
        return {};
    }
    return {};
}

std::optional<std::vector<ptk::ExportSource>>
ProToolsExport::replacementMixSources(const ptk::ExportSource& candidate,
                                      const std::vector<ptk::ExportSource>& current)
{
    const std::string tried = current.empty() ? std::string() : current.front().name;
    if (equalIgnoringCase(candidate.name, tried)) {
        return std::nullopt; // it would only repeat the source already tried
    }
    return std::vector<ptk::ExportSource>{candidate};
}

bool ProToolsExport::removePartialBounce(const std::filesystem::path& file, std::string_view why)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(file, error);
    if (error || !fs::exists(status) || fs::is_directory(status)) {
        return false;
    }
    const std::string name = file.filename().string();
    const bool removed = fs::remove(file, error);
    if (error) {
        automationLogger().error("export: could not remove partial bounce '", pub(name), "': ", pub(error.message()));
        return false;
    }
    if (!removed) {
        return false; // gone meanwhile: nothing to remove
    }
    automationLogger().notice("export: removed partial bounce '", pub(name), "' \u2014 ", pub(why));
    return true;
}

} // namespace quenda
