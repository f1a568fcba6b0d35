/*
 * Keeps four optional strings in a small JSON file inside a given folder. Reading yields an empty
 * payload when the file cannot be opened or parsed, or has the wrong shape. Changes go through
 * update, which reads the current payload, lets a callback edit it and replaces the file; write is
 * the shortcut for the user ID.
 */
#include <analytics/capture/AnalyticsHandoff.h>

#include <SystemKit/coding/Json.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

namespace analytics::AnalyticsHandoff {

namespace {

using sk::coding::Object;
using sk::coding::Value;

// Returns false only for a member that is present but not a string. A missing or null one counts
// as success and leaves the field unset.
bool readMember(const Object& object, const char* key, std::optional<std::string>& field)
{
    const Value* member = object.find(key);
    if (member == nullptr || member->isNull()) {
        return true;
    }
    const auto* text = member->as<std::string>();
    if (text == nullptr) {
        return false;
    }
    field = *text;
    return true;
}

// Writes `bytes` to a private temporary file beside `file` and renames it into place, so readers
// see either the old file or the whole new one. No sync to disk: a file cut short by a crash
// reads as an empty payload, which every reader takes in its stride.
void writeAtomically(const std::filesystem::path& file, const std::string& bytes)
{
    std::random_device entropy;
    // Staying in the same folder keeps the rename within one file system, where it can replace the
    // target in one step. For a file "a.json" and the number 42 the name is ".a.json.42.tmp".
    const std::filesystem::path temporary =
        file.parent_path() / ("." + file.filename().string() + "." + std::to_string(entropy()) + ".tmp");
    // O_EXCL makes the open fail if the name already exists, so another writer's temporary file is
    // never reused; mode 0600 limits access to the owner.
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        return;
    }
    std::size_t written = 0;
    // One write may accept fewer bytes than offered: if 60 of 100 go through, the next round
    // offers the remaining 40 from offset 60.
    while (written < bytes.size()) {
        const ssize_t n = ::write(descriptor, bytes.data() + written, bytes.size() - written);
        if (n <= 0) {
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    const bool complete = written == bytes.size();
    ::close(descriptor);
    // On a short write or failed rename only the temporary file is removed, and the old file stays
    // as it was.
    if (!complete || std::rename(temporary.c_str(), file.c_str()) != 0) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
    }
}

} // namespace

Payload read(const std::filesystem::path& folder)
{
    std::ifstream input(folder / fileName, std::ios::binary);
    if (!input) {
        return {};
    }
    const std::string text{std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
    try {
        const Value root = sk::coding::readJson(text);
        const auto* object = root.as<Object>();
        Payload payload;
        // The null test must come first, since the reads dereference the object. One member of the
        // wrong type discards all four: {"apiKey":"k","host":5} gives an empty payload, not one
        // with just the key.
        if (object == nullptr || !readMember(*object, "apiKey", payload.apiKey)
            || !readMember(*object, "host", payload.host) || !readMember(*object, "userID", payload.userID)
            || !readMember(*object, "appVersion", payload.appVersion)) {
            return {};
        }
        return payload;
    } catch (const std::exception&) {
        return {};
    }
}

void update(const std::filesystem::path& folder, const std::function<void(Payload&)>& change)
{
    // Starting from the stored payload preserves the fields the callback leaves alone. Keys other
    // than the four are not carried over to the new file.
    Payload payload = read(folder);
    change(payload);
    std::error_code ignored;
    // Does not throw on failure; if the folder is still absent, opening the temporary file fails
    // and nothing is written.
    std::filesystem::create_directories(folder, ignored);
    Object object;
    const auto put = [&object](const char* key, const std::optional<std::string>& value) {
        // An unset field is left out of the JSON and reads back as unset.
        if (value) {
            object.append(key, *value);
        }
    };
    put("apiKey", payload.apiKey);
    put("host", payload.host);
    put("userID", payload.userID);
    put("appVersion", payload.appVersion);
    try {
        writeAtomically(folder / fileName, sk::coding::writeJson(Value(std::move(object))));
    } catch (const std::exception&) {
        // Best effort: the previous file, if any, stays.
    }
}

void write(const std::filesystem::path& folder, std::optional<std::string> userID)
{
    // Passing nullopt removes the stored user ID and keeps the other three fields.
    update(folder, [&userID](Payload& payload) { payload.userID = std::move(userID); });
}

} // namespace analytics::AnalyticsHandoff
