// The canvas's actions: lane and header clicks, the headers' edits and menus, the ruler, zoom and
// the editor's keys.

#include "MultiTrackLayoutView.h"

#include <vEditorEngine/audio/MultiTrackPlaying.h>
#include <vEditorEngine/document/MultiTrackEngine.h>
#include <vEditorEngine/timeline/TimelineScale.h>
#include <vEditorEngine/timeline/TrackMenus.h>

#include <SystemKit/logging/Logger.h>

#include <QKeyEvent>
#include <QQuickWindow>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace ve {

namespace {
// The PC's Ctrl plays the part of Command, Alt of Option and Meta of Control.
bool commandHeld(int modifiers) { return (modifiers & Qt::ControlModifier) != 0; }
bool shiftHeld(int modifiers) { return (modifiers & Qt::ShiftModifier) != 0; }
bool optionHeld(int modifiers) { return (modifiers & Qt::AltModifier) != 0; }
bool controlHeld(int modifiers) { return (modifiers & Qt::MetaModifier) != 0; }

// The engine's selection log: a header's clicks and releases are told beside the selections they make.
const sk::log::Logger& selectionLog()
{
    // A function-local static is built at the first call and shared by the later ones, so nothing
    // is constructed until a header is first clicked or released.
    static const sk::log::Logger logger("vEditorEngine", "selection");
    return logger;
}
} // namespace

// Focus is taken before the row is checked, so even a click on a row that no longer exists brings
// the keys to the canvas. The modifiers are split into flags here and ve::laneClick() decides from
// them, with the pointer's travel and the scale, which of the four outcomes applies.
void MultiTrackLayoutView::laneClicked(int row, double x, double dx, double dy, int modifiers)
{
    forceActiveFocus(Qt::MouseFocusReason);
    const Track* track = lanes_.track(row);
    if (!engine_ || track == nullptr) {
        return;
    }
    // This comes before the switch, so the range selection goes even when the click resolves to
    // none and the tracks' selection stays as it is.
    rangeSelection_.clear();
    const LaneClick click = ve::laneClick(dx, dy, x, pointsPerSecond_, commandHeld(modifiers), shiftHeld(modifiers),
                                          controlHeld(modifiers), optionHeld(modifiers));
    // The id is copied out because an engine call may change the rows that the track pointer
    // refers to.
    const QUuid id = track->id;
    switch (click.kind) {
    case LaneClick::Kind::none:
        return;
    case LaneClick::Kind::toggle:
        engine_->toggleTrackSelection(id);
        return;
    case LaneClick::Kind::extend:
        engine_->selectTrackRange(id);
        return;
    case LaneClick::Kind::select:
        engine_->selectTrack(id);
        // Only a plain select can carry a seek time; toggling and extending leave the playhead
        // alone. During playback the refresh is skipped, so it is only for a player standing
        // still, whose new position has to be read back here.
        if (click.seekTime) {
            engine_->seek(*click.seekTime);
            if (!motion_->isPlaying()) {
                motion_->refreshFromPlayer();
            }
        }
        return;
    }
}

// Also the last step of headerReleased() when the gesture turns out to be a click, so both ways in
// share one set of selection rules.
void MultiTrackLayoutView::headerClicked(int row, int modifiers)
{
    forceActiveFocus(Qt::MouseFocusReason);
    const Track* track = headers_.track(row);
    if (!engine_ || track == nullptr) {
        return;
    }
    const QUuid id = track->id;
    using sk::log::pub;
    selectionLog().notice("header click '", pub(track->name), "' ⌘=", pub(commandHeld(modifiers)), " ⇧=",
                          pub(shiftHeld(modifiers)));
    switch (headerClick(commandHeld(modifiers), shiftHeld(modifiers))) {
    case HeaderClick::toggle:
        engine_->toggleTrackSelection(id);
        break;
    case HeaderClick::extend:
        engine_->selectTrackRange(id);
        break;
    case HeaderClick::select:
        engine_->selectTrack(id);
        break;
    }
}

