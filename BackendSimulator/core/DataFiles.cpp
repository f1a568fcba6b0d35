/*
 * Reads and writes the files of the data folder and builds the set of keys from them. Loading the
 * keys makes the folder if needed, reads the stored JSON, fills in what is absent and writes the
 * file back if something was added. Failures surface as std::runtime_error with a text that names
 * the file or folder, or the built-in document.
 */
#include <BackendSimulator/core/DataFiles.h>

#include <BackendSimulator/auth/Jwt.h>
#include <BackendSimulator/core/Crypto.h>

#include <QFile>
#include <QSaveFile>

#include <chrono>
#include <stdexcept>

namespace backendsim {

void ensurePrivateFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    // The error_code overload makes a failed lookup count as "not a folder", so creation is tried
    // next and its error is the one reported.
    if (std::filesystem::is_directory(folder, error)) {
        return;
    }
    std::filesystem::create_directories(folder, error);
    if (error) {
        throw std::runtime_error("cannot create " + folder.string() + ": " + error.message());
    }
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                                 error);
}

void writeFileAtomically(const std::filesystem::path& file, const std::string& content)
{
    QSaveFile out(QString::fromStdString(file.string()));
    if (!out.open(QIODevice::WriteOnly)) {
        throw std::runtime_error("cannot write " + file.string() + ": " + out.errorString().toStdString());
    }
    // Set before the first byte is written, so the content goes into a file already narrowed to
    // its owner.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The bytes go to a temporary file that commit renames over the target. After a short write
    // commit is not reached, so the previous file stays as it was.
    if (out.write(content.data(), static_cast<qint64>(content.size())) != static_cast<qint64>(content.size())
        || !out.commit()) {
        throw std::runtime_error("cannot write " + file.string() + ": " + out.errorString().toStdString());
    }
}

std::optional<std::string> readWholeFile(const std::filesystem::path& file)
{
    QFile in(QString::fromStdString(file.string()));
    if (!in.exists()) {
        return std::nullopt;
    }
    if (!in.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("cannot read " + file.string() + ": " + in.errorString().toStdString());
    }
    // An existing but empty file gives an empty string, which callers can tell from a file that
    // does not exist.
    return in.readAll().toStdString();
}

Secrets loadSecrets(const std::filesystem::path& dataFolder, const SecretOverrides& overrides)
{
    ensurePrivateFolder(dataFolder);
    const std::filesystem::path file = dataFolder / "secrets.json";
    nlohmann::json stored = nlohmann::json::object();
    if (const auto text = readWholeFile(file)) {
        // With exceptions off, broken JSON parses to a discarded value, which is not an object
        // either. Both cases stop the load here, so a damaged file is not overwritten with new
        // keys that would invalidate earlier tokens.
        stored = nlohmann::json::parse(*text, nullptr, false);
        if (!stored.is_object()) {
            throw std::runtime_error(file.string() + " is not a JSON object");
        }
    }
    bool changed = false;
    // Returns the stored text, or calls `make` and records the change when the key is absent, not
    // a string or empty.
    const auto storedText = [&](const char* key, auto make) {
        if (!stored.contains(key) || !stored[key].is_string() || stored[key].get<std::string>().empty()) {
            stored[key] = make();
            changed = true;
        }
        return stored[key].get<std::string>();
    };
    Secrets secrets;
    // The argument of value_or is evaluated even when an override is present, so the file still
    // gets a secret of its own while the override is what this run uses. It must be set before the
    // anon key, whose signature needs it.
    secrets.jwtSecret = overrides.jwtSecret.value_or(storedText("jwt_secret", [] { return crypto::randomHex(32); }));
    secrets.hashKey = storedText("hash_key", [] { return crypto::randomHex(32); });
    secrets.adminKey = overrides.adminKey.value_or(storedText("admin_key", [] { return crypto::randomHex(24); }));
    if (overrides.anonKey) {
        secrets.anonKey = *overrides.anonKey;
    } else {
        // Like the hosted service's, the default key is a token of the "anon" role signed with
        // the project's secret, so a client that decodes it finds what it expects.
        secrets.anonKey = storedText("anon_key", [&] {
            const auto signedAt =
                std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                    .count();
            // The expiry lies 315,360,000 seconds (ten years of 365 days) after the signing time.
            nlohmann::ordered_json claims = {{"iss", "supabase"},
                                             {"ref", "backendsim"},
                                             {"role", "anon"},
                                             {"iat", signedAt},
                                             {"exp", signedAt + 10LL * 365 * 24 * 3600}};
            return signJwt(claims, secrets.jwtSecret);
        });
    }
    if (changed) {
        writeFileAtomically(file, stored.dump(2) + "\n");
    }
    return secrets;
}

nlohmann::ordered_json readJsonDocument(const std::optional<std::filesystem::path>& file, const char* resource,
                                        const std::string& description)
{
    std::string text;
    if (file) {
        const auto content = readWholeFile(*file);
        if (!content) {
            throw std::runtime_error("no such file: " + file->string());
        }
        text = *content;
    } else {
        QFile builtIn(resource);
        if (!builtIn.open(QIODevice::ReadOnly)) {
            throw std::runtime_error(description + " are missing from the program");
        }
        text = builtIn.readAll().toStdString();
    }
    // Any valid JSON passes, even a bare null or number; checking the shape is left to the caller.
    nlohmann::ordered_json document = nlohmann::ordered_json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        throw std::runtime_error((file ? file->string() : description) + " is not JSON");
    }
    return document;
}

} // namespace backendsim
