/*
 * Expands an archive in two passes over its entries. The first adds up the declared sizes; the
 * second checks each name and type, creates the folders and copies the data through one shared
 * buffer into newly created files. Both passes measure against the same byte limit, which covers
 * the whole archive and not one file. Refusals and read or write failures leave as DemoPackError,
 * and the small owner types release the archive, the entry and the descriptor on the way out.
 */
#include <Quenda2/onboarding/DemoPackArchive.h>

#include <zip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>

namespace quenda::onboarding {

namespace {

// The archive is opened read-only, so there are no changes to save and discarding it is enough.
struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
// Covers the exits by exception, where the result of the close no longer matters; the normal path
// closes the entry itself to see that result.
struct EntryCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// Closes the descriptor at the end of its scope and leaves a failed open (-1) alone. Keep it a
// local: a copy would close the same descriptor twice.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

[[noreturn]] void refuse(const std::string& why)
{
    throw DemoPackError("demo pack refused: " + why);
}

// Links, devices, pipes and sockets are refused; an archive from another system carries no type.
bool isPlainEntry(zip_t* archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // Attributes that cannot be read count as not plain, so the entry is refused.
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) {
        return false;
    }
    if (system != ZIP_OPSYS_UNIX) {
        return true;
    }
    // The upper 16 bits hold the Unix mode. A symbolic link with mode 0120777 masks to 0120000 and
    // is refused; a mode without type bits gives 0 and passes.
    const auto type = (attributes >> 16) & S_IFMT;
    return type == 0 || type == S_IFREG || type == S_IFDIR;
}

void writeAll(int fd, const char* data, std::size_t size)
{
    // write may take less than it is given: of 65536 bytes it may take 40000, and the next round
    // offers the remaining 25536. An interrupted call is repeated with nothing advanced.
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw DemoPackError(std::string("demo pack: cannot write: ") + std::strerror(errno));
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

} // namespace

// "a//./b/" gives "a/b". Any ".." component refuses the name, even where "a/../b" would stay
// inside. A name such as "./" has no component left and also comes out empty, which the caller
// refuses.
std::filesystem::path safeEntryPath(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos) {
        return {};
    }
    std::filesystem::path out;
    std::size_t start = 0;
    while (start <= name.size()) {
        // The min turns "not found" into the end of the name, so start then passes name.size() and
        // the loop ends; npos + 1 would wrap to 0 and start over.
        const std::size_t slash = std::min(name.find('/', start), name.size());
        const std::string part = name.substr(start, slash - start);
        start = slash + 1;
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            return {};
        }
        out /= part;
    }
    return out;
}

void expandDemoPack(const std::filesystem::path& archivePath, const std::filesystem::path& destination,
                    const DemoPackLimits& limits)
{
    int openError = 0;
    std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open(archivePath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &openError));
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, openError);
        const std::string message = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw DemoPackError("demo pack: cannot open the archive: " + message);
    }
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0 || static_cast<std::uint64_t>(count) > limits.maxEntries) {
        refuse("too many entries");
    }
    // What the archive says it expands to refuses it before a byte is written; what it really
    // gives is counted below, as it may say less.
    std::uint64_t declared = 0;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        // An entry that does not state its size is left out of the sum and is held to the limit
        // only by the count in the second pass.
        if (zip_stat_index(archive.get(), i, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) != 0) {
            // declared never exceeds maxBytes, so the subtraction cannot wrap, while declared +
            // stat.size could. With a limit of 16 MiB and 10 MiB declared, an entry of 7 MiB is
            // more than the 6 MiB left and is refused.
            if (stat.size > limits.maxBytes - declared) {
                refuse("it expands past its size limit");
            }
            declared += stat.size;
        }
    }
    std::uint64_t written = 0;
    std::array<char, 64 * 1024> buffer{};
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        const char* rawName = zip_get_name(archive.get(), i, ZIP_FL_ENC_GUESS);
        if (!rawName) {
            refuse("an entry without a name");
        }
        const std::string name = rawName;
        if (!isPlainEntry(archive.get(), i)) {
            refuse("a link or device: " + name);
        }
        const std::filesystem::path relative = safeEntryPath(name);
        if (relative.empty()) {
            refuse("a path outside the pack: " + name);
        }
        const std::filesystem::path target = destination / relative;
        std::error_code error;
        // back() needs a non-empty name, which the check of relative above has ensured. A trailing
        // slash marks a folder entry, which has no data to copy.
        if (name.back() == '/') {
            std::filesystem::create_directories(target, error);
            if (error) {
                throw DemoPackError("demo pack: cannot create " + name + ": " + error.message());
            }
            continue;
        }
        // An archive may list a file without, or before, an entry for its folder.
        if (relative.has_parent_path()) {
            std::filesystem::create_directories(destination / relative.parent_path(), error);
            if (error) {
                throw DemoPackError("demo pack: cannot create the folder of " + name + ": " + error.message());
            }
        }
        std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(archive.get(), i, 0));
        if (!entry) {
            throw DemoPackError("demo pack: cannot read " + name + ": " + zip_strerror(archive.get()));
        }
        // A fresh file only: an entry never replaces or follows anything already there.
        Descriptor file{::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644)};
        // O_EXCL also makes a repeated name fail here: the second entry finds the first one's file
        // and ends the expansion.
        if (file.fd < 0) {
            throw DemoPackError("demo pack: cannot create " + name + ": " + std::strerror(errno));
        }
        while (true) {
            const zip_int64_t got = zip_fread(entry.get(), buffer.data(), buffer.size());
            if (got < 0) {
                throw DemoPackError("demo pack: " + name + ": " + zip_file_strerror(entry.get()));
            }
            if (got == 0) {
                break;
            }
            // Counted before writing, so the chunk that crosses the limit does not reach the disk.
            written += static_cast<std::uint64_t>(got);
            if (written > limits.maxBytes) {
                refuse("it expands past its size limit");
            }
            writeAll(file.fd, buffer.data(), static_cast<std::size_t>(got));
        }
        // release() keeps the deleter from closing the entry a second time.
        if (zip_fclose(entry.release()) != 0) {
            throw DemoPackError("demo pack: " + name + " fails its check");
        }
    }
}

} // namespace quenda::onboarding
