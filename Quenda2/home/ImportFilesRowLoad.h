#pragma once

// The import drop zone's load: what it hands to the dashboard's load task once files were dropped
// on it or chosen in its dialog. It turns them into editor tracks: folders are expanded into their
// audio files (at most audioFileLimit of them), each file opened far enough to know it holds audio
// (those that do not are left out, each with its reason, for the page to name), the stereo-content
// rules applied, each file recognised, given a category, colour and track name, and the tracks
// appended to the editor in the order of the import categories. Main thread; stops at its
// cancellation points.

#include <SystemKit/files/FileURL.h>

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QUrl>

#include <cstddef>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <variant>
#include <vector>

namespace ve {
class MultiTrackEngine;
}

namespace sk {
class Sleeper;
}

namespace quenda {

class AppContainer;
class RecognitionManager;
class SettingsManaging;
class StereoContentService;
class TrackNamingService;

// One dropped item: asked for its file URL, it answers later with the data of its URL
// representation, a URL, or nothing (an error or another kind of item).
class DroppedItemProvider {
public:
    using Item = std::variant<std::monostate, QByteArray, QUrl>;
    virtual ~DroppedItemProvider() = default;
    virtual QCoro::Task<Item> loadFileURLItem() = 0;

    // A provider that answers at once with `url` (what a Qt Quick drop hands over).
    static std::shared_ptr<DroppedItemProvider> ofURL(QUrl url);
};

struct ImportFilesRowLoad {
    // How many audio files one load takes at most; the walk stops there.
    static constexpr std::size_t defaultAudioFileLimit = 2000;
    // How many entries (files and folders, audio or not) one load's walk looks at at most: each is
    // examined on disk, so a drop of a whole disk must end too.
    static constexpr std::size_t defaultEntryLimit = 50000;

    // The services must outlive the load.
    struct Services {
        ve::MultiTrackEngine& engine;
        RecognitionManager& recognitionManager;
        SettingsManaging& settingsManager;
        StereoContentService& stereoContentService;
        TrackNamingService& trackNamingService;
        sk::Sleeper& sleeper; // the short wait before a load starts
        std::size_t audioFileLimit = defaultAudioFileLimit;
        std::size_t entryLimit = defaultEntryLimit;

        static Services from(const AppContainer& container, ve::MultiTrackEngine& engine);
    };

    // A file the load did not turn into a track, and why.
    struct LeftOutFile {
        enum class Reason {
            notAudio,     // a chosen item that is no audio file (and no folder)
            missing,      // a chosen item that is not there
            noPermission, // audio by its type, but this user may not read it
            cannotOpen,   // audio by its type, but it could not be opened
            unreadable,   // opened, but no decoder reads audio in it
            noAudio,      // audio that holds no frames (a header alone)
        };
        // As the user knows it: a chosen file's name, or a found file's path from the chosen
        // folder on ("Drums/Kick.wav").
        std::string name;
        Reason reason = Reason::notAudio;
        bool operator==(const LeftOutFile&) const = default;
    };

    // What a load left for the user to read, beside the editor's tracks.
    struct Outcome {
        std::size_t tracksRequested = 0;      // placements handed to the engine
        std::optional<std::string> limitNote; // set when the selection held more audio files than were taken
        std::vector<LeftOutFile> leftOut{};   // in the file browser's order of their names
    };

    // Files chosen in the dialog: a short wait, then loadAudio unless cancelled.
    static QCoro::Task<Outcome> loadChosenFiles(Services services, std::vector<sk::FileURL> urls, std::stop_token stop);
    // A drop: a short wait, each item's file URL in turn, then loadAudio unless cancelled.
    static QCoro::Task<Outcome> loadDroppedItems(Services services,
                                                 std::vector<std::shared_ptr<DroppedItemProvider>> providers,
                                                 std::stop_token stop);
    // The provider's file URL, or none (an error, not a URL, not a file URL).
    static QCoro::Task<std::optional<sk::FileURL>> loadFileURL(std::shared_ptr<DroppedItemProvider> provider);
    // The load proper, shared by the two above.
    static QCoro::Task<Outcome> loadAudio(Services services, std::vector<sk::FileURL> urls, std::stop_token stop);

    // The audio files among `chosen` and below its folders, as collectAudioFiles gives them, but
    // taking at most `limit` (in path order of the walk), looking at no more than `entryLimit`
    // entries, and stopping when `stop` is requested. Links to folders are not followed. Each
    // audio file is opened and its first frame read: one that cannot be is not taken (and does not
    // count towards the limit) but listed in `leftOut`, as is a chosen item that is neither a
    // folder nor audio; a folder's other files are not listed. Runs on a worker thread; `truncated`
    // tells whether audio files were left out by the limit, `entriesCapped` that the walk stopped
    // at its entry limit.
    struct Collection {
        std::vector<sk::FileURL> files;
        std::vector<LeftOutFile> leftOut{};
        bool truncated = false;
        bool entriesCapped = false;
        bool cancelled = false;
    };
    static QCoro::Task<Collection> collectAudioFilesBounded(std::vector<sk::FileURL> chosen, std::size_t limit,
                                                            std::stop_token stop,
                                                            std::size_t entryLimit = defaultEntryLimit);
    // The sentence that says how many files a capped load took.
    static std::string limitNote(std::size_t taken);
    // The sentence that says a load's walk stopped at its entry limit, and what it took.
    static std::string entryLimitNote(std::size_t looked, std::size_t taken);
};

} // namespace quenda
