/*
 * Keeps the canvas's geometry, rows, windows and playhead in step with the document engine, which
 * may be null at any time. The notify signals of the engine's own properties run pull(), which
 * re-reads the document, pushes the tracks to the lane and header models and then emits the view's
 * signals. Setters for scale, scroll and size store the new value first, then emit, then recompute
 * which rows and columns to build. The playhead's motion reaches the view and the engine through
 * Host. isAutoScrolling_ tells the view's own scrolls from the user's, since a user's scroll
 * during playback ends following.
 */
#include "MultiTrackLayoutView.h"

#include <vEditorEngine/audio/MultiTrackPlaying.h>
#include <vEditorEngine/controls/EditorStyle.h>
#include <vEditorEngine/controls/PlayheadDriving.h>
#include <vEditorEngine/document/MultiTrackEngine.h>
#include <vEditorEngine/timeline/GridlineLayout.h>
#include <vEditorEngine/timeline/TimelineScale.h>
#include <vEditorEngine/timeline/TrackMenus.h>

#include <SystemKit/time/Sleeper.h>

#include <QFont>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QQuickWindow>
#include <QVariantMap>

#include <chrono>
#include <cmath>

namespace ve {

// What the playhead's motion asks of the canvas and the document.
class MultiTrackLayoutView::Host final : public PlayheadHost {
public:
    explicit Host(MultiTrackLayoutView& view) : view_(view) {}

