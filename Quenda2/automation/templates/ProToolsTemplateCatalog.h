#pragma once

// The folder of the user's Pro Tools session templates, offered to the rest of the program
// through the container. Main thread.

#include <filesystem>
#include <optional>

namespace quenda {

class SessionTemplateCatalog {
public:
    virtual ~SessionTemplateCatalog() = default;
    // The folder the user's session templates live in.
    virtual std::filesystem::path templatesFolder() const = 0;
};

class ProToolsTemplateCatalog final : public SessionTemplateCatalog {
public:
    // Absent: the user's "Documents/Pro Tools/Session Templates".
    explicit ProToolsTemplateCatalog(std::optional<std::filesystem::path> root = std::nullopt);

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path templatesFolder() const override { return root_; }

private:
    std::filesystem::path root_;
};

} // namespace quenda