// Gives the offset at which to draw the dragged header, or 0 while headerDrag_ reports none.
// Holding the row and starting the edge scroller wait for that first offset, and are then repeated
// with each move that has one, so both must bear repeated calls.
double MultiTrackLayoutView::headerDragged(int row, double dx, double dy)
{
    const std::optional<double> offset = headerDrag_.changed(dx, dy);
    if (offset) {
        holdDragRow(row);
        edgeScroller_.begin();
    }
    return offset.value_or(0);
}

void MultiTrackLayoutView::headerDragCancelled()
{
    edgeScroller_.end();
    holdDragRow(std::nullopt);
    // Called to finish the gesture, with its result dropped on purpose: a cancelled drag must
    // neither select as a click nor move tracks.
    headerDrag_.ended(0, rowHeight());
}

// Ends what headerDragged() began, whichever way the gesture turns out: the scroller and the held
// row are let go first, then headerDrag_ tells a click from a move.
void MultiTrackLayoutView::headerReleased(int row, double dy, int modifiers)
{
    edgeScroller_.end();
    holdDragRow(std::nullopt);
    if (const Track* released = headers_.track(row)) {
        using sk::log::pub;
        // Logged before ended() is called, so that the armed state is the one the release met. The
        // casts drop the fraction, so a dy of 12.7 is logged as 12.
        selectionLog().notice("header release '", pub(released->name), "' armed=", pub(headerDrag_.isArmed()),
                              " dy=", pub(static_cast<std::int64_t>(dy)), " rowH=",
                              pub(static_cast<std::int64_t>(rowHeight())), " selected=",
                              pub(engine_ ? engine_->selectedTrackIDs().size() : std::size_t{0}));
    }
    const TrackHeaderDrag::Release release = headerDrag_.ended(dy, rowHeight());
    if (release.isClick) {
        headerClicked(row, modifiers);
        return;
    }
    // The row is looked up afresh for the move. A drag that comes back to its own row gives 0 rows
    // and leaves the engine untouched; the count is signed, negative being upwards as in the
    // moveUp command.
    const Track* track = headers_.track(row);
    if (engine_ && track != nullptr && release.rows != 0) {
        engine_->moveSelectedTracks(track->id, release.rows);
    }
}

// False means the row, the engine or the name was unfit and nothing was sent. True means only that
// the rename was handed to the engine.
bool MultiTrackLayoutView::renameTrack(int row, const QString& name)
{
    const Track* track = headers_.track(row);
    const std::string text = name.toStdString();
    if (!engine_ || track == nullptr || !isApplicableTrackName(text)) {
        return false;
    }
    engine_->renameTrack(track->id, text);
    return true;
}

void MultiTrackLayoutView::beginRename(int row)
{
    const Track* track = headers_.track(row);
    if (track == nullptr) {
        return;
    }
    // The edit is tied to the track's id and not to its row, so a commit reaches the same track
    // even if the rows are reordered meanwhile.
    renamingTrack_ = track->id;
    renaming_.beginRename(track->name);
    emit renamingChanged();
}

// The editing state is cleared and announced before the engine is called, so a listener to
// renamingChanged already finds renamingTrackId() empty. When commitRename() yields no name, the
// edit just closes and the track keeps its name.
void MultiTrackLayoutView::commitRename()
{
    const std::optional<std::string> name = renaming_.commitRename();
    const QUuid id = renamingTrack_;
    renamingTrack_ = QUuid();
    emit renamingChanged();
    if (engine_ && name && !id.isNull()) {
        engine_->renameTrack(id, *name);
    }
}

void MultiTrackLayoutView::cancelRename()
{
    renaming_.cancelRename();
    renamingTrack_ = QUuid();
    emit renamingChanged();
}

// Empty while no track is being renamed; otherwise in the same form without braces as the ids sent
// with the menu signals, so the two can be compared as text.
QString MultiTrackLayoutView::renamingTrackId() const
{
    return renamingTrack_.isNull() ? QString() : renamingTrack_.toString(QUuid::WithoutBraces);
}

void MultiTrackLayoutView::toggleMute(int row)
{
    if (const Track* track = headers_.track(row); engine_ && track != nullptr) {
        engine_->toggleMute(track->id);
    }
}

void MultiTrackLayoutView::toggleSolo(int row)
{
    if (const Track* track = headers_.track(row); engine_ && track != nullptr) {
        engine_->toggleSolo(track->id);
    }
}

