/*
 * Turns an ended job into the record analytics receives. The entry point is from(): it reads the
 * outcome from the status, then adds the error code, the failure and warning counts, and the
 * import or export details taken from the job's kind. What goes in are counts, flags and short
 * codes, not session names, paths or error messages. The functions share no state, and the smaller
 * ones can be called on their own.
 */
#include <Quenda2/queue/SessionProcessedProperties.h>

#include <Quenda2/model/CoreError.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <VeltoProToolsKit/client/PTSLError.h>

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <set>
#include <string_view>
#include <typeinfo>

namespace quenda {

namespace {

// Joins several lambdas into one callable for std::visit. The using line puts their call operators
// into one overload set, so a variant alternative that no lambda accepts fails to compile.
template <class... Ts> struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

std::string ptslCode(ptk::PTSLError::Case kind)
{
    switch (kind) {
    case ptk::PTSLError::Case::connectionFailed:
        return "ptsl.connection_failed";
    case ptk::PTSLError::Case::timeout:
        return "ptsl.timeout";
    case ptk::PTSLError::Case::commandFailed:
        return "ptsl.command_failed";
    case ptk::PTSLError::Case::protocolVersionMismatch:
        return "ptsl.other";
    case ptk::PTSLError::Case::noOpenSession:
        return "ptsl.no_open_session";
    case ptk::PTSLError::Case::notConnected:
        return "ptsl.not_connected";
    }
    // Reached only by a value outside the listed cases. Leaving out a default label lets the
    // compiler warn when a new case is not handled above.
    return "ptsl.other";
}

std::string coreCode(CoreError::Kind kind)
{
    switch (kind) {
    case CoreError::Kind::notImplemented:
        return "core.not_implemented";
    case CoreError::Kind::invalidState:
        return "core.invalid_state";
    case CoreError::Kind::automationFailed:
        return "core.automation_failed";
    }
    return "core.other";
}

// "ptk::SessionContentError" → "SessionContentError", "ns::Box<int>::Inner" → "Inner": the
// type's own name, without namespaces, enclosing types or template arguments.
std::string simpleTypeName(const std::type_info* type)
{
    // An exception that did not come from C++ can lack type information.
    if (!type) {
        return "unknown";
    }
    int status = 0;
    // __cxa_demangle allocates with malloc, so the buffer must go to free. The view below points
    // into it, so it has to live until the function returns.
    const std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type->name(), nullptr, nullptr, &status),
                                                           std::free);
    // If demangling fails, the mangled name is used instead.
    std::string_view name = status == 0 && demangled ? std::string_view(demangled.get()) : type->name();

    std::string simple;
    int depth = 0;
    // Keeps the text after the last “::” outside brackets. For “ns::Box<int>::Inner” it collects
    // ns, clears it, collects Box, skips <int>, clears again and ends with Inner. Tracking the
    // depth keeps a “::” inside template arguments from clearing the name.
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '<' || c == '(') {
            ++depth;
        } else if (c == '>' || c == ')') {
            --depth;
        } else if (depth == 0) {
            if (c == ':' && i + 1 < name.size() && name[i + 1] == ':') {
                simple.clear();
                ++i;
            } else {
                simple += c;
            }
        }
    }
    // If nothing was left outside the brackets, the full name is better than an empty code.
    return simple.empty() ? std::string(name) : simple;
}

