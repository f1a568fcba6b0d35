#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>

namespace sk {

// The location of a file, immutable like a platform URL: copies share one stored path, so the
// many values that name one file (every clip of a session playing it) cost a pointer each.
// The path is kept as its text; its components are taken apart on the first call to path().
class FileURL {
public:
    FileURL() = default; // the empty path
    FileURL(const std::filesystem::path& path);
    FileURL(std::string path);
    FileURL(const char* path);

    const std::filesystem::path& path() const;
    const std::string& native() const;

    // Equal when the paths are equal as std::filesystem::path compares them.
    friend bool operator==(const FileURL& a, const FileURL& b)
    {
        return a.stored_ == b.stored_ || a.native() == b.native() || a.path() == b.path();
    }

private:
    struct Stored;
    std::shared_ptr<const Stored> stored_;
};

std::ostream& operator<<(std::ostream& out, const FileURL& url);

} // namespace sk
