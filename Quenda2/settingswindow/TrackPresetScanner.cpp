#include <Quenda2/settingswindow/TrackPresetScanner.h>

#include <SystemKit/concurrency/Actor.h>

#include <QPointer>

namespace quenda::settingswindow {

TrackPresetScanner::TrackPresetScanner(QObject* parent)
    : QObject(parent), worker_(std::make_unique<sk::Actor>("track presets scan", sk::Actor::Priority::normal,
                                                             sk::Actor::Pacing::workInProgress))
{
}

TrackPresetScanner::~TrackPresetScanner() { running_.cancel(); }

void TrackPresetScanner::scan(const Key& key)
{
    if (key_ == key) {
        return;
    }
    key_ = key;
    running_.cancel();
    if (!key.isWanted) {
        running_ = {};
        presets_.clear();
        emit presetsChanged();
        return;
    }
    const sk::FileURL folder = ProToolsTrackPreset::catalogue(key.folderPath);
    QPointer<TrackPresetScanner> self(this);
    sk::Actor* worker = worker_.get();
    running_ = sk::TaskHandle<void>::start(this, [self, worker, folder](std::stop_token stop) -> QCoro::Task<void> {
        if (!self || stop.stop_requested()) {
            co_return;
        }
        // The job is a named local: a lambda made inside the awaited expression is destroyed too early.
        auto walk = [folder, stop] { return ProToolsTrackPreset::scanFolder(folder, stop); };
        std::vector<ProToolsTrackPreset> found = co_await worker->run(std::move(walk));
        // A newer key stopped this walk: its result, whole or not, is not the one to show.
        if (!self || stop.stop_requested()) {
            co_return;
        }
        self->presets_ = std::move(found);
        emit self->presetsChanged();
    });
}

} // namespace quenda::settingswindow