std::string lowercased(std::string text)
{
    // The unsigned char matters: tolower is undefined for the negative values a plain char can
    // hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::int64_t wholeSeconds(double seconds)
{
    // The queue measures a real run, but a clock that went backwards or a value that is not a
    // number must not wrap into a huge or negative count.
    if (!(seconds > 0)) {
        // NaN lands here too, because every ordering comparison with it is false; a test for
        // seconds <= 0 would let it through to the cast.
        return 0;
    }
    // As a double the maximum rounds up to 2^63, one more than fits, so the test must be >=.
    // Casting a value that large would be undefined.
    if (seconds >= static_cast<double>(std::numeric_limits<std::int64_t>::max())) {
        return std::numeric_limits<std::int64_t>::max();
    }
    // Drops the fraction: 59.9 becomes 59.
    return static_cast<std::int64_t>(std::trunc(seconds));
}

std::string placementName(PlaceTracksType placement)
{
    switch (placement) {
    case PlaceTracksType::topOfSession:
        return "Top Session";
    case PlaceTracksType::bottomOfSession:
        return "Bottom Session";
    case PlaceTracksType::inRoutingFolder:
        return "Routing Folder";
    case PlaceTracksType::belowATrack:
        return "Below Track";
    }
    return {};
}

std::string modeName(ImportMode mode)
{
    switch (mode) {
    case ImportMode::routing:
        return "routing";
    case ImportMode::trackPreset:
        return "trackPreset";
    case ImportMode::matchTemplate:
        return "matchTemplate";
    }
    return {};
}

std::int64_t count(std::size_t size)
{
    return static_cast<std::int64_t>(size);
}

} // namespace

std::optional<std::string> analyticsErrorCode(std::exception_ptr error)
{
    // Rethrowing a null exception_ptr is not allowed, so this check must come first.
    if (!error) {
        return std::nullopt;
    }
    // Throwing the error again is how its type is found. Catching by reference also matches
    // derived types, so an error derived from CoreError gets its core code rather than an “other.”
    // one.
    try {
        std::rethrow_exception(error);
    } catch (const ptk::PTSLError& failure) {
        return ptslCode(failure.kind());
    } catch (const CoreError& failure) {
        return coreCode(failure.kind());
    } catch (const sk::CancellationError&) {
        return "cancelled";
    } catch (...) {
        // Works only inside a handler, where the current exception is the one being handled. A
        // std::runtime_error gives “other.runtime_error”.
        return "other." + lowercased(simpleTypeName(abi::__cxa_current_exception_type()));
    }
}

