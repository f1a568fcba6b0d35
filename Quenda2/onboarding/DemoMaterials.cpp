/*
 * Fills a folder with demo audio and up to three session packs, and opens one of the sessions on
 * request. prepareIfNeeded() starts a coroutine that hands its file work to a worker actor and,
 * after a wait, checks that the object still exists before it touches members. The state moves
 * through downloading and unpacking to ready, with the fallback flag set when no pack could be
 * obtained. Downloads and expansions are built under temporary names in the same root and renamed
 * into place, and a later run sweeps up what an interrupted one left. itemURL() and openItem()
 * read the stored inventory, so they find sessions only after a run has loaded it.
 */
#include <Quenda2/onboarding/DemoMaterials.h>

#include <SystemKit/concurrency/Actor.h>

#include <QPointer>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>
#include <string_view>

namespace quenda::onboarding {

namespace {

// Both arrays and the URLs from packURLs() share one index: entry i is the same pack in each, so
// they must be reordered together.
constexpr std::array<const char*, 3> packFolders{"Import", "Organize", "Export"};
constexpr std::array<const char*, 3> packObjects{
    "material/onboarding/quenda/Quenda_Import.zip",
    "material/onboarding/quenda/Quenda_Organize.zip",
    "material/onboarding/quenda/Quenda_Export.zip",
};

std::string freshUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

// For cleanup whose failure changes nothing for the caller. A path that does not exist is no
// error.
void removeQuietly(const std::filesystem::path& path)
{
    std::error_code error;
    std::filesystem::remove_all(path, error);
}

// Copies each demo audio resource that is not yet in the folder; an existing file is never
// replaced.
void installDemoAudio(const std::filesystem::path& folder,
                      const std::vector<std::optional<std::filesystem::path>>& resources)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (const auto& resource : resources) {
        if (!resource) {
            continue;
        }
        const auto target = folder / resource->filename();
        // symlink_status() does not follow links, so even a dangling link counts as existing and
        // is left alone.
        if (std::filesystem::exists(std::filesystem::symlink_status(target, error))) {
            continue;
        }
        std::filesystem::copy_file(*resource, target, std::filesystem::copy_options::skip_existing, error);
    }
}

// What a pack's archive is called between its download and its expansion.
std::string archiveName(std::size_t position)
{
    return "pack-" + std::to_string(position) + ".zip";
}

// Must accept exactly what archiveName() makes. The size test demands at least one digit:
// "pack-.zip" has 9 characters and is refused, "pack-0.zip" has 10 and passes. A file such as
// "pack-demo.zip" is not ours to delete.
bool isArchiveName(const std::string& name)
{
    constexpr std::string_view prefix = "pack-";
    constexpr std::string_view suffix = ".zip";
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix)) {
        return false;
    }
    const std::string_view digits =
        std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Hidden folders and archives of a preparation that never ended (the program quit or crashed
// during it).
void removeLeftovers(const std::filesystem::path& root)
{
    // Paths are collected first and removed afterwards, because deleting entries during the
    // iteration makes it unspecified what the iterator still visits. A root that does not exist
    // yet sets the error and ends the loop at once. The prefixes must match the names made in
    // placePack() and placeExpansion(), and this has to run before the current run creates any of
    // them.
    std::error_code error;
    std::vector<std::filesystem::path> stale;
    for (std::filesystem::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with(".unpacking-") || name.starts_with(".replaced-") || name.starts_with(".download-")
            || isArchiveName(name)) {
            stale.push_back(it->path());
        }
    }
    for (const auto& path : stale) {
        removeQuietly(path);
    }
}

