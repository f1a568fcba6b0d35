#pragma once

// Track names from file names: the classifier's proposed name (of a kit-style file name's first
// segment when there is one), else the cleaned words of the file name or the file's import
// category; the user's naming style on top, a copy number such as "(2)" kept. Naming a whole list
// makes colliding names unique, by words of their file names first, then by numbers.

#include <Quenda2/automation/tracks/UniqueTrackName.h>
#include <Quenda2/model/ExportFormat.h>
#include <Quenda2/settings/SettingsEnums.h>

#include <VeltoRenameKit/classifier/VeltoClassifier.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quenda {

// Main thread; `classifier()` may also be used from other threads (it never changes).
class TrackNamingService {
public:
    struct TrackName {
        std::string name;
        bool categoryFallback = false;

        bool operator==(const TrackName&) const = default;
    };
    struct ProposedName {
        std::string name;
        bool fromClassifier = false;

        bool operator==(const ProposedName&) const = default;
    };

    // The shipped vocabulary; a classifier that cannot be built is logged and left absent.
    TrackNamingService();
    // The shipped vocabulary looked for, and cached, where `locations` says (tests).
    explicit TrackNamingService(const vrk::KnowledgeBase::Locations& locations);
    // A given classifier, or none (tests).
    explicit TrackNamingService(std::shared_ptr<const vrk::VeltoClassifier> classifier);

    const std::shared_ptr<const vrk::VeltoClassifier>& classifier() const { return classifier_; }

    // One name per file name, in order, made unique unless `keepOriginal`. A file beyond the end
    // of `categories` has none.
    std::vector<std::string> trackNames(const std::vector<std::string>& fileNames, RenameMode mode, NamingStyle style,
                                        const std::vector<std::optional<std::string>>& categories = {}) const;

    TrackName trackName(const std::string& fileName, RenameMode mode, NamingStyle style,
                        const std::optional<std::string>& category = std::nullopt) const;
    ProposedName name(const std::string& fileName) const;

    static std::string fallbackName(const std::string& fileName);
    static std::vector<std::string> fileNameTokens(const std::string& fileName);
    static std::optional<std::string> kitSegment(const std::string& stem);

    // --- Collisions ---
    static std::vector<std::string> resolveCollisions(const std::vector<std::string>& names,
                                                      const std::vector<std::string>& fileNames, NamingStyle style,
                                                      const std::set<std::size_t>& categoryFallbacks);
    static std::vector<std::string> distinguishingLabels(const std::vector<std::string>& fileNames,
                                                         const std::string& sharedName);
    static std::vector<std::string> distinguishingWords(bool leadingNumbersAllowed,
                                                        const std::vector<std::vector<std::string>>& wordLists,
                                                        const std::set<std::string>& commonWords,
                                                        const std::set<std::string>& nameWords);
    static std::vector<std::string> splitWords(const std::string& token);
    static std::vector<std::string> numberCollisions(const std::vector<std::string>& names);

private:
    std::shared_ptr<const vrk::VeltoClassifier> classifier_;
};

} // namespace quenda
