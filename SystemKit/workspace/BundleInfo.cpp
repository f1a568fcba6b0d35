/*
 * Holds one process-wide set of bundle entries behind a mutex and reads entries as flags.
 * Installing swaps the whole set and reading copies it, so no caller keeps a reference into the
 * shared state.
 */
#include <SystemKit/workspace/BundleInfo.h>

#include <SystemKit/text/Text.h>

#include <mutex>

namespace sk {

namespace {

std::mutex& infoMutex()
{
    static std::mutex mutex;
    return mutex;
}

BundleInfo& installedInfo()
{
    static BundleInfo info;
    return info;
}

} // namespace

InfoValue BundleInfo::value(std::string_view key) const
{
    // The map's transparent comparator lets find take the string_view without building a string.
    const auto it = entries.find(key);
    return it != entries.end() ? it->second : InfoValue{};
}

bool BundleInfo::flag(std::string_view key) const
{
    const InfoValue entry = value(key);
    if (const bool* b = std::get_if<bool>(&entry)) {
        return *b;
    }
    if (const std::string* text = std::get_if<std::string>(&entry)) {
        // Surrounding spaces are not trimmed, and a text such as "2" or "yes" is false.
        return *text == "1" || text::lowercased(*text) == "true";
    }
    if (const double* number = std::get_if<double>(&entry)) {
        return *number != 0.0;
    }
    return false;
}

BundleInfo installBundleInfo(BundleInfo info)
{
    std::scoped_lock lock(infoMutex());
    BundleInfo previous = std::move(installedInfo());
    installedInfo() = std::move(info);
    return previous;
}

BundleInfo mainBundleInfo()
{
    std::scoped_lock lock(infoMutex());
    return installedInfo();
}

ScopedBundleInfo::ScopedBundleInfo(BundleInfo info) : previous_(installBundleInfo(std::move(info))) {}

ScopedBundleInfo::~ScopedBundleInfo()
{
    // Nested scopes must end in reverse order, or an outer set is restored too early.
    installBundleInfo(std::move(previous_));
}

} // namespace sk
