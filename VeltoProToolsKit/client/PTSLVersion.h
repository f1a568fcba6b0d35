#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ptk {

// The host's PTSL version as its reply headers report it.
struct PTSLVersion {
    int major = 0;
    int minor = 0;
    int revision = 0;

    static const PTSLVersion v2025_06;
    static const PTSLVersion v2025_10;

    // "PTSL 2025.10.0"
    std::string description() const;
    auto operator<=>(const PTSLVersion&) const = default;
};

inline constexpr PTSLVersion PTSLVersion::v2025_06{2025, 6, 0};
inline constexpr PTSLVersion PTSLVersion::v2025_10{2025, 10, 0};

// The request-header version the client speaks.
struct PTSLHeaderVersion {
    int major = 0;
    std::optional<int> minor;
    std::optional<int> revision;

    static const PTSLHeaderVersion v2025_10;

    // Chosen from the running Pro Tools' version text (none when it is not running).
    static PTSLHeaderVersion selectFor(std::optional<std::string_view> proToolsVersion);

    bool operator==(const PTSLHeaderVersion&) const = default;
};

inline const PTSLHeaderVersion PTSLHeaderVersion::v2025_10{2025, 10, 0};

// Words of request bodies whose spelling changed with host version 2025.6.0, and the version
// tests; an unknown host version counts as older than both thresholds.
namespace PTSLVocabulary {
std::string_view tripleBool(bool value, const std::optional<PTSLVersion>& host);
std::string_view trackFilterAll(const std::optional<PTSLVersion>& host);
std::string_view trackFilterSelected(const std::optional<PTSLVersion>& host);
struct MemberAndValue {
    std::string_view member;
    std::string_view value;
};
MemberAndValue minSecsLocation(const std::optional<PTSLVersion>& host);
std::string_view sessionInfoStringOutput(const std::optional<PTSLVersion>& host);
std::string_view utf8TextFormat(const std::optional<PTSLVersion>& host);
bool usesCurrentSpellings(const std::optional<PTSLVersion>& host);
bool supports2025_10(const std::optional<PTSLVersion>& host);
bool predates2025_10(const std::optional<PTSLVersion>& host);
} // namespace PTSLVocabulary

} // namespace ptk
