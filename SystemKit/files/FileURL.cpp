#include <SystemKit/files/FileURL.h>

#include <ostream>

namespace sk {

FileURL::FileURL(std::filesystem::path path) : path_(std::make_shared<const std::filesystem::path>(std::move(path)))
{
}

FileURL::FileURL(std::string path) : FileURL(std::filesystem::path(std::move(path))) {}

FileURL::FileURL(const char* path) : FileURL(std::filesystem::path(path)) {}

const std::filesystem::path& FileURL::path() const
{
    static const std::filesystem::path empty;
    return path_ ? *path_ : empty;
}

std::ostream& operator<<(std::ostream& out, const FileURL& url) { return out << url.path(); }

} // namespace sk
