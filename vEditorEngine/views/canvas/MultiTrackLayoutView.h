#pragma once

// The multitrack canvas over the document engine: the corner with the track list, the ruler, the
// headers and the lanes with their cards, the grid and the playhead. Its QML lays out and binds;
// this item decides: geometry and zoom, the windows of rows and points to build, the ruler's and
// the lanes' clicks and drags, the headers' actions, the playhead's motion on the window's frame
// clock, following, and the editor's keys while the canvas (or an item in it) has the focus.

#include <vEditorEngine/document/KeyBindings.h>
#include <vEditorEngine/document/MultiTrackEngine.h>
#include <vEditorEngine/timeline/DragModels.h>
#include <vEditorEngine/timeline/PlayheadMotion.h>
#include <vEditorEngine/timeline/TimeRulerInput.h>
#include <vEditorEngine/timeline/TimelineNavigation.h>
#include <vEditorEngine/timeline/TrackHeaderRules.h>
#include <vEditorEngine/timeline/WindowComputation.h>

#include "CanvasRowsModel.h"

#include <SystemKit/concurrency/TaskHandle.h>

#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>

namespace sk {
class Sleeper;
}

class QQuickWindow;

namespace ve {

class PlayheadDriving;

class MultiTrackLayoutView : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* engine READ engineObject WRITE setEngineObject NOTIFY engineChanged)
    Q_PROPERTY(double pointsPerSecond READ pointsPerSecond WRITE setPointsPerSecond NOTIFY geometryChanged)
    Q_PROPERTY(double gutterWidth READ gutterWidth WRITE setGutterWidth NOTIFY geometryChanged)
    Q_PROPERTY(double rulerHeight READ rulerHeight CONSTANT)
    Q_PROPERTY(double rowHeight READ rowHeight NOTIFY geometryChanged)
    Q_PROPERTY(double contentWidth READ contentWidth NOTIFY geometryChanged)
    // Told with the geometry, and on its own when tracks come or go: every lane binds to the
    // geometry, so a load's batch of tracks that leaves it as it was re-evaluates none of them.
    Q_PROPERTY(double lanesHeight READ lanesHeight NOTIFY lanesHeightChanged)
    Q_PROPERTY(double scrollX READ scrollX WRITE setScrollX NOTIFY scrollChanged)
    Q_PROPERTY(double scrollY READ scrollY WRITE setScrollY NOTIFY scrollChanged)
    Q_PROPERTY(double viewportWidth READ viewportWidth NOTIFY geometryChanged)
    Q_PROPERTY(double viewportHeight READ viewportHeight NOTIFY geometryChanged)
    Q_PROPERTY(double playheadX READ playheadX NOTIFY playheadChanged)
    Q_PROPERTY(double playheadGlide READ playheadGlide NOTIFY playheadChanged)
    Q_PROPERTY(bool showsSelection READ showsSelection NOTIFY selectionChanged)
    Q_PROPERTY(double selectionX READ selectionX NOTIFY selectionChanged)
    Q_PROPERTY(double selectionWidth READ selectionWidth NOTIFY selectionChanged)
    Q_PROPERTY(QVariantList rulerTicks READ rulerTicks NOTIFY scaleChanged)
    // The document's markers the ruler draws: {x (in the ruler), name, markerId}, those in view and
    // up to 60 points left of it, whose labels still show.
    Q_PROPERTY(QVariantList rulerMarkers READ rulerMarkers NOTIFY scaleChanged)
    Q_PROPERTY(QVariantList gridLines READ gridLines NOTIFY scaleChanged)
    Q_PROPERTY(QString rulerAccessibilityValue READ rulerAccessibilityValue NOTIFY scaleChanged)
    Q_PROPERTY(QAbstractItemModel* lanes READ lanesModel CONSTANT)
    Q_PROPERTY(QAbstractItemModel* headers READ headersModel CONSTANT)
    Q_PROPERTY(QObject* rowWindow READ rowWindowObject CONSTANT)
    Q_PROPERTY(QObject* gutterRowWindow READ gutterRowWindowObject CONSTANT)
    Q_PROPERTY(QObject* columnWindow READ columnWindowObject CONSTANT)
    Q_PROPERTY(int trackCount READ trackCount NOTIFY documentChanged)
    Q_PROPERTY(QString trackListLabel READ trackListLabel NOTIFY documentChanged)
    Q_PROPERTY(QVariantList trackListMenu READ trackListMenu NOTIFY documentChanged)
    Q_PROPERTY(bool isFollowing READ isFollowing NOTIFY documentChanged)
    // The track whose name is being edited, by id, so that the edit outlives a rebuilt row.
    // The clip drag in progress: its clip, source and target lanes (-1: none) and whether the clip
    // would fit on the target lane; the lifted card follows the pointer in move mode.
    Q_PROPERTY(QString clipDragId READ clipDragId NOTIFY clipDragChanged)
    Q_PROPERTY(int clipDragSource READ clipDragSource NOTIFY clipDragChanged)
    Q_PROPERTY(int clipDragTarget READ clipDragTarget NOTIFY clipDragChanged)
    Q_PROPERTY(bool clipDragDrops READ clipDragDrops NOTIFY clipDragChanged)
    Q_PROPERTY(bool clipDragMoves READ clipDragMoves NOTIFY clipDragChanged)
    Q_PROPERTY(double clipDragX READ clipDragX NOTIFY clipDragChanged)
    Q_PROPERTY(double clipDragY READ clipDragY NOTIFY clipDragChanged)
    Q_PROPERTY(QString renamingTrackId READ renamingTrackId NOTIFY renamingChanged)
    Q_PROPERTY(QString renameDraft READ renameDraft WRITE setRenameDraft NOTIFY renamingChanged)
    // What the host adds to the track menus: its categories (maps of "name" and "color", 0xRRGGBB),
    // actions of its own by title, Rename Tracks… over a selection, and Add Audio Files….
    Q_PROPERTY(QVariantList trackCategories READ trackCategories WRITE setTrackCategories NOTIFY menusChanged)
    Q_PROPERTY(QStringList trackMenuActions READ trackMenuActions WRITE setTrackMenuActions NOTIFY menusChanged)
    Q_PROPERTY(bool offersBatchRename READ offersBatchRename WRITE setOffersBatchRename NOTIFY menusChanged)
    Q_PROPERTY(bool offersAddTrack READ offersAddTrack WRITE setOffersAddTrack NOTIFY menusChanged)
    // Whether a drag on a clip may move it in time, or to another lane; where it may not, the drag
    // selects a time range.
    Q_PROPERTY(bool allowsClipHorizontalMove READ allowsClipHorizontalMove WRITE setAllowsClipHorizontalMove
                   NOTIFY clipMovesChanged)
    Q_PROPERTY(bool allowsClipLaneMove READ allowsClipLaneMove WRITE setAllowsClipLaneMove NOTIFY clipMovesChanged)
    // Time ranges drawn dimmed over a track's lane: track id → [[lower, upper], …] in seconds. A
    // range that is no number or ends before it starts is left out.
    Q_PROPERTY(QVariantMap laneDimRanges READ laneDimRanges WRITE setLaneDimRanges NOTIFY laneDimRangesChanged)
    // Whether the GPU overlay under the lanes draws the clips' waveforms: their cards are then kept
    // built further out and follow a fast scroll at once. A card of the shape canvas builds its
    // outlines as it comes, so its rows wait until a fast scroll slows.
    Q_PROPERTY(bool gpuWaveforms READ gpuWaveforms WRITE setGpuWaveforms NOTIFY gpuWaveformsChanged)
    // Whether the GPU overlay presents in step with the rest of the window: off from each
    // interactive zoom step, horizontal or vertical, until 0.15 s after the last.
    Q_PROPERTY(bool waveformSynchronousPresentation READ waveformSynchronousPresentation NOTIFY
                   waveformPresentationChanged)
    // The keys of the editor's actions while the canvas has the focus; the defaults until the host
    // gives the user's.
    Q_PROPERTY(ve::TimelineKeyBindings keyBindings READ keyBindings WRITE setKeyBindings NOTIFY keyBindingsChanged)
    // The lanes' height factor, 1 … 4 by the keys; a host's zoom control may set 0.5 … 4.
    Q_PROPERTY(double verticalZoom READ verticalZoom WRITE setVerticalZoom NOTIFY geometryChanged)

