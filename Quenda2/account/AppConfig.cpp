#include <Quenda2/account/AppConfig.h>

#include <Quenda2/platform/SystemInfo.h>

#include <SystemKit/coding/Plist.h>
#include <SystemKit/logging/Logger.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>

namespace quenda {

MissingSecretError::MissingSecretError(const std::string& key)
    : sk::UserFacingError("Missing required secret '" + key
                          + "'. Provide it via the environment or the bundled Secrets.plist.")
    , key_(key)
{
}

namespace AppConfig {

namespace {

struct SecretsTable {
    std::mutex lock;
    std::optional<std::filesystem::path> fileOverride;
    std::shared_ptr<const std::map<std::string, std::string>> table;
};

SecretsTable& secretsTable()
{
    static SecretsTable shared;
    return shared;
}

std::map<std::string, std::string> loadSecrets(const std::filesystem::path& file)
{
    std::map<std::string, std::string> secrets;
    std::error_code missing;
    if (file.empty() || !std::filesystem::exists(file, missing)) {
        return secrets;
    }
    // A file another user could have written could send the user's password anywhere.
    if (!SystemInfo::isPrivateToUser(file)) {
        sk::log::Logger("com.velto.Quenda2", "general")
            .error("config: ", sk::log::pub(file.string()), " is not read: another user can change it");
        return secrets;
    }
    std::ifstream input(file, std::ios::binary);
    if (!input) {
        return secrets;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
    try {
        const sk::coding::Value root = sk::coding::readPlist(bytes);
        if (const auto* dictionary = root.as<sk::coding::Object>()) {
            for (const auto& [key, value] : *dictionary) {
                if (const auto* text = value.as<std::string>()) {
                    secrets.emplace(key, *text);
                }
            }
        }
    } catch (const std::exception&) {
        secrets.clear();
    }
    return secrets;
}

std::shared_ptr<const std::map<std::string, std::string>> secretsSnapshot()
{
    auto& shared = secretsTable();
    const std::lock_guard guard(shared.lock);
    if (!shared.table) {
        shared.table = std::make_shared<const std::map<std::string, std::string>>(
            loadSecrets(shared.fileOverride.value_or(defaultSecretsFile())));
    }
    return shared.table;
}

std::optional<std::string> lookup(const std::string& key)
{
    if (const char* environment = std::getenv(key.c_str()); environment != nullptr && *environment != '\0') {
        return std::string(environment);
    }
    const auto secrets = secretsSnapshot();
    if (const auto found = secrets->find(key); found != secrets->end() && !found->second.empty()) {
        return found->second;
    }
    return std::nullopt;
}

} // namespace

std::filesystem::path defaultSecretsFile()
{
    const std::filesystem::path folder = SystemInfo::applicationSupportDirectory();
    return folder.empty() ? std::filesystem::path() : folder / "secrets.plist";
}

const std::map<std::string, std::string>& plistSecrets()
{
    // Loaded once and replaced only by tests, so the reference stays valid for callers.
    return *secretsSnapshot();
}

void setSecretsFileForTesting(std::optional<std::filesystem::path> file)
{
    auto& shared = secretsTable();
    const std::lock_guard guard(shared.lock);
    shared.fileOverride = std::move(file);
    shared.table.reset();
}

std::optional<std::string> optionalValue(const std::string& key)
{
    return lookup(key);
}

std::string requiredValue(const std::string& key)
{
    if (auto value = lookup(key)) {
        return *value;
    }
    throw MissingSecretError(key);
}

} // namespace AppConfig

} // namespace quenda
