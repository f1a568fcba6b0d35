/*
 * Turns files that were dropped or chosen into editor tracks, as a chain of coroutines with two
 * entry points that both end in loadAudio. Disk work is moved off the caller's thread: a walker
 * expands folders, probes the audio and returns one collection, and a second job names and orders
 * the takes. Between those two jobs come the stereo rules and the batch recognition, whose results
 * are then read back file by file. The stop token is asked after each stage up to recognition, and
 * the engine is watched through a guarded pointer because it may be gone after a wait. What the
 * user should read, meaning left-out files and limit notes, travels in the outcome beside the
 * track count.
 */
#include <Quenda2/home/ImportFilesRowLoad.h>

#include <Quenda2/container/AppContainer.h>
#include <Quenda2/platform/AppLog.h>
#include <Quenda2/recognition/AudioFileDiscovery.h>
#include <Quenda2/recognition/RecognitionManager.h>
#include <Quenda2/settings/RecognizedCategory.h>
#include <Quenda2/recognition/StereoContentService.h>
#include <Quenda2/recognition/TrackNamingService.h>
#include <Quenda2/settings/SettingsManager.h>

#include <vEditorEngine/document/MultiTrackEngine.h>

#include <SystemKit/audio/AudioFile.h>
#include <SystemKit/concurrency/ThreadedJobs.h>
#include <SystemKit/text/FileNameOrder.h>
#include <SystemKit/time/Sleeper.h>

#include <QPointer>
#include <QUuid>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <utility>

namespace quenda {
namespace {

namespace fs = std::filesystem;
using sk::log::pub;

constexpr auto dropSettleWait = std::chrono::milliseconds(400);

// Folders the file browser shows as one item: their contents are not the user's files.
constexpr std::array<std::string_view, 7> dropPackageExtensions = {".app",       ".bundle", ".framework", ".plugin",
                                                                   ".aaxplugin", ".vst3",   ".component"};

// Compares the end of the name without regard to case, so "Synth.VST3" matches ".vst3". The walk
// asks this only for folders it finds on the way down; a package the user chose directly is still
// walked.
bool dropIsPackage(const fs::path& path)
{
    const std::string name = path.filename().native();
    return std::any_of(dropPackageExtensions.begin(), dropPackageExtensions.end(), [&](std::string_view suffix) {
        // Without this check a name shorter than the suffix would put the start of the comparison
        // before the string's first character.
        if (name.size() < suffix.size()) {
            return false;
        }
        return std::equal(
            suffix.begin(), suffix.end(), name.end() - static_cast<std::ptrdiff_t>(suffix.size()), [](char a, char b) {
                // tolower is undefined for negative values other than EOF, and bytes of a UTF-8
                // name can be negative as plain char, hence the casts.
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            });
    });
}

bool dropIsHidden(const fs::path& path)
{
    const std::string name = path.filename().native();
    return !name.empty() && name.front() == '.';
}

bool dropNameLess(const fs::path& a, const fs::path& b)
{
    return sk::text::localizedStandardLess(a.native(), b.native());
}

// Why an audio file cannot become a track, or none when it can: whether it opens and gives a first
// frame.
std::optional<ImportFilesRowLoad::LeftOutFile::Reason> dropUnusableAudio(const fs::path& file)
{
    using Reason = ImportFilesRowLoad::LeftOutFile::Reason;
    // The order of the handlers matters: filesystem errors carry a code that can be sorted into
    // permission, missing or another opening failure, while whatever else is thrown falls through
    // to unreadable. Nothing escapes, so one bad file cannot end the walk.
    try {
        sk::audio::AudioFileReader reader(file);
        // A header with no audio after it opens: only a frame read tells it apart, whatever the
        // header claims.
        sk::audio::AudioBuffer first(reader.channelCount(), 1);
        if (reader.read(first, 1) == 0) {
            return Reason::noAudio;
        }
    } catch (const fs::filesystem_error& error) {
        if (error.code() == std::errc::permission_denied) {
            return Reason::noPermission;
        }
        if (error.code() == std::errc::no_such_file_or_directory) {
            return Reason::missing;
        }
        return Reason::cannotOpen;
    } catch (...) {
        return Reason::unreadable;
    }
    return std::nullopt;
}

// How the user knows a file the walk found below a chosen folder: its path from that folder on.
std::string dropFoundName(const fs::path& root, const fs::path& entry)
{
    // For a root "/a/Session/" and an entry "/a/Session/Drums/Kick.wav", the base becomes
    // "/a/Session", the relative part "Drums/Kick.wav" and the result "Session/Drums/Kick.wav".
    // The work is purely on the text of the paths; the disk is not asked.
    fs::path base = root.lexically_normal();
    if (!base.has_filename()) {
        base = base.parent_path(); // "Session/" names the same folder as "Session"
    }
    return (base.filename() / entry.lexically_normal().lexically_relative(base)).string();
}

// The walk itself, on a worker thread: each folder's entries in the file browser's order, depth
// first, never through a link to a folder, until `limit` usable audio files are found,
// `entryLimit` entries were looked at, or `stop` comes.
class DropWalk {
public:
    using LeftOutFile = ImportFilesRowLoad::LeftOutFile;

