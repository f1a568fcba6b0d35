#pragma once

#include <SystemKit/coding/Codec.h>

#include <filesystem>
#include <string>
#include <variant>

namespace quenda {

// Where an import run puts its tracks. File locations are local paths, stored as file URLs.
struct ImportDestination {
    struct CurrentSession {
        bool operator==(const CurrentSession&) const { return true; }
    };
    struct NewSession {
        std::string name;
        std::filesystem::path folder;
        bool operator==(const NewSession& other) const;
    };
    struct ExistingSession {
        std::filesystem::path url;
        bool operator==(const ExistingSession&) const = default;
    };
    // A new session from a Pro Tools template of a template group.
    struct Template {
        std::string group;
        std::string templateName; // stored as "template"
        std::string sessionName;
        std::filesystem::path folder;
        bool operator==(const Template& other) const;
    };
    // A new session from a template file.
    struct TemplateFile {
        std::filesystem::path url;
        std::string sessionName;
        std::filesystem::path folder;
        bool operator==(const TemplateFile& other) const;
    };

    std::variant<CurrentSession, NewSession, ExistingSession, Template, TemplateFile> value{CurrentSession{}};

    static ImportDestination currentSession() { return {CurrentSession{}}; }
    static ImportDestination newSession(std::string name, std::filesystem::path folder)
    {
        return {NewSession{std::move(name), std::move(folder)}};
    }
    static ImportDestination existingSession(std::filesystem::path url) { return {ExistingSession{std::move(url)}}; }
    static ImportDestination fromTemplate(std::string group, std::string templateName, std::string sessionName,
                                          std::filesystem::path folder)
    {
        return {Template{std::move(group), std::move(templateName), std::move(sessionName), std::move(folder)}};
    }
    static ImportDestination templateFile(std::filesystem::path url, std::string sessionName,
                                          std::filesystem::path folder)
    {
        return {TemplateFile{std::move(url), std::move(sessionName), std::move(folder)}};
    }

    bool operator==(const ImportDestination&) const = default;
};

} // namespace quenda

// {"<case>": {payload}}: exactly one case key ("currentSession", "newSession",
// "existingSession", "template", "templateFile"); every payload key required. File locations
// are written as "file:///…" URL texts; a keyed URL record {"relative": "file:///…"} is read too.
template <> struct sk::coding::Codec<quenda::ImportDestination> {
    static constexpr std::string_view typeName = "ImportDestination";
    static Value encode(const quenda::ImportDestination& destination);
    static quenda::ImportDestination decode(const Decoder& d);
};