namespace SessionProcessed {

std::optional<SessionProcessedProperties> from(const QueueJob& job, const std::optional<QueueJobStatus>& status,
                                               std::exception_ptr error, double durationSeconds)
{
    if (!status) {
        return std::nullopt;
    }
    using Outcome = SessionProcessedProperties::Outcome;
    std::optional<Outcome> outcome;
    std::optional<QueueJobOutcome> jobOutcome;
    if (const auto* completed = status->as<QueueJobStatus::Completed>()) {
        outcome = Outcome::completed;
        jobOutcome = completed->outcome;
    } else if (const auto* failed = status->as<QueueJobStatus::Failed>()) {
        outcome = Outcome::failed;
        // A failed job can still carry what it did before failing, and the counts below are taken
        // from that.
        jobOutcome = failed->partial;
    } else if (status->is<QueueJobStatus::Cancelled>()) {
        // No outcome is read for a cancelled job, so its itemsFailed is 0 and itemsWarning keeps
        // its default.
        outcome = Outcome::cancelled;
    }
    if (!outcome) {
        return std::nullopt; // queued or running: the job has not ended
    }

    SessionProcessedProperties properties;
    properties.outcome = *outcome;
    if (const auto* payload = job.kind.importPayload()) {
        // Organise jobs share the import payload, so only this flag tells the two apart.
        properties.type = payload->isOrganize ? SessionProcessedProperties::RunType::organize
                                              : SessionProcessedProperties::RunType::import_;
    } else {
        properties.type = SessionProcessedProperties::RunType::export_;
    }
    properties.durationSeconds = wholeSeconds(durationSeconds);
    properties.errorCode = analyticsErrorCode(error);
    properties.itemsFailed = failedItemCount(jobOutcome);
    // Both kinds of outcome have a warnings list, so one generic lambda serves them.
    if (jobOutcome) {
        properties.itemsWarning = std::visit([](const auto& o) { return count(o.warnings.size()); }, jobOutcome->value);
    }
    properties.importRun = importRun(job.kind);
    properties.exportRun = exportRun(job.kind);
    return properties;
}

std::int64_t failedItemCount(const std::optional<QueueJobOutcome>& outcome)
{
    if (!outcome) {
        return 0;
    }
    return std::visit(Overloaded{
                          [](const AutomationOutcome& o) {
                              // The lists are added up without matching names: 2 skipped, 1
                              // routing failure and no deletion failures give 3.
                              return count(o.skipped.size() + o.routingFailures.size() + o.deletionFailures.size());
                          },
                          [](const ExportOutcome& o) {
                              const auto failedBounces =
                                  std::count_if(o.results.begin(), o.results.end(),
                                                [](const auto& r) { return r.error.has_value(); });
                              // With 4 results, one of them holding an error, and 2 skipped
                              // prints, this gives 3.
                              return count(static_cast<std::size_t>(failedBounces) + o.skippedPrints.size());
                          },
                      },
                      outcome->value);
}

std::optional<SessionProcessedProperties::ImportRun> importRun(const QueueJobKind& kind)
{
    const auto* payload = kind.importPayload();
    if (!payload) {
        return std::nullopt;
    }
    const auto& data = payload->data;
    SessionProcessedProperties::ImportRun run;
    // The tracks the job asks for, not those that were imported.
    run.trackCount = count(data.tracks.size());
    run.destination = destinationName(payload->destination);
    run.placement = placementName(data.placeTracks);
    run.mode = modeName(data.importMode);
    // For these three settings only their presence is reported, not their values.
    run.stripSilence = !data.stripSilenceParams.empty();
    run.bpmMatch = data.sessionTempoBPM.has_value();
    run.gainStaging = data.normalizeCeilingDBFS.has_value();
    return run;
}

std::optional<SessionProcessedProperties::ExportRun> exportRun(const QueueJobKind& kind)
{
    const auto* payload = kind.exportPayload();
    if (!payload) {
        return std::nullopt;
    }
    const auto& data = payload->exportData;
    SessionProcessedProperties::ExportRun run;
    // The master is a flag and not an entry in prints: 3 prints with the master give 4.
    run.printCount = count(data.prints.size()) + (data.includeMaster ? 1 : 0);
    run.formats = exportFormats(data);
    // The order decides: a selected project wins even when a location is set too, and a job
    // without a location counts as delivered to the session.
    if (data.selectedProjectID) {
        run.delivery = "zezude";
    } else if (!data.location || data.location->isSessionFolder) {
        run.delivery = "session";
    } else {
        run.delivery = "local";
    }
    return run;
}

std::string destinationName(const ImportDestination& destination)
{
    // std::visit needs the same return type from every lambda; here each gives a const char*,
    // which becomes the string.
    return std::visit(Overloaded{
                          [](const ImportDestination::NewSession&) { return "new_session"; },
                          [](const ImportDestination::ExistingSession&) { return "existing_session"; },
                          [](const ImportDestination::Template&) { return "template"; },
                          [](const ImportDestination::TemplateFile&) { return "template_file"; },
                          [](const ImportDestination::CurrentSession&) { return "current_session"; },
                      },
                      destination.value);
}

std::vector<std::string> exportFormats(const ExportData& data)
{
    // The set removes duplicates and sorts, so the order of the entries does not affect the
    // result.
    std::set<std::string> formats;
    const auto add = [&](AudioFormat format, bool includeMp3) {
        formats.insert(std::string(sk::coding::rawValue(format)));
        if (includeMp3) {
            formats.insert("mp3");
        }
    };
    // The single format fields count only when the list is empty. Entries of wav with mp3 and aiff
    // with mp3 give aiff, mp3, wav.
    if (data.multipleAudioFormats.empty()) {
        add(data.audioFormat, data.includeMp3);
    } else {
        for (const auto& entry : data.multipleAudioFormats) {
            add(entry.audioFormat, entry.includeMp3);
        }
    }
    return {formats.begin(), formats.end()};
}

} // namespace SessionProcessed

} // namespace quenda