    bool hasEngine() const override { return view_.engine_ != nullptr; }
    double playerTime() const override
    {
        return view_.engine_ && view_.engine_->player() ? view_.engine_->player()->currentTime() : 0;
    }
    void seekPlayer(double time) override
    {
        if (view_.engine_) {
            view_.engine_->seek(time);
        }
    }
    void stopPlayer() override
    {
        if (view_.engine_ && view_.engine_->player()) {
            view_.engine_->player()->stop();
            // The engine's flag is read back from the player after the stop, not assumed to be
            // false.
            view_.engine_->setIsPlaying(view_.engine_->player()->isPlaying());
        }
    }
    bool hasRangeSelection() const override { return view_.engine_ && view_.engine_->selection().has_value(); }
    void clearRangeSelection() override
    {
        if (view_.engine_) {
            view_.engine_->setSelection(std::nullopt);
        }
    }
    double scrollX() const override { return view_.scrollX_; }
    double mediaNow() const override { return view_.now(); }
    void startTicks() override
    {
        // The driver is made at the first start and then kept, so stopTicks() only pauses it.
        // makeDriver, when set, supplies another one, such as a manual frame clock in tests.
        if (!view_.driver_) {
            view_.driver_ = view_.makeDriver ? view_.makeDriver(&view_) : makePlayheadDriver(&view_, 0);
        }
        // The tick holds a QPointer because the driver may call it once the view is gone; the call
        // then does nothing.
        view_.driver_->onTick = [view = QPointer<MultiTrackLayoutView>(&view_)] {
            if (view) {
                view->tickPlayhead();
            }
        };
        if (!view_.driver_->isRunning()) {
            view_.driver_->start();
        }
    }
    void stopTicks() override
    {
        if (view_.driver_) {
            view_.driver_->stop();
        }
    }
    void followIfNeeded(double time) override
    {
        if (const std::optional<double> target = followScroll(time)) {
            animateScroll(*target);
        }
    }
    std::optional<double> followScroll(double time) override
    {
        // Following yields to a drag of the playhead and to a scroll the view is already making;
        // without the last check a new glide could be requested on every tick of the current one.
        if (!view_.isFollowing_ || view_.motion_->isDragging() || view_.isAutoScrolling_) {
            return std::nullopt;
        }
        return TimelineNavigation::followTarget(time, view_.pointsPerSecond_, view_.scrollX_, view_.viewportWidth(),
                                                view_.contentWidth(), view_.followConfiguration_);
    }
    void animateScroll(double x) override { view_.autoScrollTo(x, view_.followConfiguration_.animationDuration); }
    void placeView(double x, double duration) override
    {
        // Position and glide share one signal, so both are stored before it is emitted and a
        // binding never sees the new x with the old duration.
        view_.playheadX_ = x;
        view_.playheadGlide_ = duration;
        emit view_.playheadChanged();
    }

private:
    MultiTrackLayoutView& view_;
};

// Initialisation follows the order of declaration in the class: sleeper_ and host_ come before the
// objects built from them, and host_ is destroyed after motion_. Host's constructor may only store
// the reference, as the view's later members don't exist yet.
MultiTrackLayoutView::MultiTrackLayoutView(QQuickItem* parent)
    : QQuickItem(parent), sleeper_(&sk::systemSleeper()), host_(std::make_unique<Host>(*this)),
      windows_(std::make_unique<WindowComputation>(*sleeper_, this)),
      motion_(std::make_unique<PlayheadMotion>(*host_, *sleeper_, this)),
      autoScrollFinish_(std::make_unique<DelayedPerform>(*sleeper_)),
      zoomFrame_(std::make_unique<DelayedPerform>(*sleeper_)),
      presentationRestore_(std::make_unique<DelayedPerform>(*sleeper_))
{
    windows_->rerunRows = [this] { updateWindows(); };
    // Every geometryChanged also announces the lanes' height, so code that emits the first must
    // not emit the second as well.
    connect(this, &MultiTrackLayoutView::geometryChanged, this, &MultiTrackLayoutView::lanesHeightChanged);
    // The motion has its own copy of the scale; setPointsPerSecond() must keep the two equal.
    motion_->pointsPerSecond = pointsPerSecond_;
    setFlag(ItemIsFocusScope, true);
    setActiveFocusOnTab(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    reverseBindings_ = keyBindings_.actionsByShortcut();

    ruler_.onSeek = [this](double t) { motion_->requestSeek(true, t); };
    ruler_.onSelectRangePreview = [this](double a, double b) {
        if (!TimelineScale::isUsable(pointsPerSecond_)) {
            return;
        }
        liveSelection_ = TimeRange(a, b);
        emit selectionChanged();
    };
    ruler_.onSelectRange = [this](double a, double b) {
        // The preview goes before the commit because selectionX() and selectionWidth() prefer it:
        // a binding read during selectRange() would otherwise still show the dragged range.
        liveSelection_.reset();
        if (engine_) {
            engine_->selectRange(a, b);
        }
        emit selectionChanged();
    };
    ruler_.onRenameMarker = [this](const QUuid& id) { emit renameMarkerRequested(id.toString(QUuid::WithoutBraces)); };
    // The labels' names as the ruler draws them: the monospaced font at 9 px, medium weight.
    ruler_.labelWidth = [](const std::string& name) {
        // This font must match the one the ruler draws with, or the measured widths no longer fit
        // the labels on screen.
        QFont font(EditorStyle::monospacedFontFamily());
        font.setPixelSize(9);
        font.setWeight(QFont::Medium);
        return QFontMetricsF(font).horizontalAdvance(QString::fromStdString(name));
    };
    // A range dragged in the lanes uses the ruler's handlers, so both share liveSelection_ and the
    // same commit. These lines must stay below the assignments they read.
    rangeSelection_.onPreview = ruler_.onSelectRangePreview;
    rangeSelection_.onCommit = ruler_.onSelectRange;
    edgeScroller_.onBegin = [this] { startDragAutoScroll(); };
    edgeScroller_.onEnd = [this] { stopDragAutoScroll(); };
    // Only the preview is dropped here; the engine's own selection stays as it is.
    rangeSelection_.onClear = [this] {
        liveSelection_.reset();
        emit selectionChanged();
    };
}

// Defined here and not in the header because the unique_ptr members need Host and PlayheadDriving
// as complete types. The timer and the driver are stopped while the members they use still exist.
MultiTrackLayoutView::~MultiTrackLayoutView()
{
    dragScrollTimer_.cancel();
    if (driver_) {
        driver_->stop();
    }
}

void MultiTrackLayoutView::setSleeper(sk::Sleeper& sleeper)
{
    // A drag auto-scroll under way is ended, not carried over to the new sleeper.
    stopDragAutoScroll();
    sleeper_ = &sleeper;
    windows_->setSleeper(sleeper);
    motion_->setSleeper(sleeper);
    autoScrollFinish_->setSleeper(sleeper);
    zoomFrame_->setSleeper(sleeper);
    presentationRestore_->setSleeper(sleeper);
}

double MultiTrackLayoutView::now() const
{
    // Only differences between two readings mean anything. The steady clock never jumps back when
    // the system time is changed.
    if (mediaClock) {
        return mediaClock();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

QObject* MultiTrackLayoutView::engineObject() const { return engine_; }

void MultiTrackLayoutView::setEngineObject(QObject* object)
{
    // An object of another type casts to null and so clears the engine.
    auto* engine = qobject_cast<MultiTrackEngine*>(object);
    if (engine == engine_) {
        return;
    }
    for (const QMetaObject::Connection& connection : engineConnections_) {
        disconnect(connection);
    }
    engineConnections_.clear();
    engine_ = engine;
    // The revision counts for the old engine's track list only; kept, it could vouch for rows that
    // belong to another document.
    pushedTracksRevision_.reset();
    if (engine_) {
        // Every published change of the document re-reads it; the rows rebuild only on a new signature.
        const QMetaMethod pullMethod = metaObject()->method(metaObject()->indexOfSlot("pull()"));
        const QMetaObject* meta = engine_->metaObject();
        // Starting at propertyOffset() leaves out inherited properties such as objectName. pull()
        // is looked up by name, so it must remain a slot with that exact signature for these
        // connections to work.
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (property.hasNotifySignal()) {
                engineConnections_.push_back(connect(engine_, property.notifySignal(), this, pullMethod));
            }
        }
    }
    emit engineChanged();
    pull();
}

void MultiTrackLayoutView::pull()
{
    const double duration = engine_ ? engine_->duration() : 0;
    // Compared as published: a NaN length is told every time, as before.
    const bool lengthChanged = !(duration == duration_);
    duration_ = duration;
    const bool countChanged = trackCount() != pulledTrackCount_;
    pulledTrackCount_ = trackCount();
    // The rows go to the models before any signal below, so bindings that run on those signals
    // find the new rows.
    pushRows();
    if (engine_) {
        ruler_.selection = engine_->selection();
        ruler_.markers = engine_->markers();
        motion_->duration = duration_;
        motion_->loopRange = engine_->isLooping() ? engine_->loopRange() : std::nullopt;
        // Set directly, since setFollowing() would write the value back to the engine it came
        // from; documentChanged below announces it.
        isFollowing_ = engine_->isFollowingPlayhead();
    }
    // Of the geometry only the content's width follows the document; the lanes' height follows
    // its track count.
    if (lengthChanged) {
        // This brings lanesHeightChanged with it through the constructor's connection, hence the
        // else.
        emit geometryChanged();
    } else if (countChanged) {
        emit lanesHeightChanged();
    }
    emit documentChanged();
    emit selectionChanged();
    emit scaleChanged();
    updateWindows();
    // Comes last so that playback starts with the new duration, loop range and windows in place.
    motion_->setPlaying(engine_ && engine_->isPlaying());
}

void MultiTrackLayoutView::pushRows()
{
    // The rows read the editor's tracks where they are: a copy would cost every batch a load lands
    // the whole list.
    static const std::vector<Track> noTracks;
    const std::vector<Track>& tracks = engine_ ? engine_->tracks() : noTracks;
    // And of those only what a load's batch added since the last push, where the editor vouches
    // for the rest.
    const std::size_t unchanged =
        engine_ && pushedTracksRevision_ ? engine_->tracksUnchangedSince(*pushedTracksRevision_) : 0;
    // Recorded only after the previous revision was used above; the other way round, the list
    // would be compared with itself and every track would pass as unchanged.
    pushedTracksRevision_ = engine_ ? std::optional(engine_->tracksRevision()) : std::nullopt;
    CanvasRowsInput input;
    if (engine_) {
        input.selectedTrackIDs = engine_->selectedTrackIDs();
        input.mutedTrackIDs = engine_->mutedTrackIDs();
        input.soloedTrackIDs = engine_->soloedTrackIDs();
        input.faderDB = engine_->faderDB();
        input.selectedClipID = engine_->selectedClipID();
        input.orderVersion = engine_->orderVersion();
    }
    // input.tracks stays empty on purpose: the models read the list passed beside it.
    input.pointsPerSecond = pointsPerSecond_;
    input.cardHeight = rowHeight();
    input.allowsClipHorizontalMove = allowsClipHorizontalMove_;
    input.allowsClipLaneMove = allowsClipLaneMove_;
    input.laneDimRanges = laneDimRanges_;
    // The unchanged count refers to each model's own last update, so both models must be updated
    // at every push.
    lanes_.update(input, tracks, unchanged);
    headers_.update(input, tracks, unchanged);
}

void MultiTrackLayoutView::updateWindows()
{
    // One rectangle serves both windows, so rows and columns are chosen for the same scroll
    // position.
    const VisibleRect visible = windowedRect();
    windows_->updateRowWindow(rowHeight(), visible, now(),
                              gpuWaveforms_ ? WaveformRenderingBackendResolved::metal
                                            : WaveformRenderingBackendResolved::shapeLayers);
    windows_->updateColumnWindow(visible);
}

double MultiTrackLayoutView::contentWidth() const
{
    // 120 s at 80 points per second gives 9600. A product that is NaN or infinite gives 0, so no
    // such width reaches the layout.
    const double width = duration_ * pointsPerSecond_;
    return std::isfinite(width) ? std::max(0.0, width) : 0;
}

double MultiTrackLayoutView::lanesHeight() const { return trackCount() * rowHeight(); }

int MultiTrackLayoutView::trackCount() const { return engine_ ? static_cast<int>(engine_->tracks().size()) : 0; }

void MultiTrackLayoutView::setPointsPerSecond(double pps)
{
    // Clamping before the comparison makes a request beyond the limit a no-op once the zoom is
    // already there.
    const double clamped = TimelineNavigation::clampZoom(pps, zoomRange_);
    if (clamped == pointsPerSecond_) {
        return;
    }
    pointsPerSecond_ = clamped;
    motion_->pointsPerSecond = clamped;
    // Clip positions and widths are in points, so the rows need the new scale before the signals
    // go out.
    pushRows();
    emit geometryChanged();
    emit selectionChanged();
    emit scaleChanged();
    motion_->syncPlayhead();
    updateWindows();
}

void MultiTrackLayoutView::setGpuWaveforms(bool gpu)
{
    if (gpu == gpuWaveforms_) {
        return;
    }
    gpuWaveforms_ = gpu;
    emit gpuWaveformsChanged();
    updateWindows();
}

void MultiTrackLayoutView::presentWaveformsAsynchronously()
{
    // Steps at 0, 0.1 and 0.2 s signal twice in all: off at 0 and on again at 0.35, as each step
    // puts the restore off anew.
    if (waveformSynchronous_) {
        waveformSynchronous_ = false;
        emit waveformPresentationChanged();
    }
    presentationRestore_->schedule(this, secondsDuration(0.15), [this] {
        waveformSynchronous_ = true;
        emit waveformPresentationChanged();
    });
}

void MultiTrackLayoutView::setKeyBindings(const TimelineKeyBindings& bindings)
{
    if (bindings == keyBindings_) {
        return;
    }
    keyBindings_ = bindings;
    reverseBindings_ = keyBindings_.actionsByShortcut();
    emit keyBindingsChanged();
}

void MultiTrackLayoutView::setGutterWidth(double width)
{
    // NaN is replaced first because std::clamp would let it through. A width of 100 becomes 160,
    // and 500 becomes 400.
    const double clamped = std::clamp(std::isnan(width) ? 200.0 : width, minimumGutterWidth, maximumGutterWidth);
    if (clamped == gutterWidth_) {
        return;
    }
    gutterWidth_ = clamped;
    emit geometryChanged();
    emit scaleChanged();
    updateWindows();
}

void MultiTrackLayoutView::setScrollX(double x)
{
    // A pane that writes back the position it was just given stops here, which keeps the binding
    // from looping.
    if (x == scrollX_ || !std::isfinite(x)) {
        return;
    }
    scrollX_ = x;
    emit scrollChanged();
    emit scaleChanged();
    motion_->syncPlayhead();
    updateWindows();
    // Scrolls made by autoScrollTo() come through here too; the flag keeps them from switching
    // following off.
    if (motion_->isPlaying() && isFollowing_ && !isAutoScrolling_) {
        setFollowing(false); // the user scrolled during playback
    }
}

void MultiTrackLayoutView::setScrollY(double y)
{
    if (y == scrollY_ || !std::isfinite(y)) {
        return;
    }
    // Time runs horizontally, so neither the scale, the playhead nor following is touched.
    scrollY_ = y;
    emit scrollChanged();
    updateWindows();
}

void MultiTrackLayoutView::setFollowing(bool following)
{
    if (following == isFollowing_) {
        return;
    }
    isFollowing_ = following;
    if (engine_) {
        engine_->setIsFollowingPlayhead(following);
    }
    emit documentChanged();
}

void MultiTrackLayoutView::autoScrollTo(double x, double duration)
{
    // Raised before the request, because the panes may set scrollX while the signal is still being
    // delivered.
    isAutoScrolling_ = true;
    emit scrollRequested(x, scrollY_, duration);
    // Without a glide the position is set at once, with the flag still up so that following
    // survives.
    if (duration <= 0) {
        setScrollX(x);
        isAutoScrolling_ = false;
        return;
    }
    autoScrollFinish_->schedule(this, secondsDuration(duration), [this] { isAutoScrolling_ = false; });
}

void MultiTrackLayoutView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    emit geometryChanged();
    emit scaleChanged();
    updateWindows();
    // During playback the ticks place the playhead; at rest nothing else would, so it is read from
    // the player.
    if (!motion_->isPlaying()) {
        motion_->refreshFromPlayer();
    }
}

void MultiTrackLayoutView::mousePressEvent(QMouseEvent* event)
{
    forceActiveFocus(Qt::MouseFocusReason);
    // The press is only used to take the focus. Ignoring it lets the event go on to the items
    // below.
    event->ignore();
}

bool MultiTrackLayoutView::showsSelection() const
{
    if (!TimelineScale::isUsable(pointsPerSecond_)) {
        return false;
    }
    if (liveSelection_) {
        return true; // a live preview shows even at zero width
    }
    // A committed range from 2 s to 2 s is not drawn.
    return engine_ && engine_->selection() && engine_->selection()->end - engine_->selection()->start > 0;
}

double MultiTrackLayoutView::selectionX() const
{
    // The live preview wins over the engine's selection. A range from 1.5 to 4 s at 80 points per
    // second gives x 120 and, in selectionWidth(), 200.
    const std::optional<TimeRange> range = liveSelection_ ? liveSelection_ : (engine_ ? engine_->selection() : std::nullopt);
    return showsSelection() && range ? range->start * pointsPerSecond_ : 0;
}

double MultiTrackLayoutView::selectionWidth() const
{
    const std::optional<TimeRange> range = liveSelection_ ? liveSelection_ : (engine_ ? engine_->selection() : std::nullopt);
    return showsSelection() && range ? (range->end - range->start) * pointsPerSecond_ : 0;
}

QVariantList MultiTrackLayoutView::gridLines() const
{
    QVariantList lines;
    if (!engine_) {
        return lines;
    }
    const bool musical = engine_->gridMode() == MultiTrackEngine::GridMode::musical;
    // With snapping off, the seconds grid is asked for with an interval of 0.
    const std::vector<GridLine> grid =
        musical ? GridlineLayout::musicalLines(engine_->tempo(), engine_->gridDivision(), pointsPerSecond_, scrollX_,
                                               viewportWidth(), viewportHeight())
                : GridlineLayout::secondsLines(engine_->isSnapEnabled() ? engine_->snapInterval() : 0,
                                               pointsPerSecond_, scrollX_, viewportWidth(), viewportHeight());
    for (const GridLine& line : grid) {
        lines.push_back(QVariantMap{{"x", line.x}, {"alpha", line.alpha}});
    }
    return lines;
}

QString MultiTrackLayoutView::trackListLabel() const
{
    return QString::fromStdString(ve::trackListAccessibilityLabel(trackCount()));
}

namespace {
QVariantList menuVariants(const std::vector<MenuItem>& items)
{
    QVariantList list;
    for (const MenuItem& item : items) {
        // Command and argument travel as plain integers, the form in which runHeaderMenu() and
        // runTrackListMenu() take them back from QML.
        list.push_back(QVariantMap{{"title", QString::fromStdString(item.title)},
                                   {"enabled", item.enabled},
                                   {"destructive", item.destructive},
                                   {"checked", item.checked},
                                   {"section", item.section},
                                   {"submenu", QString::fromStdString(item.submenu)},
                                   {"command", static_cast<int>(item.command)},
                                   {"argument", static_cast<int>(item.argument)}});
    }
    return list;
}
} // namespace

QVariantList MultiTrackLayoutView::trackListMenu() const
{
    TrackListHeaderInputs inputs;
    if (engine_) {
        inputs.trackCount = trackCount();
        inputs.selectedTrackCount = static_cast<std::int64_t>(engine_->selectedTrackIDs().size());
        inputs.hasAnyMute = engine_->hasAnyMute();
        inputs.hasAnySolo = engine_->hasAnySolo();
    }
    inputs.offersAdd = offersAddTrack_;
    // The qualifier is needed: inside the class, the member of the same name hides the free
    // function.
    return menuVariants(ve::trackListMenu(inputs));
}

QVariantList MultiTrackLayoutView::headerMenu(int row) const
{
    const Track* track = headers_.track(row);
    // A row with no track, or a view with no engine, gives an empty menu.
    if (!engine_ || track == nullptr) {
        return {};
    }
    TrackMenuInputs inputs;
    inputs.track = track;
    inputs.isSelected = engine_->selectedTrackIDs().count(track->id) > 0;
    inputs.selectedCount = engine_->selectedTrackIDs().size();
    const auto fader = engine_->faderDB().find(track->id);
    // A track with no entry in the map sits at 0 dB. The iterator and end() come from two calls,
    // so faderDB() has to return the same map both times.
    inputs.faderDB = fader == engine_->faderDB().end() ? 0.0F : fader->second;
    inputs.categories = trackCategories_;
    // The order must be kept, since trackMenuActionChosen reports a chosen action by its position.
    for (const QString& title : trackMenuActions_) {
        inputs.actionTitles.push_back(title.toStdString());
    }
    inputs.offersBatchRename = offersBatchRename_;
    return menuVariants(trackHeaderMenu(inputs));
}

QString MultiTrackLayoutView::headerDragHelp(int row) const
{
    const Track* track = headers_.track(row);
    if (!engine_ || track == nullptr) {
        return {};
    }
    // The text depends on whether this track belongs to the selection and on how many tracks are
    // selected.
    return QString::fromStdString(trackHeaderDragHelp(engine_->selectedTrackIDs().count(track->id) > 0,
                                                      engine_->selectedTrackIDs().size()));
}

} // namespace ve