    DropWalk(std::size_t limit, std::size_t entryLimit, const std::stop_token& stop)
        : limit_(limit), entryLimit_(entryLimit), stop_(stop)
    {
    }

    // Serves for one call only: the collection is moved out at the end, while the seen paths and
    // the look count stay behind. A stop or a reached limit still goes through the sort and
    // returns what was gathered, with the flags telling why it ended.
    ImportFilesRowLoad::Collection collect(const std::vector<sk::FileURL>& chosen)
    {
        for (const sk::FileURL& url : chosen) {
            if (stop_.stop_requested()) {
                collection_.cancelled = true;
                break;
            }
            // The look comes first, so a chosen item counts towards the entry limit like a found
            // one, and an item past the limit is not examined on disk.
            if (!look() || !takeChosen(url)) {
                break;
            }
        }
        sortCollection();
        return std::move(collection_);
    }

private:
    // False once the walk has looked at as many entries as it may.
    bool look()
    {
        // With an entry limit of 3, three looks succeed and the fourth sets both flags. A
        // selection of exactly three entries therefore ends without being marked as capped.
        if (looked_ >= entryLimit_) {
            collection_.entriesCapped = true;
            collection_.truncated = true;
            return false;
        }
        ++looked_;
        return true;
    }

    // False once the collection is full. A file met twice is taken (or left out) once; an audio
    // file that gives no audio is left out without taking a place.
    bool add(const fs::path& path, const std::string& shownName)
    {
        // With a limit of 2, two usable files fill the collection without setting the flag; it is
        // the next call that sets it and ends the walk.
        if (collection_.files.size() >= limit_) {
            collection_.truncated = true;
            return false;
        }
        // The path is remembered before the file is opened, so a repeated path is neither probed
        // nor listed a second time. Only the text is normalised: "/a/./b.wav" equals "/a/b.wav",
        // but a link and its target count as two files.
        if (!seen_.insert(path.lexically_normal().native()).second) {
            return true;
        }
        if (const auto reason = dropUnusableAudio(path)) {
            collection_.leftOut.push_back({shownName, *reason});
        } else {
            collection_.files.emplace_back(path);
        }
        return true;
    }

    void leaveOut(const fs::path& path, LeftOutFile::Reason reason)
    {
        // Shares the seen paths with add, so an item chosen twice appears once in the list.
        if (seen_.insert(path.lexically_normal().native()).second) {
            collection_.leftOut.push_back({path.filename().string(), reason});
        }
    }

