/*
 * Compares progress and outcome values, turns bounce counts into a fraction and words the closing
 * summary of a run. Whether a bounce failed is decided solely by the presence of its error, and
 * both counts and the summary rest on that.
 */
#include <Quenda2/model/ExportProgress.h>

#include <Quenda2/model/TextRules.h>

#include <SystemKit/text/Text.h>

#include <algorithm>

namespace quenda {
namespace {

bool alike(const std::string& a, const std::string& b)
{
    return sk::text::equalCanonical(a, b);
}

// Order matters, and lists of different lengths are unequal.
bool alikeLists(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto& x, const auto& y) { return alike(x, y); });
}

// Only for nouns that take a plain s: 1 gives "1 file", while 0 gives "0 files".
std::string plural(std::int64_t count, std::string_view noun)
{
    return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

} // namespace

bool ExportProgress::operator==(const ExportProgress& other) const
{
    return totalBounces == other.totalBounces && completedBounces == other.completedBounces
           && alike(currentPrintName, other.currentPrintName) && alike(currentFormat, other.currentFormat)
           && printIndex == other.printIndex && printCount == other.printCount
           && proToolsNotResponding == other.proToolsNotResponding && restoringIsolation == other.restoringIsolation;
}

std::optional<double> ExportProgress::fraction() const
{
    // Without any bounces there is no fraction, which also avoids dividing by zero.
    if (totalBounces < 1) {
        return std::nullopt;
    }
    // The casts prevent integer division, which would turn 3 of 12 into 0 instead of 0.25. Nothing
    // is clamped, so the result passes 1 if completedBounces exceeds the total.
    return static_cast<double>(completedBounces) / static_cast<double>(totalBounces);
}

bool ExportOutcome::BounceResult::operator==(const BounceResult& other) const
{
    const bool sameError = error.has_value() == other.error.has_value() && (!error || alike(*error, *other.error));
    return id == other.id && alike(printName, other.printName) && alike(formatLabel, other.formatLabel)
           && alike(fileName, other.fileName) && sameError;
}

std::int64_t ExportOutcome::renderedCount() const
{
    return std::count_if(results.begin(), results.end(), [](const BounceResult& r) { return !r.error; });
}

// An error with an empty text still counts as failed, so rendered and failed together always equal
// the number of results.
std::int64_t ExportOutcome::failedCount() const
{
    return std::count_if(results.begin(), results.end(), [](const BounceResult& r) { return r.error.has_value(); });
}

std::string ExportOutcome::summary() const
{
    // The rendered part is present even at zero, the others only when they have something to
    // count. Three results with one error, plus two warnings, give "2 files rendered", "1 failed"
    // and "2 warnings".
    std::vector<std::string> parts{plural(renderedCount(), "file") + " rendered"};
    if (const std::int64_t failed = failedCount(); failed != 0) {
        parts.push_back(std::to_string(failed) + " failed");
    }
    if (!skippedPrints.empty()) {
        parts.push_back(std::to_string(skippedPrints.size()) + " skipped");
    }
    if (!warnings.empty()) {
        parts.push_back(plural(static_cast<std::int64_t>(warnings.size()), "warning"));
    }
    return joinedWithMiddleDot(parts);
}

bool ExportOutcome::operator==(const ExportOutcome& other) const
{
    return requestedBounces == other.requestedBounces && results == other.results
           && alikeLists(skippedPrints, other.skippedPrints) && alikeLists(warnings, other.warnings)
           && outputDirectory == other.outputDirectory;
}

} // namespace quenda
