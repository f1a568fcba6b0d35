// Loading a knowledge base: the shipped resource found, its bytes read, and the compiled image
// taken from the cache when it holds a sound one for exactly these bytes.

#include <VeltoRenameKit/knowledge/KnowledgeBase.h>

#include <VeltoRenameKit/cache/CompiledKB.h>
#include <VeltoRenameKit/knowledge/VeltoRenameError.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>
#include <system_error>

namespace vrk {

namespace {

constexpr const char* resourceFileName = "knowledge_base.json";

QString qtPath(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

// The digest ties an image to the exact JSON bytes it came from: it picks the cache file and is
// checked again when an image is read.
std::vector<std::uint8_t> sha256(std::span<const std::uint8_t> bytes)
{
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())),
        QCryptographicHash::Sha256);
    return {digest.begin(), digest.end()};
}

// An image just written for these very bytes; the writer makes only what the reader accepts.
CompiledKB readBack(std::vector<std::uint8_t> image, std::span<const std::uint8_t> digest)
{
    std::optional<CompiledKB> parsed = CompiledKB::read(SharedBytes::owning(std::move(image)), digest);
    if (!parsed) {
        // Reaching this means compile and CompiledKB::read disagree about the image, not that the
        // input is bad, so a change to one side needs the matching change in the other.
        throw std::logic_error("VeltoRenameKit: a freshly compiled knowledge-base image failed its own checks");
    }
    return std::move(*parsed);
}

} // namespace

std::vector<std::filesystem::path> defaultResourceFolders()
{
    return {":/VeltoRenameKit"};
}

std::vector<std::filesystem::path> KnowledgeBase::defaultResourceFolders()
{
    return vrk::defaultResourceFolders();
}

// Takes the parts out of the parsed image by move, so the caller's CompiledKB must not be used
// afterwards.
KnowledgeBase::KnowledgeBase(CompiledKB&& parsed, KBCache::Outcome outcome)
    : entries(std::move(parsed.entries))
    , patternOwners(std::move(parsed.patternOwners))
    , formCategoryCount(std::move(parsed.formCategoryCount))
    , automaton(std::move(parsed.automaton))
    , version(parsed.version)
    , cacheOutcome(outcome)
{
}

KnowledgeBase KnowledgeBase::bundled(const Locations& locations)
{
    const std::optional<std::filesystem::path> file = locateResource(locations.resourceFolders);
    if (!file) {
        throw VeltoRenameError::resourceNotFound(resourceFileName);
    }
    // The JSON is read in full even when a cached image exists, because its digest decides which
    // image belongs to it.
    const std::vector<std::uint8_t> json = readWholeFile(*file);
    return load(json, KBCache::directory(locations.cachesRoot));
}

KnowledgeBase KnowledgeBase::contentsOf(const std::filesystem::path& file,
                                        const std::optional<std::filesystem::path>& cachesRoot)
{
    const std::vector<std::uint8_t> json = readWholeFile(file);
    return load(json, KBCache::directory(cachesRoot));
}

KnowledgeBase KnowledgeBase::fromData(std::span<const std::uint8_t> json)
{
    // Without a folder, load skips both the cache lookup and the store.
    return load(json, std::nullopt);
}

KnowledgeBase KnowledgeBase::load(std::span<const std::uint8_t> json,
                                  const std::optional<std::filesystem::path>& cacheFolder)
{
    const std::vector<std::uint8_t> digest = sha256(json);
    if (!cacheFolder) {
        // Even an image that is never stored goes through the reader, so a knowledge base has the
        // same form whichever way it was made.
        return KnowledgeBase(readBack(compile(json, digest), digest), KBCache::Outcome::disabled);
    }

    const std::filesystem::path file = KBCache::fileURL(*cacheFolder, digest);
    // A null mapping falls through to the compile below, as does an image that the reader refuses;
    // neither is an error for the caller.
    if (std::shared_ptr<const SharedBytes> cached = SharedBytes::mapFile(file)) {
        if (std::optional<CompiledKB> parsed = CompiledKB::read(std::move(cached), digest)) {
            return KnowledgeBase(std::move(*parsed), KBCache::Outcome::hit);
        }
    }

    // Missing, unreadable, damaged or another vocabulary's: compile afresh and replace it. The
    // decoding error of a broken JSON leaves the folder untouched.
    CompiledKB parsed = readBack(compile(json, digest), digest);
    // The order matters: the image has already passed the reader, so a refused one is never
    // stored, and its bytes are reached through parsed.automaton, which the next line moves away.
    KBCache::store(parsed.automaton.blob()->bytes(), file);
    return KnowledgeBase(std::move(parsed), KBCache::Outcome::miss);
}

std::optional<std::filesystem::path> KnowledgeBase::locateResource(const std::vector<std::filesystem::path>& folders)
{
    // The order of the folders is their priority: the first one with a regular file of that name
    // wins, and a directory of that name is passed over.
    for (const std::filesystem::path& folder : folders) {
        std::filesystem::path candidate = folder / resourceFileName;
        // QFileInfo so that resource paths (":/...") are found as well as real files.
        if (QFileInfo(qtPath(candidate)).isFile()) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::vector<std::uint8_t> readWholeFile(const std::filesystem::path& file)
{
    QFile reader(qtPath(file));
    // Builds the error and leaves the throw to the caller, so each failure below shows as a throw
    // where it happens and carries the path.
    auto fail = [&](std::errc error) -> std::filesystem::filesystem_error {
        return std::filesystem::filesystem_error("VeltoRenameKit: could not read the file", file,
                                                 std::make_error_code(error));
    };
    if (!reader.exists()) {
        throw fail(std::errc::no_such_file_or_directory);
    }
    // Checked before opening, so that a folder is reported as such and not as a general read
    // error.
    if (QFileInfo(reader).isDir()) {
        throw fail(std::errc::is_a_directory);
    }
    if (!reader.open(QIODevice::ReadOnly)) {
        throw fail(reader.error() == QFileDevice::PermissionsError ? std::errc::permission_denied
                                                                   : std::errc::io_error);
    }
    const QByteArray contents = reader.readAll();
    // readAll returns just the bytes it got, so a read that broke off would look like a shorter
    // file. The error state tells the two apart.
    if (reader.error() != QFileDevice::NoError) {
        throw fail(std::errc::io_error);
    }
    return {contents.begin(), contents.end()};
}

} // namespace vrk
