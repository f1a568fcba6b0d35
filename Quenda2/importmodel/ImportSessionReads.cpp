/*
 * Reads the timeline selection, the markers and the placement anchors from Pro Tools in the
 * background and hands them to the view model. A change of import type, session or track placement
 * can cancel the running read of its kind and start a coroutine, which registers, reads, and
 * checks for cancellation before it applies a result. The type reads and the anchor reads have
 * separate handles, so cancelling one leaves the other running. An anchor load that the model has
 * begun must end in a finish or an abandon for the same key.
 */
#include <Quenda2/importmodel/ImportSessionReads.h>

#include <Quenda2/platform/AppLog.h>
#include <SystemKit/logging/Logger.h>

#include <QPointer>

#include <filesystem>
#include <system_error>

namespace quenda {

ImportSessionReads::ImportSessionReads(ptk::PTSLClient& client, ProToolsImportSessionViewModel& model)
    : client_(client)
    , model_(model)
{
}

ImportSessionReads::~ImportSessionReads()
{
    cancelAll();
}

// Gives one session one key, however its path is written. Without a path the name serves as key;
// without a session there is none.
std::optional<std::string> ImportSessionReads::sessionKey(const std::optional<ptk::SessionInfo>& session)
{
    if (!session) {
        return std::nullopt;
    }
    if (!session->path) {
        return session->name;
    }
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(*session->path, error);
    // If the path cannot be resolved on disk, it is only tidied as text: "/a/../b" becomes "/b",
    // but links are not followed.
    return (error ? session->path->lexically_normal() : resolved).string();
}

void ImportSessionReads::importTypeChanged()
{
    // Cancelled for every type, including those that read nothing, so that a late answer for the
    // previous type is not applied.
    importTypeRead_.cancel();
    switch (model_.state().importType) {
    case ImportationType::selection:
        importTypeRead_ = sk::TaskHandle<void>::start(
            [this](std::stop_token stop) { return loadTimelineSelection(std::move(stop)); });
        break;
    case ImportationType::marker:
        // Markers already in the model are not read again.
        if (model_.state().markers.empty()) {
            importTypeRead_ =
                sk::TaskHandle<void>::start([this](std::stop_token stop) { return loadMarkers(std::move(stop)); });
        }
        break;
    case ImportationType::sessionStart:
    case ImportationType::spot:
        break;
    }
}

void ImportSessionReads::sessionChanged(const std::optional<ptk::SessionInfo>& session)
{
    const std::optional<std::string> key = sessionKey(session);
    // The model forgets the anchors when it is reset for a new pass: the same session open again
    // is then read again, or "Below a Track" would say that no session is open.
    if (key == sessionKey_ && model_.state().placementAnchorSessionKey == key) {
        return;
    }
    sessionKey_ = key;
    anchorsRead_.cancel();
    anchorsRead_ = sk::TaskHandle<void>::start(
        [this, key](std::stop_token stop) { return loadPlacementAnchors(key, false, std::move(stop)); });
}

void ImportSessionReads::placeTracksChanged()
{
    // Anchors matter only for this placement; a running read is left alone for the others.
    if (model_.state().placeTracksType != PlaceTracksType::belowATrack) {
        return;
    }
    anchorsRead_.cancel();
    // The coroutine gets its own copy of the key, so its result stays filed under the session it
    // was started for even if sessionKey_ changes meanwhile.
    const std::optional<std::string> key = sessionKey_;
    anchorsRead_ = sk::TaskHandle<void>::start(
        [this, key](std::stop_token stop) { return loadPlacementAnchors(key, true, std::move(stop)); });
}

void ImportSessionReads::cancelAll()
{
    importTypeRead_.cancel();
    if (!anchorsRead_.isFinished() && anchorsReadKey_) {
        // A read left waiting on Pro Tools must not keep the list "reading" for the next visit.
        model_.abandonPlacementAnchorLoad(*anchorsReadKey_);
    }
    anchorsRead_.cancel();
}

// Turns a failed connection into false, so that each read can treat it like a failed read instead
// of handling an exception.
QCoro::Task<bool> ImportSessionReads::registered()
{
    try {
        auto connecting = client_.connect("Velto!", "Quenda");
        co_await std::move(connecting);
        co_return true;
    } catch (const std::exception& error) {
        AppLog::general().error("Import: registering with Pro Tools failed: ", sk::log::pub(std::string(error.what())));
        co_return false;
    }
}

QCoro::Task<void> ImportSessionReads::loadTimelineSelection(std::stop_token stop)
{
    QPointer<ProToolsImportSessionViewModel> model(&model_);
    std::optional<ptk::SelectionRange> range;
    auto registering = registered();
    bool failed = !co_await std::move(registering);
    // Checked right after the wait and before client_ is used, since a cancelled read must not go
    // on to ask Pro Tools for data.
    if (stop.stop_requested()) {
        co_return;
    }
    if (!failed) {
        try {
            auto reading = client_.timelineSelection();
            range = co_await std::move(reading);
        } catch (const std::exception&) {
            failed = true;
        }
    }
    // The wait may have outlasted the model or the chosen type, so both are checked again before
    // anything is applied.
    if (stop.stop_requested() || !model || model->state().importType != ImportationType::selection) {
        co_return;
    }
    // Three outcomes reach the model: a failure with the flag set, a range, or no range without a
    // failure.
    if (failed) {
        model->applyTimelineSelection(std::nullopt, {}, true);
    } else if (range) {
        model->applyTimelineSelection(range->first, range->second, false);
    } else {
        model->applyTimelineSelection(std::nullopt, {}, false);
    }
}

QCoro::Task<void> ImportSessionReads::loadMarkers(std::stop_token stop)
{
    QPointer<ProToolsImportSessionViewModel> model(&model_);
    std::optional<std::vector<ptk::PTSLMemoryLocation>> locations;
    auto registering = registered();
    const bool isRegistered = co_await std::move(registering);
    if (stop.stop_requested()) {
        co_return;
    }
    if (isRegistered) {
        try {
            auto reading = client_.memoryLocations();
            locations = co_await std::move(reading);
        } catch (const std::exception&) {
            // No value means failure from here on; a session without markers gives an empty list
            // instead.
            locations.reset();
        }
    }
    if (stop.stop_requested() || !model || model->state().importType != ImportationType::marker) {
        co_return;
    }
    // A failed registration or read is not a session without markers: the step says so, and
    // choosing Marker again reads again.
    if (!locations) {
        model->applyMarkersReadFailure();
        co_return;
    }
    std::vector<MarkerOption> markers;
    std::map<std::int64_t, std::string> startTimes;
    for (const ptk::PTSLMemoryLocation& location : *locations) {
        if (!location.isMarker) {
            continue;
        }
        markers.push_back(MarkerOption{location.number, location.name});
        startTimes.emplace(location.number, location.startTime); // the first of a number wins
    }
    model->applyMarkers(std::move(markers), std::move(startTimes));
}

QCoro::Task<void> ImportSessionReads::loadPlacementAnchors(std::optional<std::string> key, bool force,
                                                           std::stop_token stop)
{
    QPointer<ProToolsImportSessionViewModel> model(&model_);
    // Without a session there is nothing to load, so the old anchors are cleared and no load is
    // begun.
    if (!key) {
        model_.clearPlacementAnchors();
        co_return;
    }
    // The model may decline the load; then nothing was begun and nothing has to be finished or
    // abandoned.
    if (!model_.beginPlacementAnchorLoad(*key, force)) {
        co_return;
    }
    // Noted before the first wait, so that cancelAll can name the load to abandon while this
    // coroutine is still suspended.
    anchorsReadKey_ = key;
    std::optional<std::vector<ptk::Track>> tracks;
    auto registering = registered();
    const bool isRegistered = co_await std::move(registering);
    if (isRegistered && !stop.stop_requested()) {
        try {
            auto reading = client_.trackList();
            tracks = co_await std::move(reading);
        } catch (const std::exception&) {
            tracks.reset();
        }
    }
    // Tested before the stop request, because abandoning the load needs the model.
    if (!model) {
        co_return;
    }
    if (stop.stop_requested()) {
        // Nothing of a cancelled read is kept, but the next load of this session reads again.
        model->abandonPlacementAnchorLoad(*key);
        co_return;
    }
    // Both branches finish the load, so a failed registration or read also ends the model's
    // waiting, with the failure text in place of anchors.
    if (tracks) {
        model->finishPlacementAnchorLoad(PlacementAnchor::anchors(*tracks), *key);
    } else {
        model->finishPlacementAnchorLoad(std::string(anchorsFailure), *key);
    }
}

} // namespace quenda
