/*
 * Answers the `read` command of a `defaults` tool from plist files, returning exit status, output
 * and error text instead of printing them. The arguments pick a domain, its file is looked up in
 * the preferences folder and decoded, and the whole domain or one key is rendered as nested text.
 * The folder comes from a process-wide override guarded by a mutex, or else from the environment
 * at each call.
 */
#include <SystemKit/defaults/DefaultsTool.h>

#include <SystemKit/coding/CodingError.h>
#include <SystemKit/coding/Plist.h>
#include <SystemKit/text/Text.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>

namespace sk {

namespace fs = std::filesystem;

namespace {

// The global domain as the tool names it in its messages.
constexpr std::string_view globalDomainName = "kCFPreferencesAnyApplication";
constexpr std::string_view indentStep = "    ";
// A preferences file is small; one far larger is not read.
constexpr std::uintmax_t domainFileLimit = 64 * 1024 * 1024;
// Arguments that were not understood; a domain or key that is not found gives 1 instead.
constexpr int usageStatus = 255;

// A function-local static is built on first use, so it is ready even when another static's
// initialiser asks for the folder.
std::mutex& overrideMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Hold overrideMutex for as long as the returned reference is used.
std::optional<fs::path>& folderOverride()
{
    static std::optional<fs::path> folder;
    return folder;
}

// A variable that is set but empty counts as unset, so the folder lookup moves on to its next
// choice.
std::optional<std::string> environment(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::string(value);
}

bool isBareCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
}

// Text made only of bare characters stays as it is; the rest is quoted, including empty text,
// which would otherwise vanish from the output. `a.b` stays `a.b`, while `a-b` becomes `"a-b"`.
std::string quotedIfNeeded(const std::string& text)
{
    const bool bare = !text.empty() && std::all_of(text.begin(), text.end(), isBareCharacter);
    if (bare) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (c == '\n') {
            quoted += "\\n";
        } else {
            quoted += c;
        }
    }
    quoted += '"';
    return quoted;
}

std::string realText(double value)
{
    // Whole numbers print without a fraction: 3.0 gives 3, while 2.5 goes to formatDouble. The
    // bound keeps the cast within int64 range, and infinity needs the finite test because it
    // equals its own truncation.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
        return text::formatInteger(static_cast<std::int64_t>(value));
    }
    return text::formatDouble(value);
}

std::string dateText(const Date& date)
{
    // Floor, not truncation, so that times before 1970 round to the earlier second: -0.5 becomes
    // -1, shown as 23:59:59 on 31 December 1969.
    const auto seconds = static_cast<std::time_t>(std::floor(date.unixSeconds()));
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char buffer[64];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S +0000", &parts);
    return buffer;
}

std::string dataText(const Data& data)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    // High half of the byte first: the bytes 10 and 255 give `{length = 2, bytes = 0x0aff}`.
    for (const std::uint8_t byte : data) {
        hex += digits[byte >> 4];
        hex += digits[byte & 0xf];
    }
    return "{length = " + std::to_string(data.size()) + ", bytes = 0x" + hex + "}";
}

// `indent` belongs to the line the value starts on: the opening bracket follows text already
// written there, members go one step deeper and the closing bracket returns to `indent`. An array
// inside a top-level object thus has its elements at eight spaces and its `)` at four.
std::string describeNested(const coding::Value& value, const std::string& indent)
{
    using Kind = coding::Value::Kind;
    switch (value.kind()) {
    case Kind::null:
        return "\"\"";
    case Kind::boolean:
        return *value.as<bool>() ? "1" : "0";
    case Kind::integer:
        return text::formatInteger(*value.as<std::int64_t>());
    case Kind::real:
        return realText(*value.as<double>());
    case Kind::float32:
        return realText(static_cast<double>(*value.as<float>()));
    case Kind::string:
        return quotedIfNeeded(*value.as<std::string>());
    case Kind::data:
        return dataText(*value.as<Data>());
    case Kind::date:
        return quotedIfNeeded(dateText(*value.as<Date>()));
    case Kind::array: {
        const std::string inner = indent + std::string(indentStep);
        const coding::Array& array = *value.as<coding::Array>();
        std::string out = "(\n";
        for (std::size_t i = 0; i < array.size(); ++i) {
            // Commas only separate array elements, so the last has none; object members below each
            // end in a semicolon.
            out += inner + describeNested(array[i], inner) + (i + 1 < array.size() ? ",\n" : "\n");
        }
        return out + indent + ")";
    }
    case Kind::object: {
        const std::string inner = indent + std::string(indentStep);
        std::string out = "{\n";
        for (const auto& [key, member] : *value.as<coding::Object>()) {
            out += inner + quotedIfNeeded(key) + " = " + describeNested(member, inner) + ";\n";
        }
        return out + indent + "}";
    }
    }
    return {};
}