    // One chosen item: a folder walked, a file taken or left out with its reason; false once full
    // or stopped.
    bool takeChosen(const sk::FileURL& url)
    {
        std::error_code error;
        // This status follows links, which is why a chosen link to a folder gets walked. The
        // overload with an error code keeps a failed query from throwing out of the worker's job.
        const fs::file_status status = fs::status(url.path(), error);
        if (fs::is_directory(status)) {
            return walk(url.path());
        }
        if (!fs::exists(status)) {
            leaveOut(url.path(), LeftOutFile::Reason::missing);
            return true;
        }
        // The type is checked before add, so an item that is not audio is never opened.
        if (!isAudioFile(url)) {
            leaveOut(url.path(), LeftOutFile::Reason::notAudio);
            return true;
        }
        return add(url.path(), url.path().filename().string());
    }

    // Hidden entries are dropped here, before the walk counts them, so they use up no looks. A
    // folder that cannot be read gives an empty list, and an error partway keeps the entries read
    // so far; neither stops the walk. Siblings share the same parent path, so comparing whole
    // paths orders them by name.
    static std::vector<fs::path> sortedEntries(const fs::path& folder)
    {
        std::vector<fs::path> entries;
        std::error_code error;
        fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
        for (; !error && it != fs::directory_iterator(); it.increment(error)) {
            if (!dropIsHidden(it->path())) {
                entries.push_back(it->path());
            }
        }
        std::sort(entries.begin(), entries.end(), dropNameLess);
        return entries;
    }

    // Walks one chosen folder (a link the user chose is the folder they meant); false once full
    // or stopped.
    bool walk(const fs::path& root)
    {
        // One level of the descent: a folder's sorted entries and the index of the next one to
        // handle. An explicit stack of these replaces recursion, so deep nesting does not use up
        // the thread's call stack.
        struct Open {
            std::vector<fs::path> entries;
            std::size_t next = 0;
        };
        std::vector<Open> open;
        open.push_back({sortedEntries(root)});
        while (!open.empty()) {
            // Asked before each step, so a stop takes effect after at most one more entry has been
            // handled, which may include opening one audio file or listing one folder.
            if (stop_.stop_requested()) {
                collection_.cancelled = true;
                return false;
            }
            Open& current = open.back();
            if (current.next >= current.entries.size()) {
                open.pop_back();
                continue;
            }
            // A copy, not a reference: pushing a subfolder below may reallocate the stack, which
            // would leave both `current` and anything referring into it dangling.
            const fs::path entry = current.entries[current.next++];
            if (!look()) {
                return false;
            }
            std::error_code error;
            // Looks at the entry itself without following a link, so a link to a folder is not
            // taken for a folder on the next test. An entry whose status cannot be read is passed
            // over, though it has already used one look.
            const fs::file_status own = fs::symlink_status(entry, error);
            if (error) {
                continue;
            }
            if (fs::is_directory(own)) {
                if (!dropIsPackage(entry)) {
                    // The subfolder goes on top of the stack, so its contents come before the
                    // remaining siblings: with "A" holding "1.wav" next to "b.wav", the walk meets
                    // "A/1.wav" first.
                    open.push_back({sortedEntries(entry)});
                }
                continue;
            }
            // Only links to folders are dropped here. A link to a file goes on to the audio check
            // and is taken under the link's own path.
            if (fs::is_symlink(own) && fs::is_directory(entry, error)) {
                continue; // a link to a folder is never walked: it could loop or lead outside
            }
            // A folder's files that are no audio by their type are its other contents, not files
            // the user meant to bring in: they are passed over without a word.
            if (isAudioFile(entry) && !add(entry, dropFoundName(root, entry))) {
                return false;
            }
        }
        return true;
    }

    // Sorts across all chosen items, by whole path for the files and by shown name for those left
    // out. The limit has already been applied in the order of the walk: with a limit of 1 and
    // "b.wav" chosen before "a.wav", it is "b.wav" that was kept.
    void sortCollection()
    {
        std::stable_sort(collection_.files.begin(), collection_.files.end(),
                         [](const sk::FileURL& a, const sk::FileURL& b) {
                             return sk::text::localizedStandardLess(a.native(), b.native());
                         });
        std::stable_sort(collection_.leftOut.begin(), collection_.leftOut.end(),
                         [](const LeftOutFile& a, const LeftOutFile& b) {
                             return sk::text::localizedStandardLess(a.name, b.name);
                         });
    }

