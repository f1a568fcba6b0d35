#pragma once

// The parts of an opened link as written: scheme and host keep their letter case (the sign-in
// links are recognised case-sensitively), query items keep their order and tell an item without
// a value from one with an empty value.

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace quenda::account {

struct LinkParts {
    std::optional<QString> scheme;
    std::optional<QString> host;
    // None when the link has no query at all; empty for a query that is present but empty.
    std::optional<std::vector<std::pair<QString, std::optional<QString>>>> queryItems;
};

// None when the text is no link (empty, or an invalid percent escape).
std::optional<LinkParts> parseLink(const QString& text);

} // namespace quenda::account