// Gives nothing for a file that is absent, too large, unreadable, malformed or without a
// dictionary at its root. The caller can't tell these apart and reports each as a missing domain
// or key.
std::optional<coding::Object> readDomain(const fs::path& file)
{
    std::error_code error;
    // The size is asked for before any byte is loaded, so an oversized file costs no memory.
    const std::uintmax_t size = fs::file_size(file, error);
    if (error || size > domainFileLimit) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    try {
        coding::Value root = coding::readPlist(bytes);
        if (coding::Object* object = root.as<coding::Object>()) {
            return std::move(*object);
        }
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

DefaultsToolOutput usage()
{
    return {usageStatus,
            {},
            "Command line interface to a user's defaults.\n"
            "Syntax:\n"
            "\n"
            "'defaults' [-currentHost | -host <hostname>] followed by one of the following:\n"
            "\n"
            "  read                                 shows all defaults\n"
            "  read <domain>                        shows defaults for given domain\n"
            "  read <domain> <key>                  shows defaults for given domain, key\n"};
}

DefaultsToolOutput read(const std::vector<std::string>& arguments)
{
    // The count includes the word `read`: two arguments show a whole domain, three show one key.
    if (arguments.size() < 2 || arguments.size() > 3) {
        return usage();
    }
    const std::string& domain = arguments[1];
    // Three spellings of the global domain lead to one file, and messages show it under
    // globalDomainName whichever was typed.
    const bool global = domain == "-g" || domain == "-globalDomain" || domain == "NSGlobalDomain";
    const std::string fileName = global ? std::string(DefaultsTool::globalDomainFileName) : domain;
    const std::string shownDomain = global ? std::string(globalDomainName) : domain;
    // A domain name is a file name in the folder, never a path out of it.
    const bool plainName =
        !fileName.empty() && fileName.find('/') == std::string::npos && fileName != "." && fileName != "..";
    const std::optional<coding::Object> values =
        plainName ? readDomain(DefaultsTool::preferencesFolder() / (fileName + ".plist")) : std::nullopt;
    if (arguments.size() == 2) {
        if (!values) {
            return {1, {}, "\nDomain " + shownDomain + " does not exist\n"};
        }
        return {0, DefaultsTool::describe(coding::Value(*values)) + "\n", {}};
    }
    const std::string& key = arguments[2];
    // A missing domain and a missing key both end as null here and share one message.
    const coding::Value* value = values ? values->find(key) : nullptr;
    if (value == nullptr) {
        return {1, {}, "\nThe domain/default pair of (" + shownDomain + ", " + key + ") does not exist\n"};
    }
    return {0, DefaultsTool::describe(*value) + "\n", {}};
}

} // namespace

// The first source that is set wins: override, own variable, XDG_CONFIG_HOME, HOME. The first two
// are used as they stand, the others get subfolders: HOME=/home/u gives
// /home/u/.config/systemkit/preferences.
fs::path DefaultsTool::preferencesFolder()
{
    {
        const std::lock_guard lock(overrideMutex());
        if (folderOverride()) {
            // Copied while the lock is held, so a later override can't change the path the caller
            // works with.
            return *folderOverride();
        }
    }
    if (const auto folder = environment("SYSTEMKIT_PREFERENCES_FOLDER")) {
        return fs::path(*folder);
    }
    if (const auto config = environment("XDG_CONFIG_HOME")) {
        return fs::path(*config) / "systemkit" / "preferences";
    }
    if (const auto home = environment("HOME")) {
        return fs::path(*home) / ".config" / "systemkit" / "preferences";
    }
    throw DefaultsToolError("no preferences folder: neither SYSTEMKIT_PREFERENCES_FOLDER, XDG_CONFIG_HOME nor HOME "
                            "is set");
}

// Swaps the override under one lock and hands back the old one for restoring; an empty optional
// removes the override.
std::optional<fs::path> DefaultsTool::setPreferencesFolderOverride(std::optional<fs::path> folder)
{
    const std::lock_guard lock(overrideMutex());
    std::optional<fs::path> previous = std::move(folderOverride());
    folderOverride() = std::move(folder);
    return previous;
}

DefaultsToolOutput DefaultsTool::run(const std::vector<std::string>& arguments)
{
    if (arguments.empty() || arguments.front() != "read") {
        return usage();
    }
    return read(arguments);
}

std::string DefaultsTool::describe(const coding::Value& value)
{
    // A string asked for by itself prints raw, without quotes or escapes; inside an array or
    // object the same text may be quoted.
    if (const std::string* textValue = value.as<std::string>()) {
        return *textValue;
    }
    return describeNested(value, {});
}

ScopedPreferencesFolder::ScopedPreferencesFolder(fs::path folder)
    : previous_(DefaultsTool::setPreferencesFolderOverride(std::move(folder)))
{
}

// Puts back what was set at construction, so nested scopes must end in reverse order, as they do
// when held as local variables. The override is shared by all threads.
ScopedPreferencesFolder::~ScopedPreferencesFolder()
{
    DefaultsTool::setPreferencesFolderOverride(std::move(previous_));
}

} // namespace sk
