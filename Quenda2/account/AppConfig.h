#pragma once

// The values of the service configuration keys ("SUPABASE_URL", "SUPABASE_ANON_KEY",
// "POSTHOG_API_KEY", "POSTHOG_HOST"): the process environment's value when it is set and not
// empty, else the value in "secrets.plist" in the application's data folder (read once per
// process) when present and not empty. The program itself holds no value for any key. Lookups
// may come from any thread.

#include <SystemKit/errors/UserFacingError.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace quenda {

// A required key has no value. The program goes on: the caller reports it where it was needed.
class MissingSecretError : public sk::UserFacingError {
public:
    explicit MissingSecretError(const std::string& key);
    const std::string& key() const { return key_; }

private:
    std::string key_;
};

namespace AppConfig {

std::optional<std::string> optionalValue(const std::string& key);
// Throws MissingSecretError: "Missing required secret '<key>'. Provide it via the environment or
// the bundled Secrets.plist."
std::string requiredValue(const std::string& key);

// The text entries of the secrets file, loaded on first need and then kept. A missing,
// unreadable or malformed file, or one whose root is not a dictionary, gives an empty table.
const std::map<std::string, std::string>& plistSecrets();

// "<application data folder>/secrets.plist"; empty when there is no data folder. The file is read
// only while no other user can change it (SystemInfo::isPrivateToUser).
std::filesystem::path defaultSecretsFile();

// Tests only: the file read at the next lookup that needs it (the table is forgotten); none
// returns to the default file.
void setSecretsFileForTesting(std::optional<std::filesystem::path> file);

} // namespace AppConfig

} // namespace quenda
