#pragma once

// The edit-session screen's decisions over the editor document: the categories its track menu
// offers, the menu's reorder by category, and the batch rename of the selected tracks (the sheet's
// model while it shows, its plan carried out as one undo step), the audio files added from the
// program's own open panel, the zoom to fit that follows a load while its batches keep arriving,
// and the canvas's keys and waveform drawing from the user's stored shortcuts and waveform detail.
// The owner gives the categories, the category order and the files' import; the screen lays the
// canvas out over the same engine.

#include <Quenda2/editsession/TrackBatchRenameSheetModel.h>
#include <Quenda2/ui/FileImportModel.h>
#include <Quenda2/ui/SessionLoadStatusSource.h>

#include <SystemKit/concurrency/TaskHandle.h>
#include <SystemKit/files/FileURL.h>

#include <vEditorEngine/document/KeyBindings.h>
#include <vEditorEngine/document/Track.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <vector>

namespace ve {
class MultiTrackEngine;
}

namespace sk {
class Sleeper;
class UserDefaults;
} // namespace sk

namespace quenda::editsession {

class EditSessionModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the main window over its engine.")

    Q_PROPERTY(QVariantList trackCategories READ trackCategories NOTIFY categoriesChanged)
    Q_PROPERTY(QStringList trackMenuActions READ trackMenuActions CONSTANT)
    // The batch rename sheet's model while it shows, else null.
    Q_PROPERTY(quenda::editsession::TrackBatchRenameSheetModel* renameSheet READ renameSheet NOTIFY renameSheetChanged)
    // The editor's undo state for the window's Edit menu; the names are undefined when absent.
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY undoStateChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY undoStateChanged)
    Q_PROPERTY(QVariant undoActionName READ undoActionName NOTIFY undoStateChanged)
    Q_PROPERTY(QVariant redoActionName READ redoActionName NOTIFY undoStateChanged)
    // Each increment asks the canvas to fit the whole document.
    Q_PROPERTY(qint64 zoomToFitTick READ zoomToFitTick NOTIFY zoomToFitTickChanged)
    // The audio file dialog shows.
    Q_PROPERTY(bool isImporting READ isImporting NOTIFY isImportingChanged)
    // What the session status panel over the canvas reads (the session's open, its tracks'
    // analysis, a failed open); null: no panel.
    Q_PROPERTY(quenda::ui::SessionLoadStatusSource* loadStatus READ loadStatus NOTIFY loadStatusChanged)
    // The marker the ruler asked to rename, by id (empty: none), and its name when asked.
    Q_PROPERTY(QString renamingMarkerId READ renamingMarkerId NOTIFY markerRenameChanged)
    Q_PROPERTY(QString markerRenameText READ markerRenameText NOTIFY markerRenameChanged)
    // The width of the canvas's track panel as the user last left it, kept in the defaults.
    Q_PROPERTY(double trackPanelWidth READ trackPanelWidth WRITE setTrackPanelWidth NOTIFY trackPanelWidthChanged)
    // The canvas's keys: the defaults with the user's stored shortcuts, which follow the settings
    // window's changes while the screen is open.
    Q_PROPERTY(ve::TimelineKeyBindings keyBindings READ keyBindings NOTIFY keyBindingsChanged)
    // The canvas draws the lighter min/max envelope without the RMS core: the stored waveform
    // detail is exactly "simplified". Any other stored value, or none, draws the full detail; it
    // follows the settings window's changes while the screen is open.
    Q_PROPERTY(bool minMaxWaveforms READ minMaxWaveforms NOTIFY minMaxWaveformsChanged)

