#pragma once
// The routing step's texts and rules: the words of each destination kind, the status line, the
// warnings about destinations the session lacks, the fallback notes, which rows a choice applies
// to, and the categories a row's menu offers.
#include <Quenda2/importmodel/ProToolsImportSessionViewModel.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quenda::RoutingStepTexts {

struct KindTexts {
    std::string title;       // "Route Tracks"
    std::string instruction; // "Pick an output or bus for every track."
    std::string column;      // "Output"
    std::string statusWord;  // "output"
};
KindTexts kindTexts(ImportDestinationKind kind);

// "Reading routing from Pro Tools…", "3 of 12 still without a output.", "Every track has its
// output."; empty without tracks. `complete` tells the last form apart for its quieter style.
struct StatusLine {
    std::string text;
    bool complete = false;
    bool operator==(const StatusLine&) const = default;
};
StatusLine statusLine(const ProToolsImportSessionViewModel& model, const std::vector<ve::Track>& tracks);
std::string refreshTooltip(const ProToolsImportSessionViewModel& model);
bool refreshEnabled(const ProToolsImportSessionViewModel& model);

// A warning in one sentence and the tooltip naming every item; none when there is nothing to say.
struct Warning {
    std::string text;
    std::string tooltip;
    bool operator==(const Warning&) const = default;
};
std::optional<Warning> templateMismatchWarning(const ProToolsImportSessionViewModel& model);
std::optional<Warning> resumedDestinationsWarning(const ProToolsImportSessionViewModel& model);
std::optional<std::string> routeFallbackWarning(const ProToolsImportSessionViewModel& model);
// "No Import category for:" and the names joined by ", ".
std::optional<std::string> unmatchedCategories(const ProToolsImportSessionViewModel& model);
std::optional<std::string> rowFallbackTooltip(const ProToolsImportSessionViewModel& model, const QUuid& trackID);
// The route button's tooltip: the chosen route's cleaned name, or what the button is for.
std::string routeButtonTooltip(const std::optional<RouteOutput>& selected);

// The rows a choice made on `trackID` applies to: the selection when it holds several rows and
// this is one of them, else this row alone.
std::set<QUuid> choiceTargets(const ProToolsImportSessionViewModel& model, const QUuid& trackID);
// One category per import category, coloured as the naming style says.
std::vector<ve::TrackCategory> categoryOptions(const ImportDefaults& settings);

} // namespace quenda::RoutingStepTexts