public:
    static constexpr double minimumGutterWidth = 160;
    static constexpr double maximumGutterWidth = 400;
    static constexpr double cardHeight = 96;

    explicit MultiTrackLayoutView(QQuickItem* parent = nullptr);
    ~MultiTrackLayoutView() override;

    // Tests: virtual time for the glides and the deferred row updates, a manual frame clock.
    void setSleeper(sk::Sleeper& sleeper);
    std::function<double()> mediaClock;
    // Where the pointer is, in this view, read as the drag auto-scroll ticks (no event arrives
    // while the pointer stands still near an edge). Tests place it here.
    std::function<QPointF()> pointerPosition;
    std::function<std::unique_ptr<PlayheadDriving>(QQuickItem*)> makeDriver;

    QObject* engineObject() const;
    void setEngineObject(QObject* engine);
    MultiTrackEngine* engine() const { return engine_; }

    double pointsPerSecond() const { return pointsPerSecond_; }
    void setPointsPerSecond(double pps);
    double gutterWidth() const { return gutterWidth_; }
    void setGutterWidth(double width); // the panel's edge: 160 … 400
    double rulerHeight() const { return 24; }
    double rowHeight() const { return cardHeight * verticalZoom_; }
    double contentWidth() const;
    double lanesHeight() const;
    double scrollX() const { return scrollX_; }
    void setScrollX(double x);
    double scrollY() const { return scrollY_; }
    void setScrollY(double y);
    double viewportWidth() const { return std::max(0.0, width() - gutterWidth_); }
    double viewportHeight() const { return std::max(0.0, height() - rulerHeight()); }
    double playheadX() const { return playheadX_; }
    double playheadGlide() const { return playheadGlide_; }
    bool showsSelection() const;
    double selectionX() const;
    double selectionWidth() const;
    QVariantList rulerTicks() const;
    QVariantList rulerMarkers() const;
    QVariantList gridLines() const;
    QString rulerAccessibilityValue() const;
    QAbstractItemModel* lanesModel() { return &lanes_; }
    QAbstractItemModel* headersModel() { return &headers_; }
    QObject* rowWindowObject() { return rowWindow(); }
    QObject* gutterRowWindowObject() { return gutterRowWindow(); }
    QObject* columnWindowObject() { return columnWindow(); }
    CanvasRowsModel* lanes() { return &lanes_; }
    CanvasRowsModel* headers() { return &headers_; }
    RowVirtualizationWindow* rowWindow() { return &windows_->rowWindow(); }
    RowVirtualizationWindow* gutterRowWindow() { return &windows_->gutterRowWindow(); }
    ColumnVirtualizationWindow* columnWindow() { return &windows_->columnWindow(); }
    int trackCount() const;
    QString trackListLabel() const;
    QVariantList trackListMenu() const;
    bool isFollowing() const { return isFollowing_; }
    QVariantList trackCategories() const;
    void setTrackCategories(const QVariantList& categories);
    QStringList trackMenuActions() const { return trackMenuActions_; }
    void setTrackMenuActions(const QStringList& titles);
    bool offersBatchRename() const { return offersBatchRename_; }
    void setOffersBatchRename(bool offers);
    bool offersAddTrack() const { return offersAddTrack_; }
    void setOffersAddTrack(bool offers);
    double verticalZoom() const { return verticalZoom_; }
    void setVerticalZoom(double zoom);
    bool allowsClipHorizontalMove() const { return allowsClipHorizontalMove_; }
    void setAllowsClipHorizontalMove(bool allows);
    bool allowsClipLaneMove() const { return allowsClipLaneMove_; }
    void setAllowsClipLaneMove(bool allows);
    QVariantMap laneDimRanges() const { return laneDimRangesValue_; }
    void setLaneDimRanges(const QVariantMap& ranges);
    bool gpuWaveforms() const { return gpuWaveforms_; }
    bool waveformSynchronousPresentation() const { return waveformSynchronous_; }
    void setGpuWaveforms(bool gpu);
    const TimelineKeyBindings& keyBindings() const { return keyBindings_; }
    void setKeyBindings(const TimelineKeyBindings& bindings);

    // Lanes.
    Q_INVOKABLE void laneClicked(int row, double x, double dx, double dy, int modifiers);
    // A press on a clip's body, moved by (dx, dy) from startX (timeline points): moves the clip or
    // selects a range once past the threshold; its release edits the document once, or clicks.
    Q_INVOKABLE void clipDragged(int lane, const QString& clipId, double startX, double dx, double dy, int modifiers);
    Q_INVOKABLE void clipReleased(int lane, const QString& clipId, double startX, double dx, double dy, int modifiers);
    Q_INVOKABLE void clipDragCancelled();
    // An edge of the selected clip dragged by dx points: the trimmed card's {x, width} (empty
    // without a usable scale), also published as the trimmed clip (clipTrimPreviewed); its release
    // trims the clip.
    Q_INVOKABLE QVariantMap clipTrimPreview(int lane, const QString& clipId, bool leading, double dx);
    Q_INVOKABLE void clipTrimReleased(int lane, const QString& clipId, bool leading, double dx);
    Q_INVOKABLE void clipTrimCancelled();
    QString clipDragId() const;
    int clipDragSource() const { return clipDrag_ ? static_cast<int>(clipDrag_->sourceLane) : -1; }
    int clipDragTarget() const { return clipDrag_ ? static_cast<int>(clipDrag_->targetLane) : -1; }
    bool clipDragDrops() const { return clipDragDrops_; }
    bool clipDragMoves() const { return clipDragMode_ == ClipBodyDrag::Mode::move; }
    double clipDragX() const { return clipDragX_; }
    double clipDragY() const { return clipDragY_; }
    // Headers.
    Q_INVOKABLE void headerClicked(int row, int modifiers);
    // The press on a header: the offset to draw it at; its release clicks or reorders.
    Q_INVOKABLE double headerDragged(int row, double dx, double dy);
    Q_INVOKABLE void headerReleased(int row, double dy, int modifiers);
    Q_INVOKABLE void headerDragCancelled();
    Q_INVOKABLE bool renameTrack(int row, const QString& name); // false: the name is not applied
    Q_INVOKABLE void beginRename(int row);
    Q_INVOKABLE void commitRename(); // Return, focus loss, deselection
    Q_INVOKABLE void cancelRename(); // Escape
    QString renamingTrackId() const;
    QString renameDraft() const { return QString::fromStdString(renaming_.draftName()); }
    void setRenameDraft(const QString& text) { renaming_.setDraftName(text.toStdString()); }
    Q_INVOKABLE void toggleMute(int row);
    Q_INVOKABLE void toggleSolo(int row);
    Q_INVOKABLE void setFaderPosition(int row, double position);
    Q_INVOKABLE void resetFader(int row);
    // What the dB field shows after Return or focus loss, and whether it keeps the focus.
    Q_INVOKABLE QVariantMap commitFaderText(int row, const QString& text);
    Q_INVOKABLE QVariantList headerMenu(int row) const;
    Q_INVOKABLE QString headerDragHelp(int row) const;
    Q_INVOKABLE void runHeaderMenu(int row, int command, int argument);
    Q_INVOKABLE void runTrackListMenu(int command);
    // Ruler.
    // x in the timeline; y, when known, from the ruler's top.
    Q_INVOKABLE void rulerPressed(double x, int clickCount, double y = -1);
    // Whether a press at this point of the ruler (x in the viewport) is on a marker: the playhead's
    // head leaves such presses to the ruler, so a double-click on a marker renames it even when
    // its first click brought the playhead there.
    Q_INVOKABLE bool rulerMarkerAt(double viewportX, double y) const;
    Q_INVOKABLE void rulerDragged(double x);
    Q_INVOKABLE void rulerReleased(double x);
    // Zoom.
    Q_INVOKABLE void zoomIn();
    Q_INVOKABLE void zoomOut();
    // The whole document in the viewport.
    Q_INVOKABLE void zoomToFit();
    Q_INVOKABLE void pinchZoom(double magnification, double viewportX);
    Q_INVOKABLE void wheelZoom(double angleDelta, double viewportX);
    // The playhead's head.
    Q_INVOKABLE void scrubBegan();
    Q_INVOKABLE void scrubMoved(double x);
    Q_INVOKABLE void scrubEnded(double x);

    // Tests and the frame clock: one playhead frame.
    void tickPlayhead();
    PlayheadMotion& playhead() { return *motion_; }