// Puts the expansion in place of the destination: the old content moves aside first and comes
// back when the move in fails, so a failed placement never loses what was there.
bool placeExpansion(const std::filesystem::path& root, const std::filesystem::path& expansion,
                    const std::filesystem::path& destination)
{
    std::error_code error;
    const bool hadOld = std::filesystem::exists(std::filesystem::symlink_status(destination, error));
    // The aside path sits in the same root, so the move is a plain rename rather than a copy. The
    // old folder has to go first, since a rename onto a directory with content fails.
    const auto aside = root / (".replaced-" + destination.filename().string() + "-" + freshUUID());
    if (hadOld) {
        std::filesystem::rename(destination, aside, error);
        if (error) {
            return false;
        }
    }
    std::filesystem::rename(expansion, destination, error);
    if (error) {
        if (hadOld) {
            std::error_code back;
            std::filesystem::rename(aside, destination, back);
        }
        return false;
    }
    if (hadOld) {
        removeQuietly(aside);
    }
    return true;
}

} // namespace

bool DemoMaterials::State::operator==(const State& other) const
{
    if (kind != other.kind) {
        return false;
    }
    switch (kind) {
    case Kind::downloading:
        return progress == other.progress;
    case Kind::ready:
        return fallback == other.fallback;
    case Kind::failed:
        return message == other.message;
    default:
        return true;
    }
}

DemoMaterials::State DemoMaterials::State::of(Kind kind)
{
    State state;
    state.kind = kind;
    return state;
}

DemoMaterials::State DemoMaterials::State::downloadingAt(double progress)
{
    State state;
    state.kind = Kind::downloading;
    state.progress = progress;
    return state;
}

DemoMaterials::State DemoMaterials::State::readyWith(bool fallback)
{
    State state;
    state.kind = Kind::ready;
    state.fallback = fallback;
    return state;
}

