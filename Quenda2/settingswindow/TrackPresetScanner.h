#pragma once

// The Import & Organize pane's scan of the track-presets folder. The folder is walked on a worker
// thread so that a large tree (a home folder chosen by mistake) never holds up the window; a new
// key stops the walk of the old one, and only the result of the latest key is kept. Main thread.

#include <Quenda2/automation/tracks/ProToolsTrackPreset.h>

#include <SystemKit/concurrency/TaskHandle.h>

#include <QObject>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sk {
class Actor;
}

namespace quenda::settingswindow {

class TrackPresetScanner : public QObject {
    Q_OBJECT

public:
    // The scan's identity: the stored folder (none: the default) and whether the mode wants presets.
    struct Key {
        std::optional<std::string> folderPath;
        bool isWanted = false;

        bool operator==(const Key&) const = default;
    };

    explicit TrackPresetScanner(QObject* parent = nullptr);
    ~TrackPresetScanner() override;

    // Starts the scan of a new key (the same key again does nothing). A key that wants no
    // presets empties the list at once and touches no folder.
    void scan(const Key& key);
    // The list of the latest finished scan.
    const std::vector<ProToolsTrackPreset>& presets() const { return presets_; }
    bool isScanning() const { return !running_.isFinished(); }

signals:
    // Every finished scan of the latest key, also when its list is the same.
    void presetsChanged();

private:
    std::unique_ptr<sk::Actor> worker_;
    std::optional<Key> key_;
    sk::TaskHandle<void> running_;
    std::vector<ProToolsTrackPreset> presets_;
};

} // namespace quenda::settingswindow