signals:
    void engineChanged();
    void gpuWaveformsChanged();
    void waveformPresentationChanged();
    void keyBindingsChanged();
    void geometryChanged();
    void lanesHeightChanged();
    void scrollChanged();
    void playheadChanged();
    void selectionChanged();
    void scaleChanged();
    void documentChanged();
    // The view asks its panes to move (zoom, follow, reveal).
    void scrollRequested(double x, double y, double duration);
    void renameRequested(int row);
    // A double-click on a marker in the ruler asks its host for a new name.
    void renameMarkerRequested(const QString& markerId);
    void renamingChanged();
    void menusChanged();
    // The host's own track-menu action at this position, chosen from the menu of that track.
    void trackMenuActionChosen(int index, const QString& trackId);
    // Rename Tracks…: the selected tracks, in document order.
    void renameMultipleTracksRequested(const QStringList& trackIds);
    void addTrackRequested();
    void clipDragChanged();
    void clipMovesChanged();
    void laneDimRangesChanged();
    // A move drag is over: released (its edit asked of the document) or cancelled.
    void clipMoveEnded(bool released);
    // An edge drag shows the clip trimmed to this start, length and source offset (seconds); it is
    // over when released (the trim asked of the document, if any) or cancelled.
    void clipTrimPreviewed(const QString& clipId, double startTime, double duration, double sourceStart);
    void clipTrimEnded(bool released);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override; // the window's touches