void MultiTrackLayoutView::setFaderPosition(int row, double position)
{
    const Track* track = headers_.track(row);
    // Not every position need give a level; when decibels() returns nothing, the fader stays where
    // it is.
    const std::optional<float> dB = TrackHeaderFader::decibels(static_cast<float>(position));
    if (engine_ && track != nullptr && dB) {
        engine_->setFaderDB(track->id, *dB);
    }
}

void MultiTrackLayoutView::resetFader(int row)
{
    if (const Track* track = headers_.track(row); engine_ && track != nullptr) {
        engine_->setFaderDB(track->id, 0);
    }
}

// Runs one typed level through a short-lived TrackHeaderEditing and returns what the field should
// do next: the text to show and whether to keep the focus. Without an engine or a track the map is
// empty, so a caller must expect both keys to be missing.
QVariantMap MultiTrackLayoutView::commitFaderText(int row, const QString& text)
{
    const Track* track = headers_.track(row);
    if (!engine_ || track == nullptr) {
        return {};
    }
    const auto fader = engine_->faderDB().find(track->id);
    // A track with no entry in the engine's map counts as 0 dB, the same level that resetting the
    // fader sets.
    const float current = fader == engine_->faderDB().end() ? 0.0F : fader->second;
    TrackHeaderEditing editing;
    editing.setFaderDraft(text.toStdString());
    const TrackHeaderEditing::FaderCommit commit = editing.commitFaderDraft(current);
    const QUuid id = track->id;
    if (commit.level) {
        engine_->setFaderDB(id, *commit.level);
    }
    // The draft is read after the commit, so the field shows the text as the commit left it, which
    // may differ from what was typed.
    return {{"text", QString::fromStdString(editing.faderDraft())}, {"keepsFocus", commit.keepsFocus}};
}

// The command arrives as a plain integer from the menu, and values not handled here do nothing.
// The argument matters to two commands only, where it is an index into the categories or the
// custom actions.
void MultiTrackLayoutView::runHeaderMenu(int row, int command, int argument)
{
    const Track* track = headers_.track(row);
    if (!engine_ || track == nullptr) {
        return;
    }
    const QUuid id = track->id;
    switch (static_cast<MenuItem::Command>(command)) {
    case MenuItem::Command::renameTrack:
        // The edit is begun before the signal, so whoever answers renameRequested already finds
        // the track's id in renamingTrackId().
        beginRename(row);
        emit renameRequested(row);
        break;
    case MenuItem::Command::renameTracks: {
        QStringList ids;
        // Walking the tracks and testing each against the selection gives the ids in track order,
        // which the selection set by itself would not promise. The clicked track is included only
        // if it is selected.
        for (const Track& each : engine_->tracks()) {
            if (engine_->selectedTrackIDs().count(each.id) > 0) {
                ids.push_back(each.id.toString(QUuid::WithoutBraces));
            }
        }
        emit renameMultipleTracksRequested(ids);
        break;
    }
    case MenuItem::Command::setCategory:
        // The lists can be replaced while a menu is open, so the index is checked on use. The sign
        // is tested first, because -1 cast to std::size_t would become a huge number.
        if (argument >= 0 && static_cast<std::size_t>(argument) < trackCategories_.size()) {
            engine_->setTrackCategory(id, trackCategories_[static_cast<std::size_t>(argument)]);
        }
        break;
    case MenuItem::Command::customAction:
        if (argument >= 0 && argument < trackMenuActions_.size()) {
            emit trackMenuActionChosen(argument, id.toString(QUuid::WithoutBraces));
        }
        break;
    case MenuItem::Command::resetFader:
        engine_->setFaderDB(id, 0);
        break;
    case MenuItem::Command::moveUp:
        engine_->moveSelectedTracks(id, -1);
        break;
    case MenuItem::Command::moveDown:
        engine_->moveSelectedTracks(id, 1);
        break;
    case MenuItem::Command::removeTrack:
        engine_->removeTrack(id);
        break;
    default:
        break;
    }
}

