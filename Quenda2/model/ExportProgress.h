#pragma once

#include <QUuid>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quenda {

// Where a running export job stands.
struct ExportProgress {
    std::int64_t totalBounces = 0;
    std::int64_t completedBounces = 0;
    std::string currentPrintName{}; // empty when none
    std::string currentFormat{};    // label of the format being rendered
    std::int64_t printIndex = 0;    // from 0
    std::int64_t printCount = 0;
    // The bounce under way has run well past its print's length with no answer from Pro Tools, or,
    // while the solos and mutes are put back, that has gone unanswered as long.
    bool proToolsNotResponding = false;
    // The prints are behind: the session's solos and mutes are being put back as they were.
    bool restoringIsolation = false;

    // completedBounces ÷ totalBounces, as the queue shows it; none until a bounce is planned.
    std::optional<double> fraction() const;

    bool operator==(const ExportProgress& other) const;
};

// What a finished (or failed) export job produced.
struct ExportOutcome {
    // One bounced file.
    struct BounceResult {
        QUuid id = QUuid::createUuid();
        std::string printName{};
        std::string formatLabel{};
        std::string fileName{};
        std::optional<std::string> error{}; // present when the bounce failed, even if empty

        bool operator==(const BounceResult& other) const;
    };

    std::int64_t requestedBounces = 0;
    std::vector<BounceResult> results{};
    std::vector<std::string> skippedPrints{};
    std::vector<std::string> warnings{};
    std::optional<std::filesystem::path> outputDirectory{};

    std::int64_t renderedCount() const;
    std::int64_t failedCount() const;
    // "2 files rendered · 1 failed · 1 skipped · 2 warnings"; the first part is always there.
    std::string summary() const;

    bool operator==(const ExportOutcome& other) const;
};

} // namespace quenda
