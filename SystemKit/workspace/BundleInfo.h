#pragma once

// The information dictionary of the program's own bundle: the few entries the program reads
// about itself. On this system there is no bundle; the program installs what it would declare
// (nothing, for an ordinary windowed application), and tests install what they need.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace sk {

// One entry as the platform may hold it: absent, a Boolean, a text or a number.
using InfoValue = std::variant<std::monostate, bool, std::string, double>;

struct BundleInfo {
    static constexpr std::string_view uiElementKey = "LSUIElement"; // a background agent: no Dock icon

    std::map<std::string, InfoValue, std::less<>> entries;

    InfoValue value(std::string_view key) const;
    // The platform's reading of a flag entry: a true Boolean, a text "1" or "true" in any letter
    // case, or a number that is not zero. Anything else, absence included, is false.
    bool flag(std::string_view key) const;
};

// The program's bundle information; empty until one is installed. Safe from any thread.
// Returns the one it replaces.
BundleInfo installBundleInfo(BundleInfo info);
BundleInfo mainBundleInfo();

// Installs bundle information for a scope (a test) and puts the previous back at its end.
class ScopedBundleInfo {
public:
    explicit ScopedBundleInfo(BundleInfo info);
    ~ScopedBundleInfo();
    ScopedBundleInfo(const ScopedBundleInfo&) = delete;
    ScopedBundleInfo& operator=(const ScopedBundleInfo&) = delete;

private:
    BundleInfo previous_;
};

} // namespace sk