DemoMaterials::DemoMaterials(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , worker_(std::make_unique<sk::Actor>("demo materials", sk::Actor::Priority::low))
{
}

DemoMaterials::~DemoMaterials()
{
    downloadTask_.cancel();
}

std::filesystem::path DemoMaterials::defaultFolder()
{
    const std::filesystem::path data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString();
    // On Linux this is normally ~/.local/share/Quenda2/DemoMaterials/v2.
    return data / "Quenda2" / "DemoMaterials" / "v2";
}

// An empty base gives three empty entries, which prepare() treats as nothing to download.
std::array<std::optional<QUrl>, 3> DemoMaterials::packURLs(const QString& storageBase)
{
    std::array<std::optional<QUrl>, 3> urls;
    if (storageBase.isEmpty()) {
        return urls;
    }
    QString base = storageBase;
    // A base with or without its final slash gives the same URLs.
    if (!base.endsWith(QLatin1Char('/'))) {
        base += QLatin1Char('/');
    }
    for (std::size_t i = 0; i < urls.size(); ++i) {
        const QUrl url(base + QLatin1String(packObjects[i]), QUrl::StrictMode);
        // Strict parsing alone would accept a relative address, so a scheme and a host are
        // required too; an entry that fails stays empty and its pack is skipped.
        if (url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty()) {
            urls[i] = url;
        }
    }
    return urls;
}

// The new state is stored before the signal, so a handler that reads it sees the current one. The
// signal is sent even when the state is equal to the last.
void DemoMaterials::setState(State state)
{
    state_ = std::move(state);
    emit stateChanged();
}

void DemoMaterials::prepareIfNeeded()
{
    using Kind = State::Kind;
    // A run in progress is not doubled and a finished one is not repeated, also when it ended in
    // the fallback.
    if (state_.kind == Kind::downloading || state_.kind == Kind::unpacking || state_.kind == Kind::ready) {
        return;
    }
    // Set before the task starts, so a handler of stateChanged that calls back in here meets the
    // guard above.
    setState(State::downloadingAt(0.0));
    QPointer<DemoMaterials> self(this);
    downloadTask_ = sk::TaskHandle<void>::start(this, [self](std::stop_token stop) -> QCoro::Task<void> {
        if (self) {
            co_await self->prepare(stop);
        }
    });
}

QCoro::Task<void> DemoMaterials::reloadInventory()
{
    // The materials can go while the worker reads the folder (the application quits, a test
    // world ends): the inventory is then written into nothing.
    QPointer<DemoMaterials> self(this);
    // The worker gets its own copy of the path and never reads this object, which may be gone by
    // then.
    const std::filesystem::path root = services_.folder;
    auto build = [root] { return buildInventory(root); };
    Inventory fresh = co_await worker_->run(std::move(build));
    if (self) {
        self->inventory_ = std::move(fresh);
    }
}

// Installs the audio, reads the inventory, and goes to the network only when something is missing;
// the packs then come one after another. self is tested before anything else after a wait, since
// this may be dangling by then.
QCoro::Task<void> DemoMaterials::prepare(std::stop_token stop)
{
    QPointer<DemoMaterials> self(this);
    const std::filesystem::path root = services_.folder;
    std::vector<std::optional<std::filesystem::path>> audio;
    // The callback is asked here rather than in the worker's job. Names without a resource stay as
    // empty entries, which installDemoAudio() skips.
    for (const std::string& name : demoAudioNames()) {
        audio.push_back(services_.demoAudio ? services_.demoAudio(name) : std::nullopt);
    }
    // Named, not a temporary of the co_await: GCC 12 destroys such a temporary twice.
    auto install = [root, audio] {
        removeLeftovers(root);
        installDemoAudio(root / "Audio", audio);
    };
    co_await worker_->run(std::move(install));
    if (!self || stop.stop_requested()) {
        co_return;
    }
    co_await reloadInventory();
    if (!self || stop.stop_requested()) {
        co_return;
    }
    // All four parts are needed to end here. With the three sessions present but no import audio,
    // the run goes on to the loop below, where packs already in place are counted and not
    // downloaded again.
    if (!inventory_.importAudio.empty() && inventory_.importSession && inventory_.organizeSession
        && inventory_.exportSession) {
        setState(State::readyWith(false));
        downloadTask_ = {};
        co_return;
    }
    // The pack's own index travels with its URL because gaps shift the positions. If only the
    // third URL exists, n is 0 but the index is 2, so the pack still lands in "Export".
    std::vector<std::pair<std::size_t, QUrl>> downloads;
    for (std::size_t i = 0; i < services_.packURLs.size(); ++i) {
        if (services_.packURLs[i]) {
            downloads.emplace_back(i, *services_.packURLs[i]);
        }
    }
    if (downloads.empty()) {
        setState(State::readyWith(true));
        downloadTask_ = {};
        co_return;
    }
    const double count = static_cast<double>(downloads.size());
    int obtained = 0;
    for (std::size_t n = 0; n < downloads.size(); ++n) {
        const std::filesystem::path destination = root / packFolders[downloads[n].first];
        auto look = [destination] { return containsSession(destination); };
        const bool present = co_await worker_->run(std::move(look));
        if (!self || stop.stop_requested()) {
            co_return;
        }
        if (present) {
            ++obtained;
            continue;
        }
        const bool placed = co_await placePack(n, downloads[n].second, destination, stop);
        if (!self || stop.stop_requested()) {
            co_return;
        }
        if (placed) {
            ++obtained;
            // Also leads the state back from unpacking to downloading. With three packs the values
            // are about 0.33, 0.67 and 0.99; the cap keeps the last one below 1 until the
            // inventory has been read.
            setState(State::downloadingAt(std::min(static_cast<double>(n + 1) * (1.0 / count), 0.99)));
        }
    }
    // One pack is enough, since itemURL() falls back to another session. The inventory was read
    // before the downloads, so it has to be read again before ready is announced.
    if (obtained > 0) {
        co_await reloadInventory();
        if (!self) {
            co_return;
        }
        setState(State::readyWith(false));
    } else {
        setState(State::readyWith(true));
    }
    downloadTask_ = {};
}

// Gives false for a pack that could not be had, and the caller goes on to the next. position only
// makes the temporary names distinct; the destination decides where the pack goes. The parameters
// are taken by value because the coroutine uses them after it has been suspended.
QCoro::Task<bool> DemoMaterials::placePack(std::size_t position, QUrl address,
                                           std::filesystem::path destination, std::stop_token stop)
{
    QPointer<DemoMaterials> self(this);
    const std::filesystem::path root = services_.folder;
    std::error_code error;
    std::filesystem::create_directories(root, error);
    if (error || !services_.fetcher) {
        co_return false;
    }
    const std::string uuid = freshUUID();
    const auto archive = root / archiveName(position);
    const auto expansion = root / (".unpacking-" + std::to_string(position) + "-" + uuid);
    const auto download = root / (".download-" + std::to_string(position) + "-" + uuid);

    const DemoPackDownload fetched = co_await services_.fetcher->fetch(address, download, stop);
    // Whatever the download left on disk is cleared by removeLeftovers() in a later run.
    if (!self) {
        co_return false;
    }
    // A complete transfer can still be an error page, so the status must be 200 as well.
    if (!fetched.complete || fetched.status != 200) {
        removeQuietly(download);
        co_return false;
    }
    // The archive's name has no unique part, so one from an earlier attempt may be in the way. The
    // rename overwrites this call's error, and only its result counts.
    std::filesystem::remove(archive, error);
    std::filesystem::rename(download, archive, error);
    if (error) {
        removeQuietly(download);
        co_return false;
    }
    setState(State::of(State::Kind::unpacking));
    const DemoPackLimits limits = services_.limits;
    // The archive goes whatever the expansion gives: a refused one is never tried again, and a
    // later run downloads the pack afresh.
    auto expand = [root, archive, expansion, destination, limits] {
        bool placed = false;
        std::error_code error;
        if (std::filesystem::create_directories(expansion, error); !error) {
            try {
                expandDemoPack(archive, expansion, limits);
                // The session is looked for before the placement, so an archive that expands well
                // but holds none never displaces the existing folder.
                placed = containsSession(expansion) && placeExpansion(root, expansion, destination);
            } catch (const DemoPackError&) {
                placed = false;
            }
        }
        // After a successful placement the expansion has been renamed to the destination, and
        // nothing is left under this name.
        if (!placed) {
            removeQuietly(expansion);
        }
        removeQuietly(archive);
        return placed;
    };
    const bool placed = co_await worker_->run(std::move(expand));
    co_return placed;
}

// Prefers the session that fits the block and otherwise takes the next one in the order. For
// "organize" with only the import and export sessions present, the result is the export session.
// Block names not listed here start with import; the result is empty only when there is no session
// at all.
std::optional<std::filesystem::path> DemoMaterials::itemURL(const std::string& blockID) const
{
    const Inventory& i = inventory_;
    std::array<const std::optional<std::filesystem::path>*, 3> order{&i.importSession, &i.organizeSession,
                                                                     &i.exportSession};
    if (blockID == "export" || blockID == "export-settings") {
        order = {&i.exportSession, &i.organizeSession, &i.importSession};
    } else if (blockID == "organize") {
        order = {&i.organizeSession, &i.exportSession, &i.importSession};
    }
    for (const auto* session : order) {
        if (*session) {
            return **session;
        }
    }
    return std::nullopt;
}

void DemoMaterials::openItem(const std::string& blockID) const
{
    const auto session = itemURL(blockID);
    if (!session || !services_.openSession) {
        return;
    }
    std::error_code error;
    // A downloaded archive names what it likes ".ptx": only a plain file of ours goes to Pro Tools.
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(*session, error))) {
        return;
    }
    std::string extension = session->extension().string();
    // The cast to unsigned char matters, as tolower() is undefined for negative values. ".PTX"
    // passes as well.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension != ".ptx") {
        return;
    }
    // Both paths are resolved before they are compared, so a linked folder on the way to the
    // session, or to the root itself, does not distort the result.
    const auto resolved = std::filesystem::weakly_canonical(*session, error);
    const auto root = std::filesystem::weakly_canonical(services_.folder, error);
    if (error) {
        return;
    }
    const auto relative = resolved.lexically_relative(root);
    // A session in the Import folder gives a path starting with "Import" and passes. One that
    // resolves to a place outside the root starts with ".." and is not opened.
    if (relative.empty() || *relative.begin() == "..") {
        return;
    }
    // Hands over the resolved path, the one compared with the root, and not the stored one.
    services_.openSession(resolved);
}

} // namespace quenda::onboarding