private Q_SLOTS:
    void pull(); // re-reads the document

private:
    class Host;
    friend class Host;

    void pushRows();
    void updateWindows();
    void applyZoom(const ZoomRequest& zoom);
    // A zoom step: the overlay presents asynchronously until 0.15 s after the last one.
    void presentWaveformsAsynchronously();
    void animateZoom(const ZoomRequest& zoom);
    void performShortcut(TimelineShortcut action);
    void autoScrollTo(double x, double duration);
    void startDragAutoScroll();
    void stopDragAutoScroll();
    void dragAutoScrollTick();
    void holdDragRow(std::optional<int> row);
    VisibleRect windowedRect() const; // what the rows are built for
    void setFollowing(bool following);
    double now() const;
    bool isEditingText() const;
    // Two fingers of a touchscreen over the lanes: the pinch takes both points from whatever holds
    // them and zooms about their centre; true while it goes on (until the last finger lifts). One
    // finger is left alone.
    bool touchPinch(QTouchEvent* event);
    void watchTouches(QQuickWindow* window);

    QPointer<MultiTrackEngine> engine_;
    std::vector<QMetaObject::Connection> engineConnections_;
    sk::Sleeper* sleeper_;
    std::unique_ptr<Host> host_;
    std::unique_ptr<WindowComputation> windows_;
    std::unique_ptr<PlayheadMotion> motion_;
    std::unique_ptr<DelayedPerform> autoScrollFinish_;
    sk::TaskHandle<void> dragScrollTimer_;
    std::unique_ptr<PlayheadDriving> driver_;
    CanvasRowsModel lanes_{CanvasRowsModel::Kind::lanes};
    CanvasRowsModel headers_{CanvasRowsModel::Kind::gutter};
    TimeRulerInput ruler_;
    RangeSelectionController rangeSelection_;
    ZoomAnimation zoomAnimation_;
    TimelineKeyBindings keyBindings_ = TimelineKeyBindings::defaultBindings();
    std::unordered_map<KeyShortcut, TimelineShortcut> reverseBindings_; // built from keyBindings_
    TrackHeaderDrag headerDrag_;
    TrackHeaderEditing renaming_;
    QUuid renamingTrack_;
    std::unique_ptr<DelayedPerform> zoomFrame_;
    std::unique_ptr<DelayedPerform> presentationRestore_;
    std::shared_ptr<std::function<void()>> zoomFrameAction_;

    double pointsPerSecond_ = 80;
    // The document's length as last read: every row's bindings read the content width, and the
    // engine works its length out over every clip.
    double duration_ = 0;
    // The track count as the last pull read it.
    int pulledTrackCount_ = 0;
    // The editor's revision of its track list when the rows were last pushed.
    std::optional<std::int64_t> pushedTracksRevision_;
    ZoomLimits zoomRange_;
    double gutterWidth_ = 200;
    double verticalZoom_ = 1;
    double scrollX_ = 0;
    double scrollY_ = 0;
    double playheadX_ = -6;
    double playheadGlide_ = 0;
    bool isFollowing_ = true;
    bool isAutoScrolling_ = false;
    std::optional<TimeRange> liveSelection_;
    std::optional<double> touchPinchSpan_; // the fingers' distance at the last step of a pinch
    bool touchPinchHolds_ = false;         // a pinch began: the touches are the view's until all lift
    QPointer<QQuickWindow> touchWindow_;
    std::optional<ClipBodyDrag::Mode> clipDragMode_;
    std::optional<ClipDrag> clipDrag_;
    bool clipDragDrops_ = false;
    double clipDragX_ = 0;
    double clipDragY_ = 0;
    EdgeAutoScroller edgeScroller_;
    std::optional<int> dragRow_; // the lane or header a drag holds, kept built
    PlayheadFollowConfiguration followConfiguration_;
    std::vector<TrackCategory> trackCategories_;
    QStringList trackMenuActions_;
    bool offersBatchRename_ = false;
    bool offersAddTrack_ = false;
    bool allowsClipHorizontalMove_ = false;
    bool allowsClipLaneMove_ = false;
    bool gpuWaveforms_ = false;
    bool waveformSynchronous_ = true;
    QVariantMap laneDimRangesValue_;
    std::map<QUuid, std::vector<DimRange>> laneDimRanges_;
};

} // namespace ve
