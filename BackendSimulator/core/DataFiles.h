#pragma once

// The files the backend keeps under its data folder, each written whole and atomically (a
// reader or a crash sees the old file or the new one, never half of one), readable by the
// owner only since they hold key material and password hashes.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>

namespace backendsim {

// Creates the folder (owner-only) when it is missing.
void ensurePrivateFolder(const std::filesystem::path& folder);
// Throws std::runtime_error when the file cannot be written.
void writeFileAtomically(const std::filesystem::path& file, const std::string& content);
// None when the file does not exist; throws std::runtime_error when it cannot be read.
std::optional<std::string> readWholeFile(const std::filesystem::path& file);
// The JSON document in `file`, or without one the program's own `resource` (a Qt resource path)
// that `description` names in errors. Throws std::runtime_error when either is missing or is not
// JSON.
nlohmann::ordered_json readJsonDocument(const std::optional<std::filesystem::path>& file, const char* resource,
                                        const std::string& description);

// Keys of one data folder, made on its first use and kept in "secrets.json" there, so that
// tokens and hashes stay valid across restarts. Options given on the command line take
// precedence and are not written back.
struct Secrets {
    std::string jwtSecret; // signs and verifies access tokens (HS256)
    std::string hashKey;   // keys the digests under which codes, links and refresh tokens are kept
    std::string anonKey;   // the `apikey` every request carries
    std::string adminKey;  // guards the test controls
};

struct SecretOverrides {
    std::optional<std::string> jwtSecret;
    std::optional<std::string> anonKey;
    std::optional<std::string> adminKey;
};

Secrets loadSecrets(const std::filesystem::path& dataFolder, const SecretOverrides& overrides);

} // namespace backendsim
