/*
 * Reads a bundle folder's localizations and development language from disk, and matches
 * localization names against a user's languages. File system errors become empty or partial
 * results instead of exceptions, through the error_code overloads. The matching is a static
 * function that works on names alone, so it needs no bundle and touches no disk.
 */
#include <SystemKit/workspace/Bundle.h>

#include <SystemKit/coding/Plist.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <system_error>

namespace sk {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view lprojExtension = ".lproj";
// An Info.plist is a few kilobytes; anything far larger is not one.
constexpr std::uintmax_t infoPlistLimit = 4 * 1024 * 1024;

// Changes only A to Z and ignores the locale, so the bytes of non-ASCII UTF-8 characters pass
// through unchanged.
char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string asciiLowered(std::string_view text)
{
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), asciiLower);
    return lowered;
}

// Without a separator `end` is npos and substr takes the whole name: "pt-BR" gives "pt", "de"
// gives "de", and "-x" gives an empty code.
std::string baseCode(std::string_view name)
{
    const std::size_t end = name.find_first_of("-_");
    return asciiLowered(name.substr(0, end));
}

bool isDirectory(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

} // namespace

std::optional<Bundle> Bundle::open(const fs::path& path)
{
    if (path.empty() || !isDirectory(path) || !isDirectory(path / "Contents")) {
        return std::nullopt;
    }
    return Bundle(path);
}

std::vector<std::string> Bundle::localizations() const
{
    std::vector<std::string> names;
    std::error_code error;
    const fs::path resources = path_ / "Contents" / "Resources";
    // A missing folder sets `error` and the loop never runs; a failure midway ends it and keeps
    // the names found so far.
    for (fs::directory_iterator it(resources, error), end; !error && it != end; it.increment(error)) {
        const std::string file = it->path().filename().string();
        // The strict size comparison drops a folder called just ".lproj", which would yield an
        // empty name.
        if (file.size() > lprojExtension.size() && file.ends_with(lprojExtension) && isDirectory(it->path())) {
            names.push_back(file.substr(0, file.size() - lprojExtension.size()));
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> Bundle::developmentLocalization() const
{
    const fs::path info = path_ / "Contents" / "Info.plist";
    std::error_code error;
    // Checked before reading, so an oversized file is never loaded into memory.
    const std::uintmax_t size = fs::file_size(info, error);
    if (error || size > infoPlistLimit) {
        return std::nullopt;
    }
    std::ifstream in(info, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    try {
        const coding::Value root = coding::readPlist(bytes);
        const coding::Object* object = root.as<coding::Object>();
        // Each step passes null on, so a root that is no object, a missing key and a value that is
        // no text all end at the one check below.
        const coding::Value* region = object != nullptr ? object->find("CFBundleDevelopmentRegion") : nullptr;
        const std::string* text = region != nullptr ? region->as<std::string>() : nullptr;
        if (text == nullptr) {
            return std::nullopt;
        }
        return *text;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::vector<std::string> Bundle::preferredLocalizations(const std::vector<std::string>& localizations,
                                                        const std::vector<std::string>& preferences)
{
    if (localizations.empty()) {
        return {};
    }
    for (const std::string& preferred : preferences) {
        const std::string lowered = asciiLowered(preferred);
        // The whole list is searched for an exact match before any base code counts: with "pt-PT"
        // and "pt-BR" on offer, "pt-br" picks "pt-BR", while "pt-AO" falls through to "pt-PT", the
        // first with base "pt".
        const auto exact = std::find_if(localizations.begin(), localizations.end(),
                                        [&](const std::string& name) { return asciiLowered(name) == lowered; });
        if (exact != localizations.end()) {
            return {*exact};
        }
        const std::string base = baseCode(preferred);
        const auto sameBase = std::find_if(localizations.begin(), localizations.end(),
                                           [&](const std::string& name) { return baseCode(name) == base; });
        // An empty base, from a preference such as "" or "-x", must not match a name whose base is
        // empty too.
        if (!base.empty() && sameBase != localizations.end()) {
            return {*sameBase};
        }
    }
    return {localizations.front()};
}

} // namespace sk
