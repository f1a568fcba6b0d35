// The pure steps of the import pass around its PTSL Import calls: where the files land in time,
// how a group is cut into calls, and the one running warning about files Pro Tools re-stamped.

#include <Quenda2/automation/importsteps/ImportSteps.h>

#include <Quenda2/model/TextRules.h>

#include <SystemKit/text/Text.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenda {

namespace {

// Characters that set a stereo side's letter off from the rest of the name: "Kick_L", "Piano R".
constexpr std::array<std::string_view, 4> sideSeparators{".", "_", "-", " "};

// Adding a positive count never wraps: a warning's number already near the top stays at the top.
std::int64_t saturatingSum(std::int64_t earlier, std::int64_t count)
{
    std::int64_t sum = 0;
    return __builtin_add_overflow(earlier, count, &sum) ? std::numeric_limits<std::int64_t>::max() : sum;
}

} // namespace

std::optional<ptk::TimelineLocation> ImportSteps::parseSpotPosition(std::string_view text)
{
    const std::string trimmed = sk::text::trimmingWhitespace(text);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    const auto separators = std::count_if(trimmed.begin(), trimmed.end(), [](char c) { return c == ':' || c == ';'; });
    ptk::PTSLTimelineLocationType type{};
    if (trimmed.find('|') != std::string::npos) {
        type = ptk::PTSLTimelineLocationType::barsBeats;
    } else if (separators >= 2) {
        type = ptk::PTSLTimelineLocationType::timeCode;
    } else if (separators == 1 || trimmed.find('.') != std::string::npos) {
        type = ptk::PTSLTimelineLocationType::minSecs;
    } else if (isAllNumeric(trimmed)) {
        type = ptk::PTSLTimelineLocationType::samples;
    } else {
        return std::nullopt;
    }
    return ptk::TimelineLocation{.time_type = type, .location = trimmed};
}

std::optional<std::string> ImportSteps::stereoSideBase(std::string_view fileName)
{
    // The extension goes the way the file system sees it: "Kick.L" is "Kick" with the extension
    // ".L", so it marks no side.
    const std::string stem = sk::text::lowercased(std::filesystem::path(std::string(fileName)).stem().string());
    const std::vector<std::string> characters = graphemeClusters(stem);
    if (characters.size() <= 2) {
        return std::nullopt;
    }
    const std::string& side = characters.back();
    const std::string& separator = characters[characters.size() - 2];
    if ((side != "l" && side != "r")
        || std::find(sideSeparators.begin(), sideSeparators.end(), separator) == sideSeparators.end()) {
        return std::nullopt;
    }
    std::string base;
    for (std::size_t i = 0; i + 2 < characters.size(); ++i) {
        base += characters[i];
    }
    return base;
}

std::vector<std::vector<ImportSteps::ImportItem>> ImportSteps::importBatches(const std::vector<ImportItem>& group,
                                                                             const ItemName& name)
{
    // The two sides of one stereo source never share an Import call: a side whose partner already
    // sits in the current batch opens the next one.
    std::vector<std::vector<ImportItem>> batches;
    sk::text::CanonicalSet basesInBatch;
    for (const ImportItem& item : group) {
        const std::optional<std::string> base = stereoSideBase(name(item));
        if (batches.empty() || (base && basesInBatch.contains(*base))) {
            batches.push_back({item});
            basesInBatch.clear();
        } else {
            batches.back().push_back(item);
        }
        if (base) {
            basesInBatch.insert(*base);
        }
    }
    return batches;
}

void ImportSteps::restampedFilesWarning(std::int64_t count, std::vector<std::string>& warnings)
{
    if (count <= 0) {
        return;
    }
    const std::string suffix = " " + std::string(restampedFilesText);
    const auto existing = std::find_if(warnings.begin(), warnings.end(), [](const std::string& warning) {
        return std::string_view(warning).ends_with(restampedFilesText);
    });
    if (existing == warnings.end()) {
        warnings.push_back(sk::text::formatInteger(count) + suffix);
        return;
    }
    const std::vector<std::string_view> pieces = sk::text::nonEmptyPieces(*existing, " ");
    const std::int64_t earlier = pieces.empty() ? 0 : sk::text::parseInt(pieces.front()).value_or(0);
    *existing = sk::text::formatInteger(saturatingSum(earlier, count)) + suffix;
}

} // namespace quenda