public:
    static constexpr const char* reorderActionTitle = "Reorder by Velto Rename";
    static constexpr const char* batchRenameUndoName = "Batch Rename";
    static constexpr const char* trackPanelWidthKey = "Quenda2.editor.trackPanelWidth";
    static constexpr double defaultTrackPanelWidth = 200;

    // The categories of the import settings as the editor shows them (name, 0xRRGGBB).
    using CategoriesSource = std::function<std::vector<ve::TrackCategory>()>;
    // The document's tracks in category order, by id.
    using CategoryOrder = std::function<std::vector<QUuid>(const std::vector<ve::Track>&)>;
    // Turns picked files into tracks appended to the engine; it stops after an await once `stop`
    // is requested.
    using FilesImport = std::function<QCoro::Task<void>(std::vector<sk::FileURL>, std::stop_token stop)>;
    // How long after a batch of tracks another batch still refits the view.
    static constexpr std::chrono::milliseconds loadFollowWindow{1500};

    explicit EditSessionModel(ve::MultiTrackEngine& engine, QObject* parent = nullptr);
    ~EditSessionModel() override;

    void setCategoriesSource(CategoriesSource source);
    void setCategoryOrder(CategoryOrder order) { categoryOrder_ = std::move(order); }
    void setFilesImport(FilesImport import) { filesImport_ = std::move(import); }
    // Where the audio file dialog remembers its folder and the track panel its width, and where
    // the user's editor shortcuts and waveform detail are kept; none: they remember nothing, the
    // keys are the defaults and the waveforms are drawn in full detail.
    void setDefaults(sk::UserDefaults* defaults);
    void setSleeper(sk::Sleeper& sleeper) { sleeper_ = &sleeper; }
    // Null: the shared picker (the program's own panel).
    void setPicker(ui::FileImportPicker* picker) { picker_ = picker; }
    void setLoadStatus(ui::SessionLoadStatusSource* source);
    // Takes the window back to the dashboard.
    void setOnLeave(std::function<void()> onLeave) { onLeave_ = std::move(onLeave); }

    QVariantList trackCategories() const;
    const std::vector<ve::TrackCategory>& categories() const { return categories_; }
    static QStringList trackMenuActions() { return {QString::fromUtf8(reorderActionTitle)}; }
    TrackBatchRenameSheetModel* renameSheet() const { return renameSheet_.get(); }

    bool canUndo() const;
    bool canRedo() const;
    QVariant undoActionName() const;
    QVariant redoActionName() const;
    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();

    // The settings may have changed since: read the categories again.
    Q_INVOKABLE void refreshCategories();
    // The host's track-menu action at `index`, whichever track's menu it came from.
    Q_INVOKABLE void runTrackMenuAction(int index);
    // Puts every track in category order as one undo step; no order given keeps the order.
    void reorderByCategory();
    // Rename Tracks…: the sheet over these tracks (in document order) beside the others' names;
    // nothing when none of them is in the document.
    Q_INVOKABLE void requestBatchRename(const QStringList& trackIds);
    void requestBatchRename(const std::set<QUuid>& trackIds);
    // The sheet closed (Cancel, Escape, or after Rename).
    Q_INVOKABLE void dismissBatchRename();

    // "+" and Add Audio Files…: the audio file dialog, several files, opening in the folder of the
    // last pick; shown for `presenter` (its engine and window).
    Q_INVOKABLE void addAudioFiles(QObject* presenter);
    // The dialog's answer: none (cancelled or failed) does nothing; files are imported, in a task
    // that outlives the screen but stops once the engine's document was reset since it began.
    void handlePickedFiles(const std::optional<QList<QUrl>>& urls);
    bool isImporting() const { return isImporting_; }
    bool hasRunningImport() const;

    qint64 zoomToFitTick() const { return zoomToFitTick_; }
    // The page appears: a document that already has tracks is fitted once.
    Q_INVOKABLE void fitOnAppear();
    // The track count went from `oldCount` to `newCount` (the engine's changes come here too):
    // the first tracks of an empty document, and each batch within the window of the previous
    // one, refit the view; removals never do.
    void followLoad(std::size_t oldCount, std::size_t newCount);
    bool isFollowingLoad() const { return !loadFollow_.isFinished(); }

    // A double-click on a marker in the ruler: its id and current name (empty when the document
    // has no such marker) are kept for the rename field.
    Q_INVOKABLE void noteMarkerRename(const QString& markerId);
    // Return in the field: the marker takes the name (one undo step); a name of spaces clears it.
    // A name with control characters (a pasted line break or tab) is not applied and the field
    // stays (false).
    Q_INVOKABLE bool commitMarkerRename(const QString& name);
    Q_INVOKABLE void cancelMarkerRename(); // Escape
    QString renamingMarkerId() const;
    QString markerRenameText() const { return markerRenameText_; }

    ui::SessionLoadStatusSource* loadStatus() const { return loadStatus_; }
    // The stored width, else 200 (also for a stored value that is not a finite number).
    double trackPanelWidth() const;
    void setTrackPanelWidth(double width);
    const ve::TimelineKeyBindings& keyBindings() const { return keyBindings_; }
    bool minMaxWaveforms() const { return minMaxWaveforms_; }
    // The status panel's way back (Cancel, Back to Home): playback stops, the document is emptied
    // with its undo history, and the window goes back to the dashboard.
    Q_INVOKABLE void leave();

signals:
    void categoriesChanged();
    void renameSheetChanged();
    void undoStateChanged();
    void zoomToFitTickChanged();
    void isImportingChanged();
    void loadStatusChanged();
    void trackPanelWidthChanged();
    void keyBindingsChanged();
    void minMaxWaveformsChanged();
    void markerRenameChanged();

private:
    QPointer<ve::MultiTrackEngine> engine_;
    CategoriesSource categoriesSource_;
    CategoryOrder categoryOrder_;
    std::vector<ve::TrackCategory> categories_;
    std::unique_ptr<TrackBatchRenameSheetModel> renameSheet_;
    QUuid renamingMarker_;
    QString markerRenameText_;

    void setImporting(bool importing);
    void readKeyBindings();
    void readWaveformDetail();
    void onTracksChanged();
    FilesImport filesImport_;
    sk::UserDefaults* defaults_ = nullptr;
    QMetaObject::Connection defaultsChanges_;
    ve::TimelineKeyBindings keyBindings_ = ve::TimelineKeyBindings::defaultBindings();
    bool minMaxWaveforms_ = false;
    sk::Sleeper* sleeper_;
    QPointer<ui::FileImportPicker> picker_;
    bool isImporting_ = false;
    struct RunningImport {
        std::uint64_t generation = 0;
        std::stop_source stop;
        sk::TaskHandle<void> task;
    };
    std::vector<RunningImport> imports_;
    qint64 zoomToFitTick_ = 0;
    std::size_t trackCount_ = 0;
    sk::TaskHandle<void> loadFollow_;
    QPointer<ui::SessionLoadStatusSource> loadStatus_;
    std::function<void()> onLeave_;
};

} // namespace quenda::editsession