void MultiTrackLayoutView::runTrackListMenu(int command)
{
    if (!engine_) {
        return;
    }
    switch (static_cast<MenuItem::Command>(command)) {
    case MenuItem::Command::addAudioFiles:
        emit addTrackRequested();
        break;
    case MenuItem::Command::removeSelectedTracks: {
        const TrackIDSet selected = engine_->selectedTrackIDs(); // as selected at the moment of the click
        // The set is a copy, so removals that alter the engine's own selection cannot upset this
        // loop. The engine is tested on each pass, as it may be gone after a removal.
        for (const QUuid& id : selected) {
            if (engine_) {
                engine_->removeTrack(id);
            }
        }
        break;
    }
    case MenuItem::Command::clearAllMutes:
        engine_->clearAllMutes();
        break;
    case MenuItem::Command::clearAllSolos:
        engine_->clearAllSolos();
        break;
    default:
        break;
    }
}

// Uses the same keys, name and color, that setTrackCategories() reads, so a list read here can be
// set again unchanged.
QVariantList MultiTrackLayoutView::trackCategories() const
{
    QVariantList list;
    for (const TrackCategory& category : trackCategories_) {
        list.push_back(QVariantMap{{"name", QString::fromStdString(category.name)},
                                   {"color", static_cast<qint64>(category.color)}});
    }
    return list;
}

void MultiTrackLayoutView::setTrackCategories(const QVariantList& categories)
{
    std::vector<TrackCategory> parsed;
    for (const QVariant& entry : categories) {
        const QVariantMap map = entry.toMap();
        // Only the low 24 bits of the colour are kept: 0xFF336699 becomes 0x336699. A missing name
        // reads as empty, and a missing or non-numeric colour as 0.
        parsed.push_back(TrackCategory{map.value("name").toString().toStdString(),
                                       static_cast<std::uint32_t>(map.value("color").toLongLong() & 0xFFFFFF)});
    }
    // Setting an equal list is silent, so a binding that writes the same value again does not
    // rebuild the menus. The three setters below keep the same rule.
    if (parsed != trackCategories_) {
        trackCategories_ = std::move(parsed);
        emit menusChanged();
    }
}

void MultiTrackLayoutView::setTrackMenuActions(const QStringList& titles)
{
    if (titles != trackMenuActions_) {
        trackMenuActions_ = titles;
        emit menusChanged();
    }
}

void MultiTrackLayoutView::setOffersBatchRename(bool offers)
{
    if (offers != offersBatchRename_) {
        offersBatchRename_ = offers;
        emit menusChanged();
    }
}

void MultiTrackLayoutView::setOffersAddTrack(bool offers)
{
    if (offers != offersAddTrack_) {
        offersAddTrack_ = offers;
        emit menusChanged();
    }
}

void MultiTrackLayoutView::setVerticalZoom(double zoom)
{
    // NaN has to be replaced first: std::clamp would pass it through, and as NaN equals nothing
    // the test below would never stop it. So 10 becomes 4, 0.1 becomes 0.5 and NaN becomes 1.
    const double clamped = std::clamp(std::isnan(zoom) ? 1.0 : zoom, 0.5, 4.0);
    if (clamped == verticalZoom_) {
        return;
    }
    verticalZoom_ = clamped;
    pushRows();
    emit geometryChanged();
    updateWindows();
}

void MultiTrackLayoutView::scrubBegan() { motion_->scrubBegan(); }

void MultiTrackLayoutView::scrubMoved(double x) { motion_->scrubMoved(x); }

void MultiTrackLayoutView::scrubEnded(double x) { motion_->scrubEnded(x); }

void MultiTrackLayoutView::tickPlayhead() { motion_->tick(); }

// The single step behind pinch, wheel and each frame of an animated zoom: set the scale, scroll to
// keep the focal point, then bring playhead and waveforms in line.
void MultiTrackLayoutView::applyZoom(const ZoomRequest& zoom)
{
    const double pps = TimelineNavigation::clampZoom(zoom.pointsPerSecond, zoomRange_);
    // A narrower document makes the body hold its offset to the new width as the scale is set,
    // before the zoom's own scroll below: that scroll is the zoom's too, not one by hand.
    isAutoScrolling_ = true;
    setPointsPerSecond(pps);
    // The scroll is worked out from the clamped scale, not the requested one. If the range ended
    // at 400, a request for 500 would otherwise scroll as if the content were wider than it is.
    ZoomRequest applied = zoom;
    applied.pointsPerSecond = pps;
    const double x = TimelineNavigation::focalScrollX(applied, contentWidth(), viewportWidth());
    autoScrollTo(x, 0);
    motion_->syncPlayhead();
    presentWaveformsAsynchronously();
}

