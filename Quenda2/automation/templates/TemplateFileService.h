#pragma once

// The file operations of the template reader's working folder, behind one small interface so
// that tests can set modification dates and make writes fail. Main thread; nothing throws: a
// failure is an absent answer or the file system's description of what went wrong.

#include <SystemKit/time/Date.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quenda {

class TemplateFileService {
public:
    virtual ~TemplateFileService() = default;

    // The file's modification date; none when it cannot be read.
    virtual std::optional<sk::Date> modificationDate(const std::filesystem::path& file) = 0;
    // The file's bytes; none when it cannot be read.
    virtual std::optional<std::string> readFile(const std::filesystem::path& file) = 0;
    // Whether anything, even a dangling link, is at the path.
    virtual bool exists(const std::filesystem::path& path) = 0;
    // Creates the folder and the missing folders above it; an existing folder is fine.
    virtual std::optional<std::string> createDirectories(const std::filesystem::path& folder) = 0;
    // Removes the file or the folder with everything in it.
    virtual std::optional<std::string> removeAll(const std::filesystem::path& path) = 0;
    // Replaces the file with `bytes` through a temporary file beside it, so a reader never sees
    // half a file and a failed write leaves the old one whole.
    virtual std::optional<std::string> writeAtomically(const std::filesystem::path& file, std::string_view bytes) = 0;

protected:
    TemplateFileService() = default;
    TemplateFileService(const TemplateFileService&) = default;
    TemplateFileService& operator=(const TemplateFileService&) = default;
};

// The local file system.
class LocalTemplateFileService : public TemplateFileService {
public:
    static LocalTemplateFileService& shared();

    std::optional<sk::Date> modificationDate(const std::filesystem::path& file) override;
    std::optional<std::string> readFile(const std::filesystem::path& file) override;
    bool exists(const std::filesystem::path& path) override;
    std::optional<std::string> createDirectories(const std::filesystem::path& folder) override;
    std::optional<std::string> removeAll(const std::filesystem::path& path) override;
    std::optional<std::string> writeAtomically(const std::filesystem::path& file, std::string_view bytes) override;
};

} // namespace quenda
