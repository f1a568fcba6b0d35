#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>

namespace sk {

// The location of a file, immutable like a platform URL: copies share one stored path, so the
// many values that name one file (every clip of a session playing it) cost a pointer each.
class FileURL {
public:
    FileURL() = default; // the empty path
    FileURL(std::filesystem::path path);
    FileURL(std::string path);
    FileURL(const char* path);

    const std::filesystem::path& path() const;
    const std::string& native() const { return path().native(); }

    // Equal when the paths are equal as std::filesystem::path compares them.
    friend bool operator==(const FileURL& a, const FileURL& b)
    {
        return a.path_ == b.path_ || a.path() == b.path();
    }

private:
    std::shared_ptr<const std::filesystem::path> path_;
};

std::ostream& operator<<(std::ostream& out, const FileURL& url);

} // namespace sk