void MultiTrackLayoutView::animateZoom(const ZoomRequest& zoom)
{
    ZoomRequest target = zoom;
    target.pointsPerSecond = TimelineNavigation::clampZoom(zoom.pointsPerSecond, zoomRange_);
    // Comparing after the clamp means that zooming in at the end of the range finds no difference
    // and starts no animation.
    if (std::abs(target.pointsPerSecond - pointsPerSecond_) <= TimelineNavigation::animationThreshold) {
        applyZoom(target);
        return;
    }
    // Starts from the scale now on screen, so a second request during an animation carries on from
    // where the first had got to.
    zoomAnimation_.start(pointsPerSecond_, target, now());
    // Frames of 1/60 s until the animation has reached its target.
    auto frame = std::make_shared<std::function<void()>>();
    *frame = [this, weakFrame = std::weak_ptr<std::function<void()>>(frame)] {
        applyZoom(zoomAnimation_.tick(now()));
        if (zoomAnimation_.isRunning()) {
            // The function refers to itself through a weak pointer, since a shared one would form
            // a cycle and never be freed. Once a newer animation has replaced zoomFrameAction_,
            // lock() gives null and the older chain schedules no further frame.
            if (const auto next = weakFrame.lock()) {
                zoomFrame_->schedule(this, secondsDuration(1.0 / 60), *next);
            }
        }
    };
    // The member keeps the function alive after this method returns. Without it the last shared
    // pointer would go here, and the chain would stop after its first frame.
    zoomFrameAction_ = frame;
    zoomFrame_->schedule(this, secondsDuration(1.0 / 60), *frame);
}

void MultiTrackLayoutView::zoomIn()
{
    if (const auto zoom = TimelineNavigation::zoomBy(TimelineNavigation::zoomInFactor, pointsPerSecond_, scrollX_,
                                                     viewportWidth(), engine_ ? engine_->duration() : 0)) {
        animateZoom(*zoom);
    }
}

void MultiTrackLayoutView::zoomToFit()
{
    if (const auto zoom = TimelineNavigation::zoomToFit(engine_ ? engine_->duration() : 0, viewportWidth())) {
        animateZoom(*zoom);
    }
}

void MultiTrackLayoutView::zoomOut()
{
    // The reciprocal of the factor zoomIn() uses, so a step out undoes a step in unless a limit
    // cut one of them short.
    if (const auto zoom = TimelineNavigation::zoomBy(1 / TimelineNavigation::zoomInFactor, pointsPerSecond_, scrollX_,
                                                     viewportWidth(), engine_ ? engine_->duration() : 0)) {
        animateZoom(*zoom);
    }
}

void MultiTrackLayoutView::pinchZoom(double magnification, double viewportX)
{
    // A running animation would otherwise pull the scale back towards its own target while the
    // fingers move.
    zoomAnimation_.stop();
    // The pointer's place in the viewport becomes a place in the content by adding the scroll: 120
    // in a view scrolled by 300 is 420.
    if (const auto zoom = TimelineNavigation::pinchZoom(magnification, pointsPerSecond_, scrollX_ + viewportX,
                                                        scrollX_)) {
        applyZoom(*zoom);
    }
}

void MultiTrackLayoutView::wheelZoom(double angleDelta, double viewportX)
{
    // One notch (120) zooms by 1.25 about the pointer.
    if (std::isfinite(angleDelta)) {
        // The 1 is taken off because pinchZoom() expects a change and not a factor: 240 gives
        // 1.5625 - 1 = 0.5625, and -120 gives 0.8 - 1 = -0.2. The clamp allows ten notches at
        // once, which keeps the factor between about 0.107 and 9.31.
        pinchZoom(std::pow(1.25, std::clamp(angleDelta, -1200.0, 1200.0) / 120) - 1, viewportX);
    }
}

