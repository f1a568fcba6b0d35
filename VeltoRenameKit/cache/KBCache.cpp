/*
 * Decides where a compiled image lives on disk and puts it there. A caller gets the folder first,
 * derives the file path from it and the digest, and passes that path to the store step. Nothing is
 * kept in memory between calls; the file name alone ties an image to its vocabulary and format.
 */
#include <VeltoRenameKit/cache/KBCache.h>

#include <VeltoRenameKit/cache/CompiledKB.h>

#include <QSaveFile>
#include <QStandardPaths>
#include <QString>

#include <string>
#include <system_error>

namespace vrk::KBCache {

std::optional<std::filesystem::path> directory(const std::optional<std::filesystem::path>& cachesRoot)
{
    std::filesystem::path root;
    if (cachesRoot) {
        root = *cachesRoot;
    } else {
        const QString location = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        if (location.isEmpty()) {
            return std::nullopt;
        }
        root = location.toStdString();
    }
    std::filesystem::path folder = root / "VeltoRenameKit";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The outcome of the creation is ignored and this test decides, so a plain file occupying the
    // name also yields nothing.
    if (!std::filesystem::is_directory(folder, error)) {
        return std::nullopt;
    }
    return folder;
}

std::filesystem::path fileURL(const std::filesystem::path& folder, std::span<const std::uint8_t> digest)
{
    static constexpr char hexDigits[] = "0123456789abcdef";
    std::string name = "kb-";
    // High nibble first, so 0x0A gives "0a"; a digest under 8 bytes just gives a shorter name.
    for (std::size_t i = 0; i < 8 && i < digest.size(); ++i) {
        name += hexDigits[digest[i] >> 4];
        name += hexDigits[digest[i] & 0x0F];
    }
    name += "-fmt" + std::to_string(compiledKBFormat) + ".bin";
    return folder / name;
}

void store(std::span<const std::uint8_t> image, const std::filesystem::path& file)
{
    // Aside, then renamed over the old file: a reader that has the old image mapped keeps it.
    QSaveFile writer(QString::fromStdString(file.string()));
    if (!writer.open(QIODevice::WriteOnly)) {
        return;
    }
    const auto size = static_cast<qint64>(image.size());
    // Leaving without a successful commit makes QSaveFile discard its temporary file, so an
    // earlier image stays as it was.
    if (writer.write(reinterpret_cast<const char*>(image.data()), size) != size || !writer.commit()) {
        return;
    }

    // Only now that the new image is in place do the other vocabularies' and formats' go.
    std::error_code error;
    const std::string written = file.filename().string();
    for (std::filesystem::directory_iterator item(file.parent_path(), error), end; !error && item != end;
         item.increment(error)) {
        const std::string name = item->path().filename().string();
        if (name == written || !name.starts_with("kb-") || !name.ends_with(".bin")) {
            continue;
        }
        // A separate error code lets the sweep go on past a file that cannot be removed.
        std::error_code ignored;
        std::filesystem::remove(item->path(), ignored);
    }
}

} // namespace vrk::KBCache
