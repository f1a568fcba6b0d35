/*
 * Flattens the record of one processed session into a single property dictionary. The common keys
 * come first, then an error code if there is one, then the groups for an import and an export run.
 */
#include <analytics/events/SessionProcessedProperties.h>

namespace analytics {

// The enumerators' trailing underscore does not reach the string.
std::string_view rawValue(SessionProcessedProperties::RunType type)
{
    switch (type) {
    case SessionProcessedProperties::RunType::import_:
        return "import";
    case SessionProcessedProperties::RunType::organize:
        return "organize";
    case SessionProcessedProperties::RunType::export_:
        return "export";
    }
    // Reached only by a value outside the enumerators; the result is then an empty view.
    return {};
}

std::string_view rawValue(SessionProcessedProperties::Outcome outcome)
{
    switch (outcome) {
    case SessionProcessedProperties::Outcome::completed:
        return "completed";
    case SessionProcessedProperties::Outcome::failed:
        return "failed";
    case SessionProcessedProperties::Outcome::cancelled:
        return "cancelled";
    }
    return {};
}

AnalyticsProperties SessionProcessedProperties::properties() const
{
    AnalyticsProperties out;
    out.append("type", rawValue(type));
    out.append("outcome", rawValue(outcome));
    out.append("duration_s", durationSeconds);
    out.append("items_failed", itemsFailed);
    out.append("items_warning", itemsWarning);
    // Left out entirely when absent, so no empty code is sent.
    if (errorCode) {
        out.append("error_code", *errorCode);
    }
    // The groups depend on importRun and exportRun being set, not on `type`; with neither set,
    // only the common keys are sent.
    if (importRun) {
        out.append("track_count", importRun->trackCount);
        out.append("destination", importRun->destination);
        out.append("placement", importRun->placement);
        out.append("mode", importRun->mode);
        out.append("strip_silence", importRun->stripSilence);
        out.append("bpm_match", importRun->bpmMatch);
        out.append("gain_staging", importRun->gainStaging);
    }
    if (exportRun) {
        out.append("print_count", exportRun->printCount);
        // Keeps the order of the formats; an empty list is still sent, as an empty array.
        sk::coding::Array formats;
        formats.reserve(exportRun->formats.size());
        for (const auto& format : exportRun->formats) {
            formats.emplace_back(format);
        }
        out.append("formats", std::move(formats));
        out.append("delivery", exportRun->delivery);
    }
    return out;
}

} // namespace analytics