bool MultiTrackLayoutView::isEditingText() const
{
    const QQuickItem* focused = window() ? window()->activeFocusItem() : nullptr;
    // Compared by class name, which also matches types derived from these two. Without a window
    // there is no focused item, and the answer is false.
    return focused != nullptr && (focused->inherits("QQuickTextInput") || focused->inherits("QQuickTextEdit"));
}

void MultiTrackLayoutView::keyPressEvent(QKeyEvent* event)
{
    // Keys reach the canvas only while it or an item in it has the focus; a field being edited
    // keeps its own.
    if (isEditingText()) {
        event->ignore();
        return;
    }
    const std::optional<KeyDownEvent> key = keyDownEvent(*event);
    const std::optional<KeyShortcut> shortcut = key ? KeyShortcut::fromEvent(*key) : std::nullopt;
    // Key event, shortcut and action are each optional, and a gap at any stage ends in the
    // ignore() below, which lets the key travel on to the parent item.
    const std::optional<TimelineShortcut> action =
        shortcut ? TimelineKeyBindings::actionForKey(reverseBindings_, *shortcut) : std::nullopt;
    if (!action) {
        event->ignore();
        return;
    }
    performShortcut(*action);
    event->accept();
}

void MultiTrackLayoutView::performShortcut(TimelineShortcut action)
{
    constexpr double nudgeInterval = 1;
    const double vh = viewportHeight();
    switch (action) {
    case TimelineShortcut::zoomIn:
        zoomIn();
        return;
    case TimelineShortcut::zoomOut:
        zoomOut();
        return;
    case TimelineShortcut::zoomToSelection:
        // Without an engine this passes no selection and a duration of 0.
        if (const auto zoom = TimelineNavigation::zoomToSelection(engine_ ? engine_->selection() : std::nullopt,
                                                                  engine_ ? engine_->duration() : 0, viewportWidth())) {
            animateZoom(*zoom);
        }
        return;
    case TimelineShortcut::verticalZoomIn:
    case TimelineShortcut::verticalZoomOut: {
        // The two factors are reciprocal, so one step in and one out return to the start: 2 to 2.5
        // and back to 2.
        const double factor = action == TimelineShortcut::verticalZoomIn ? 1.25 : 0.8;
        // The zoom is anchored at the middle of the viewport: scrolled to 200 in a view 600 high,
        // the content at 500 is to stay 300 below the top edge.
        if (const auto step = TimelineNavigation::verticalZoom(verticalZoom_ * factor, verticalZoom_, {1, 4},
                                                               lanesHeight(), 0, scrollY_ + vh / 2, vh / 2, vh)) {
            verticalZoom_ = step->zoom;
            pushRows();
            emit geometryChanged();
            // Asked for only after the new row heights have been announced, because the target may
            // lie beyond the end of the old, shorter content.
            emit scrollRequested(scrollX_, step->scrollY, 0);
            updateWindows();
            presentWaveformsAsynchronously();
        }
        return;
    }
    case TimelineShortcut::clearSelection:
        if (engine_) {
            engine_->setSelection(std::nullopt);
        }
        return;
    case TimelineShortcut::goToStart:
    case TimelineShortcut::goToEnd:
    case TimelineShortcut::nudgeBackward:
    case TimelineShortcut::nudgeForward: {
        if (!engine_) {
            return;
        }
        // The time is read on both sides of the action, so a command that did not move the player,
        // such as going to the start when already there, neither places the playhead nor scrolls.
        const double before = engine_->player() ? engine_->player()->currentTime() : 0;
        engine_->perform(action, nudgeInterval);
        const double after = engine_ && engine_->player() ? engine_->player()->currentTime() : 0;
        // During playback the playhead is left to the motion; only a standing one is placed here,
        // and the view scrolls only if revealTarget() gives a position.
        if (!motion_->isPlaying() && after != before) {
            motion_->placePlayhead(false, after);
            if (const auto target = TimelineNavigation::revealTarget(after, pointsPerSecond_, scrollX_, viewportWidth(),
                                                                     contentWidth())) {
                autoScrollTo(*target, 0);
            }
        }
        return;
    }
    default:
        // Whatever the canvas does not handle itself goes to the engine, with the same interval
        // the nudges use.
        if (engine_) {
            engine_->perform(action, nudgeInterval);
        }
        return;
    }
}

} // namespace ve
