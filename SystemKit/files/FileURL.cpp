/*
 * Keeps a path as text in a block shared by all copies of a URL and builds the
 * std::filesystem::path from it on first demand. A default-made URL has no block, so both
 * accessors fall back to a static empty value.
 */
#include <SystemKit/files/FileURL.h>

#include <mutex>
#include <ostream>

namespace sk {

struct FileURL::Stored {
    explicit Stored(std::string text) : text(std::move(text)) {}
    std::string text;
    mutable std::once_flag parsed;
    mutable std::filesystem::path path;
};

FileURL::FileURL(const std::filesystem::path& path) : FileURL(path.native()) {}

FileURL::FileURL(std::string path) : stored_(std::make_shared<Stored>(std::move(path))) {}

FileURL::FileURL(const char* path) : FileURL(std::string(path)) {}

const std::filesystem::path& FileURL::path() const
{
    static const std::filesystem::path empty;
    if (!stored_) {
        return empty;
    }
    // Copies on several threads share this block: call_once lets one of them parse while the
    // others wait, and later calls only read the result.
    std::call_once(stored_->parsed, [stored = stored_.get()] { stored->path = stored->text; });
    return stored_->path;
}

const std::string& FileURL::native() const
{
    static const std::string empty;
    return stored_ ? stored_->text : empty;
}

std::ostream& operator<<(std::ostream& out, const FileURL& url)
{
    return out << url.path();
}

} // namespace sk
