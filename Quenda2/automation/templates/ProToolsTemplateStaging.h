#pragma once

// Pro Tools creates sessions only from templates inside its Session Templates folder, named by
// a group folder and a template name. A template file picked anywhere is therefore copied into
// a freshly named group folder there (staging) and removed again once the session was made
// (unstaging); group folders that earlier runs left behind are swept away. Each owner (the
// session manager, the template reader) keeps its own staging object; all of them share one
// registry of the groups staged and not yet unstaged in this process, which the sweep spares.
// Main thread.

#include <SystemKit/errors/UserFacingError.h>
#include <SystemKit/time/Clock.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace quenda {

class ProToolsTemplateStaging {
public:
    struct Staged {
        std::string group; // "_velto_" and eight lower-case hexadecimal digits
        std::string name;  // the picked file's name without its last extension
        std::filesystem::path groupURL;
        bool operator==(const Staged&) const = default;
    };

    // "Couldn’t write into Pro Tools’ Session Templates folder: " + what the file system said.
    class Failure : public sk::UserFacingError {
    public:
        static Failure notWritable(std::string description);
        const std::string& description() const { return description_; }

    private:
        explicit Failure(std::string description);
        std::string description_;
    };

    // The user's "Documents/Pro Tools/Session Templates".
    static std::filesystem::path defaultTemplatesRoot();

    // The wall clock names the groups.
    explicit ProToolsTemplateStaging(std::optional<std::filesystem::path> templatesRoot = std::nullopt,
                                     sk::Clock& clock = sk::systemClock());
    ~ProToolsTemplateStaging();
    ProToolsTemplateStaging(const ProToolsTemplateStaging&) = delete;
    ProToolsTemplateStaging& operator=(const ProToolsTemplateStaging&) = delete;

    const std::filesystem::path& templatesRoot() const { return templatesRoot_; }

    // Copies the template into a new group folder as "<name>.ptxt". Throws Failure.
    Staged stage(const std::filesystem::path& templateFile);
    // Removes the group folder; a failure to remove it is ignored.
    void unstage(const Staged& staged);
    // Removes the group folders earlier runs left behind ("_velto_" and eight lower-case
    // hexadecimal digits, not staged by this process or staged and since unstaged), logging
    // each; never fails.
    void sweepOrphanGroups();

private:
    std::filesystem::path templatesRoot_;
    sk::Clock& clock_;
    std::int64_t counter_ = 0;
};

} // namespace quenda