    const std::size_t limit_;
    const std::size_t entryLimit_;
    // Held by reference, so the token must live as long as the walker.
    const std::stop_token& stop_;
    ImportFilesRowLoad::Collection collection_;
    // Normalised paths of files taken or left out; folders are not entered.
    std::unordered_set<std::string> seen_;
    std::size_t looked_ = 0;
};

ImportFilesRowLoad::Collection dropCollect(const std::vector<sk::FileURL>& chosen, std::size_t limit,
                                           std::size_t entryLimit, const std::stop_token& stop)
{
    return DropWalk(limit, entryLimit, stop).collect(chosen);
}

const char* dropReasonName(ImportFilesRowLoad::LeftOutFile::Reason reason)
{
    using Reason = ImportFilesRowLoad::LeftOutFile::Reason;
    // There is no default case, so a compiler that warns about unhandled enumerators can point at
    // a newly added reason. The return after the switch covers values outside the enum.
    switch (reason) {
    case Reason::notAudio:
        return "not audio";
    case Reason::missing:
        return "missing";
    case Reason::noPermission:
        return "no permission";
    case Reason::cannotOpen:
        return "cannot open";
    case Reason::unreadable:
        return "unreadable";
    case Reason::noAudio:
        return "no frames";
    }
    return "unusable";
}

// One line for the log: how many were left out, the first few named.
std::string dropLeftOutLine(const std::vector<ImportFilesRowLoad::LeftOutFile>& leftOut)
{
    constexpr std::size_t named = 10;
    std::string line = "ImportFilesRow: left out " + std::to_string(leftOut.size()) + " file(s):";
    for (std::size_t i = 0; i < leftOut.size() && i < named; ++i) {
        line += (i == 0 ? " '" : ", '") + leftOut[i].name + "' (" + dropReasonName(leftOut[i].reason) + ")";
    }
    // With 12 files left out, the line names ten and ends in " and 2 more"; with exactly ten,
    // nothing is appended.
    if (leftOut.size() > named) {
        line += " and " + std::to_string(leftOut.size() - named) + " more";
    }
    return line;
}

// A load's take on its way to a track: its file, track name, category and the instrument words
// its recognition found (the lane order reads them).
struct DropItem {
    sk::FileURL file;
    // Empty until dropNamedAndOrdered fills it in.
    std::string name;
    ve::TrackCategory category;
    std::vector<std::string> instruments;
};

// The items named as the naming settings say and in the import categories' order. Reads only
// what it is given and the naming service, so it may run on any thread.
std::vector<DropItem> dropNamedAndOrdered(const TrackNamingService& naming, const ImportDefaults& defaults,
                                          std::vector<DropItem> items, const std::vector<std::string>& fileNames,
                                          const std::vector<std::optional<std::string>>& hints)
{
    // Names come back by position, so `fileNames` and `hints` must run parallel to `items`. Naming
    // has to come before the ordering below, which moves items away from those positions.
    const std::vector<std::string> names =
        naming.trackNames(fileNames, defaults.naming.rename, defaults.naming.namingStyle, hints);
    // Bounded by both lists: if fewer names came back than there are items, the remaining items
    // would keep their empty names.
    for (std::size_t i = 0; i < items.size() && i < names.size(); ++i) {
        items[i].name = names[i];
    }
    return ImportCategoryDefault::orderedByCategory(
        std::move(items), [](const DropItem& item) { return item.category.name; },
        [](const DropItem& item) { return item.instruments; }, defaults.categories);
}

// Holds its answer from the start, so its coroutine completes without waiting. The URL is copied
// out rather than moved, and the provider can be asked again.
class ImmediateDroppedItem final : public DroppedItemProvider {
public:
    explicit ImmediateDroppedItem(QUrl url) : url_(std::move(url)) {}
    QCoro::Task<Item> loadFileURLItem() override { co_return Item(url_); }

private:
    QUrl url_;
};

} // namespace

std::shared_ptr<DroppedItemProvider> DroppedItemProvider::ofURL(QUrl url)
{
    return std::make_shared<ImmediateDroppedItem>(std::move(url));
}

// Filled by position, so the values must follow the order of the struct's fields. The two limits
// are not given and keep their defaults.
ImportFilesRowLoad::Services ImportFilesRowLoad::Services::from(const AppContainer& container,
                                                                ve::MultiTrackEngine& engine)
{
    return Services{engine,
                    container.recognitionManager(),
                    container.settingsManager(),
                    container.stereoContentService(),
                    container.trackNamingService(),
                    container.sleeper()};
}

std::string ImportFilesRowLoad::limitNote(std::size_t taken)
{
    return "Took the first " + std::to_string(taken) + " audio files; the selection holds more.";
}

// For 50000 items looked at, no file taken gives "Found no audio files among the first 50000
// items; ...", one gives "Took the 1 audio file among ..." and more give the plural.
std::string ImportFilesRowLoad::entryLimitNote(std::size_t looked, std::size_t taken)
{
    const std::string among = " among the first " + std::to_string(looked) + " items; the selection holds more.";
    if (taken == 0) {
        return "Found no audio files" + among;
    }
    return "Took the " + std::to_string(taken) + (taken == 1 ? " audio file" : " audio files") + among;
}

QCoro::Task<ImportFilesRowLoad::Collection>
ImportFilesRowLoad::collectAudioFilesBounded(std::vector<sk::FileURL> chosen, std::size_t limit, std::stop_token stop,
                                             std::size_t entryLimit)
{
    std::vector<std::function<Collection()>> jobs;
    // The job owns copies of what it uses, so the worker does not reach into the coroutine's
    // frame. The copied token still shares its stop state with the source, which is how a
    // cancellation reaches the running walk.
    jobs.emplace_back([chosen = std::move(chosen), limit, entryLimit, stop] {
        return dropCollect(chosen, limit, entryLimit, stop);
    });
    std::vector<Collection> done = co_await sk::runOnThreads(std::move(jobs), 1, "Drop collection");
    // One job was handed in, so the first result is the whole answer.
    co_return std::move(done.front());
}

QCoro::Task<ImportFilesRowLoad::Outcome>
ImportFilesRowLoad::loadChosenFiles(Services services, std::vector<sk::FileURL> urls, std::stop_token stop)
{
    co_await services.sleeper.sleep(dropSettleWait, stop);
    // A stop during the wait ends here with an empty outcome, before the disk is touched.
    if (stop.stop_requested()) {
        co_return Outcome{};
    }
    co_return co_await loadAudio(services, std::move(urls), stop);
}

QCoro::Task<ImportFilesRowLoad::Outcome>
ImportFilesRowLoad::loadDroppedItems(Services services, std::vector<std::shared_ptr<DroppedItemProvider>> providers,
                                     std::stop_token stop)
{
    co_await services.sleeper.sleep(dropSettleWait, stop);
    std::vector<sk::FileURL> resolved;
    // Providers are asked one after another, so the URLs keep the order of the drop. One that
    // yields no URL simply adds nothing.
    for (const std::shared_ptr<DroppedItemProvider>& provider : providers) {
        if (auto url = co_await loadFileURL(provider)) {
            resolved.push_back(std::move(*url));
        }
    }
    // Asked after the loop, when the number of resolved items is known for the log line.
    if (stop.stop_requested()) {
        AppLog::audio().notice("ImportFilesRow: drop cancelled while resolving file URLs (",
                               pub(static_cast<std::int64_t>(resolved.size())), " of ",
                               pub(static_cast<std::int64_t>(providers.size())), " resolved) \u2014 abandoning load");
        co_return Outcome{};
    }
    co_return co_await loadAudio(services, std::move(resolved), stop);
}

QCoro::Task<std::optional<sk::FileURL>> ImportFilesRowLoad::loadFileURL(std::shared_ptr<DroppedItemProvider> provider)
{
    if (!provider) {
        co_return std::nullopt;
    }
    DroppedItemProvider::Item item;
    try {
        item = co_await provider->loadFileURLItem();
    } catch (...) {
        co_return std::nullopt; // an item that cannot be read is skipped
    }
    // Stays empty when the provider answered with nothing; an empty URL is not valid, so that case
    // ends at the check below together with malformed URLs and those that are not local files.
    QUrl url;
    if (const auto* data = std::get_if<QByteArray>(&item)) {
        // The bytes are the encoded form of a URL: "My%20Take.wav" in them becomes "My Take.wav"
        // once toLocalFile gives the path.
        url = QUrl::fromEncoded(*data);
    } else if (const auto* given = std::get_if<QUrl>(&item)) {
        url = *given;
    }
    if (!url.isValid() || !url.isLocalFile()) {
        co_return std::nullopt;
    }
    co_return sk::FileURL(url.toLocalFile().toStdString());
}

QCoro::Task<ImportFilesRowLoad::Outcome> ImportFilesRowLoad::loadAudio(Services services, std::vector<sk::FileURL> urls,
                                                                       std::stop_token stop)
{
    const sk::log::Logger& log = AppLog::audio();
    Outcome outcome;
    if (urls.empty()) {
        log.notice("ImportFilesRow: drop resolved 0 usable files \u2014 editor stays empty");
        co_return outcome;
    }
    // Linux has no security-scoped resources: every URL is read as it is.

    const QPointer<ve::MultiTrackEngine> engine(&services.engine);
    // Counted before `urls` is moved into the walk; it is needed later to tell whether folders
    // were expanded.
    const std::size_t selected = urls.size();
    Collection collection =
        co_await collectAudioFilesBounded(std::move(urls), services.audioFileLimit, stop, services.entryLimit);
    // Both are asked because a stop may arrive after the walk has finished, in which case the
    // collection itself is not marked. The partial list is dropped and the outcome is empty.
    if (collection.cancelled || stop.stop_requested()) {
        log.notice("ImportFilesRow: load cancelled while gathering audio files (",
                   pub(static_cast<std::int64_t>(collection.files.size())), " found) \u2014 abandoning load");
        co_return outcome;
    }
    std::vector<sk::FileURL> audioFiles = std::move(collection.files);
    // Stored before the early returns below, so the page can name the left-out files even when no
    // track results.
    outcome.leftOut = std::move(collection.leftOut);
    if (!outcome.leftOut.empty()) {
        log.notice(pub(dropLeftOutLine(outcome.leftOut)));
    }
    if (audioFiles.empty()) {
        if (collection.entriesCapped) {
            outcome.limitNote = entryLimitNote(services.entryLimit, 0);
        }
        log.notice(
            "ImportFilesRow: selection held no audio files (empty or non-audio folder) \u2014 editor stays empty");
        co_return outcome;
    }
    // The entry cap is tested first because reaching it sets `truncated` as well; the other order
    // would give the wrong sentence for it.
    if (collection.entriesCapped) {
        outcome.limitNote = entryLimitNote(services.entryLimit, audioFiles.size());
        log.notice("ImportFilesRow: ", pub(*outcome.limitNote));
    } else if (collection.truncated) {
        outcome.limitNote = limitNote(audioFiles.size());
        log.notice("ImportFilesRow: ", pub(*outcome.limitNote));
    }
    if (audioFiles.size() != selected) {
        log.info("ImportFilesRow: expanded ", pub(static_cast<std::int64_t>(selected)), " selected item(s) into ",
                 pub(static_cast<std::int64_t>(audioFiles.size())), " audio file(s)");
    }

    // From here on `files`, the service's answer, is what gets recognised and placed, not
    // `audioFiles`.
    const std::vector<sk::FileURL> files = co_await services.stereoContentService.resolve(audioFiles);
    if (stop.stop_requested()) {
        log.notice("ImportFilesRow: load cancelled after stereo-content resolve (",
                   pub(static_cast<std::int64_t>(audioFiles.size())), " file(s)) \u2014 abandoning before recognition");
        co_return outcome;
    }
    // Must finish before the loop below, which reads each file's result back from the same
    // manager.
    co_await services.recognitionManager.classifyBatch(files);
    // The last point at which a stop abandons the load.
    if (stop.stop_requested()) {
        log.notice("ImportFilesRow: load cancelled after recognition (", pub(static_cast<std::int64_t>(files.size())),
                   " file(s)) \u2014 abandoning before tracks land");
        co_return outcome;
    }
    // The pointer turns null when the engine is destroyed, which may happen while this coroutine
    // is suspended, so it is tested before going on.
    if (!engine) {
        co_return outcome;
    }

    // From here on the tracks land even when the task is cancelled.
    const ImportDefaults defaults = services.settingsManager.importDefaults();
    // The three lists are filled together, one element per file, because the naming step matches
    // them by index.
    std::vector<DropItem> items;
    std::vector<std::string> fileNames;
    std::vector<std::optional<std::string>> hints;
    items.reserve(files.size());
    for (const sk::FileURL& file : files) {
        // May hold nothing for a file; the appearance is then worked out from the empty result and
        // the instrument list stays empty.
        const std::optional<AudioClassification> result = services.recognitionManager.classification(file);
        const RecognizedCategory::Appearance appearance =
            RecognizedCategory::appearance(result, defaults.categories, defaults.naming.colourStyle);
        // The mask removes the alpha byte and keeps red, green and blue: 0xFF3366CC becomes
        // 0x3366CC.
        items.push_back({file,
                         {},
                         {appearance.name, appearance.colorArgb & 0x00FFFFFFu},
                         result ? result->instruments : std::vector<std::string>{}});
        fileNames.push_back(file.path().filename().string());
        hints.push_back(RecognizedCategory::namingHint(appearance.name));
    }
    // Naming and ordering read every take at once: on a worker, so that a large drop does not
    // hold the page still while they run.
    std::vector<std::function<std::vector<DropItem>()>> arranging;
    // The naming service is captured by reference and must outlive the job; the lists are moved in
    // and the defaults copied. The lambda is mutable so that it can move `items` on, which makes
    // it good for a single run.
    arranging.emplace_back([&naming = services.trackNamingService, defaults, items = std::move(items),
                            fileNames = std::move(fileNames), hints = std::move(hints)]() mutable {
        return dropNamedAndOrdered(naming, defaults, std::move(items), fileNames, hints);
    });
    std::vector<std::vector<DropItem>> arranged = co_await sk::runOnThreads(std::move(arranging), 1, "Drop naming");
    // Refills the vector emptied by the move above, now named and in category order.
    items = std::move(arranged.front());
    // Tested again, since the wait for the worker was another chance for the engine to go away.
    if (!engine) {
        co_return outcome;
    }
    std::vector<ve::TrackPlacement> placements;
    placements.reserve(items.size());
    for (DropItem& item : items) {
        // Each take becomes one track with a single clip under a fresh id. The order of `items`
        // carries over to the placements.
        placements.push_back(
            ve::TrackPlacement{std::move(item.name),
                               std::move(item.category),
                               {ve::ClipPlacement{QUuid::createUuid(), item.file, 0, 0, std::nullopt, std::nullopt}}});
    }
    // Counted before the placements are moved into the call. It tells how many were asked for, not
    // how many the engine managed to load.
    outcome.tracksRequested = placements.size();
    co_await engine->loadAudioFiles(std::move(placements));
    co_return outcome;
}

} // namespace quenda
