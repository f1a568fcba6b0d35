#pragma once

// The hand-off file "analytics.json": the analytics key and host, the signed-in user's id and the
// program's version, for other programs on the machine that send their analytics under the same
// project and user. Written by this program only, on the caller's thread; every failure to read
// or write is dropped.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace analytics::AnalyticsHandoff {

struct Payload {
    std::optional<std::string> apiKey;
    std::optional<std::string> host;
    std::optional<std::string> userID;
    std::optional<std::string> appVersion;

    bool operator==(const Payload&) const = default;
};

constexpr const char* fileName = "analytics.json";

// The stored payload; an empty one when the file is missing, unreadable or not such an object
// (a member of another type than string makes the whole file unreadable).
Payload read(const std::filesystem::path& folder);

// Reads the file, applies `change`, creates the folder (with its parents) and writes the file
// atomically, readable and writable by its owner only.
void update(const std::filesystem::path& folder, const std::function<void(Payload&)>& change);

// update() with a change that sets `userID`.
void write(const std::filesystem::path& folder, std::optional<std::string> userID);

} // namespace analytics::AnalyticsHandoff
