/*
 * Turns version numbers into choices of wire format: selectFor reads the Pro Tools version text
 * and picks the request header, while the PTSLVocabulary functions take the host's own PTSL
 * version and pick words for request bodies. The two inputs are independent, and so are their
 * defaults: no version text selects the newest header, but no host version selects the older
 * words. Nothing is cached, so each call judges the version it is given.
 */
#include <VeltoProToolsKit/client/PTSLVersion.h>

#include <SystemKit/text/Text.h>

#include <vector>

namespace ptk {
namespace {

// Every component between dots, empty ones included.
std::vector<std::string_view> components(std::string_view text)
{
    // The views point into the caller's text, which must outlive them. The result holds at least
    // one part, even for empty text, so front() on it is valid.
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        if (dot == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, dot - start));
        start = dot + 1;
    }
}

bool isKnownAndAtLeast(const std::optional<PTSLVersion>& host, const PTSLVersion& threshold)
{
    // The defaulted comparison goes by major, minor, then revision as integers, so 2025.10.0 ranks
    // above 2025.6.0, which a comparison of texts would reverse.
    return host.has_value() && *host >= threshold;
}

} // namespace

std::string PTSLVersion::description() const
{
    return "PTSL " + std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(revision);
}

PTSLHeaderVersion PTSLHeaderVersion::selectFor(std::optional<std::string_view> proToolsVersion)
{
    if (!proToolsVersion) {
        return v2025_10;
    }
    const std::vector<std::string_view> parts = components(*proToolsVersion);
    const std::optional<std::int64_t> first = sk::text::parseInt(parts.front());
    if (!first) {
        // An unreadable version chooses the newest header.
        return v2025_10;
    }
    // Bundle versions may give the year in two digits ("25.6").
    const std::int64_t year = *first >= 100 ? *first : *first + 2000;
    bool older = year < 2025;
    if (year == 2025) {
        const std::optional<std::int64_t> month =
            parts.size() > 1 ? sk::text::parseInt(parts[1]) : std::optional<std::int64_t>();
        // Only 2025 needs the month: "25.6" gives 2025 and 6 and stays with v2025_10, while
        // "2025.5", or "2025" with no month at all, counts as older.
        older = !month || *month < 6;
    }
    return older ? PTSLHeaderVersion{5, std::nullopt, std::nullopt} : v2025_10;
}

namespace PTSLVocabulary {

std::string_view tripleBool(bool value, const std::optional<PTSLVersion>& host)
{
    if (usesCurrentSpellings(host)) {
        return value ? "TBool_True" : "TBool_False";
    }
    return value ? "TB_True" : "TB_False";
}

std::string_view trackFilterAll(const std::optional<PTSLVersion>& host)
{
    return usesCurrentSpellings(host) ? "TLFilter_All" : "All";
}

std::string_view trackFilterSelected(const std::optional<PTSLVersion>& host)
{
    return usesCurrentSpellings(host) ? "TLFilter_Selected" : "Selected";
}

MemberAndValue minSecsLocation(const std::optional<PTSLVersion>& host)
{
    // The member name changes along with the value, so a caller must write both from the same
    // result.
    if (usesCurrentSpellings(host)) {
        return {"location_type", "TLType_MinSecs"};
    }
    return {"track_offset_options", "MinSecs"};
}

std::string_view sessionInfoStringOutput(const std::optional<PTSLVersion>& host)
{
    return usesCurrentSpellings(host) ? "ESIOType_String" : "ESI_String";
}

std::string_view utf8TextFormat(const std::optional<PTSLVersion>& host)
{
    return usesCurrentSpellings(host) ? "TFFormat_UTF8" : "UTF8";
}

bool usesCurrentSpellings(const std::optional<PTSLVersion>& host)
{
    return isKnownAndAtLeast(host, PTSLVersion::v2025_06);
}

bool supports2025_10(const std::optional<PTSLVersion>& host)
{
    return isKnownAndAtLeast(host, PTSLVersion::v2025_10);
}

bool predates2025_10(const std::optional<PTSLVersion>& host)
{
    return !supports2025_10(host);
}

} // namespace PTSLVocabulary
} // namespace ptk
