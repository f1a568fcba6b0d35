#pragma once

// The main window's content once the user is signed in: the one screen shown (dashboard,
// organise, export, import, processing), the screen to go back to from the queue, the pages of
// the session and export screens, the width class and the window's sizing, the commit toast, the
// preset alert, the way home, and what happens at every move between screens (the resets,
// preparations and cancellations each move needs). It owns, for the window's life, the editor
// engine, the import and export models and the dashboard's session loader; it turns committed
// imports into queue jobs and reopens queued jobs where they were left; it keeps the engine's
// settings in step with the stored preferences. Main thread only.
//
// The tour, the notifications presenter and the print shortcuts plug in through ContentTour and
// the services below; without them nothing of theirs shows.

#include <Quenda2/content/QueueJobResumer.h>
#include <Quenda2/content/ContentScreenModels.h>
#include <Quenda2/content/ContentScreens.h>
#include <Quenda2/content/ContentSizing.h>
#include <Quenda2/content/ContentTour.h>
#include <Quenda2/content/OrganizePass.h>
#include <Quenda2/export/ExportScreenController.h>
#include <Quenda2/home/HomeViewModel.h>
#include <Quenda2/home/ImportFilesRowLoad.h>
#include <Quenda2/import/ImportLeftOutNote.h>
#include <Quenda2/import/ImportScreenPage.h>
#include <Quenda2/importmodel/ImportDestinationPage.h>
#include <Quenda2/queue/QueueJob.h>
#include <Quenda2/queue/QueueManaging.h>
#include <Quenda2/settings/AudioNormalize.h>
#include <Quenda2/ui/HomeExit.h>

#include <vEditorEngine/document/MultiTrackEngine.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace sk {
class UserDefaults;
}

namespace quenda {
class AppContainer;
class AuthManaging;
class InAppNotificationsManaging;
} // namespace quenda

namespace quenda::content {

class ContentPrintShortcuts;

// The container's session manager, settings and analysis as an organise pass reads them.
OrganizePassSources organizePassSources(AppContainer& container);

class ContentViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the application with its services.")
    Q_PROPERTY(int currentScreen READ currentScreenValue NOTIFY currentScreenChanged)
    // Whether the last screen change runs inside the standard spring (else at once).
    Q_PROPERTY(bool screenChangeAnimated READ screenChangeAnimated NOTIFY currentScreenChanged)
    // Screen changes fade (reduce motion, or a tour block is active) instead of sliding.
    Q_PROPERTY(bool screenTransitionFades READ screenTransitionFades NOTIFY transitionChanged)
    Q_PROPERTY(bool hasQueueReturn READ hasQueueReturn NOTIFY queueReturnChanged)
    Q_PROPERTY(int importSubScreen READ importSubScreen WRITE setImportSubScreen NOTIFY importSubScreenChanged)
    // The organise or the import screen on its editor page: while it shows, the editor's undo
    // state is the window's Edit menu's.
    Q_PROPERTY(bool showsEditorPage READ showsEditorPage NOTIFY editorPageShownChanged)
    Q_PROPERTY(int exportSubScreen READ exportSubScreen WRITE setExportSubScreen NOTIFY exportSubScreenChanged)
    Q_PROPERTY(int layoutWidth READ layoutWidthValue NOTIFY layoutWidthChanged)
    Q_PROPERTY(bool layoutWidthAnimated READ layoutWidthAnimated NOTIFY layoutWidthChanged)
    Q_PROPERTY(double minimumContentWidth READ minimumContentWidth NOTIFY minimumContentSizeChanged)
    Q_PROPERTY(double minimumContentHeight READ minimumContentHeight NOTIFY minimumContentSizeChanged)
    Q_PROPERTY(double idealContentWidth READ idealContentWidth CONSTANT)
    Q_PROPERTY(double idealContentHeight READ idealContentHeight CONSTANT)
    Q_PROPERTY(bool hasCommitMessage READ hasCommitMessage NOTIFY commitMessageChanged)
    Q_PROPERTY(QString commitMessage READ commitMessage NOTIFY commitMessageChanged)
    Q_PROPERTY(bool showsPresetAlert READ showsPresetAlert NOTIFY presetErrorChanged)
    Q_PROPERTY(QString presetAlertTitle READ presetAlertTitle CONSTANT)
    Q_PROPERTY(QString presetAlertMessage READ presetAlertMessage NOTIFY presetErrorChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY transitionChanged)
    Q_PROPERTY(bool sessionIsOpen READ sessionIsOpen NOTIFY sessionPresenceChanged)
    // Notification popups only while the tour shows nothing.
    Q_PROPERTY(bool canPresentPopup READ canPresentPopup NOTIFY tourChanged)
    Q_PROPERTY(quenda::ui::HomeExit* homeExit READ homeExit CONSTANT)
    Q_PROPERTY(quenda::QueueManaging* queue READ queue CONSTANT)
    Q_PROPERTY(quenda::ImportRoutingSource* importRouting READ importRouting CONSTANT)
    // The import screen's destination card (an ImportDestinationViewModel), or null.
    Q_PROPERTY(QObject* importDestination READ importDestination CONSTANT)
    // The import screen's session-settings page (an ImportScreenPage over the same model), or null.
    Q_PROPERTY(QObject* importPage READ importPage CONSTANT)
    Q_PROPERTY(quenda::ui::ExportRefreshSource* exportRefresh READ exportRefresh CONSTANT)
    // What the export screen is given: the export model, its services, the page and the moves.
    Q_PROPERTY(quenda::exportscreens::ExportScreenHost* exportScreen READ exportScreen CONSTANT)
    Q_PROPERTY(ve::MultiTrackEngine* engine READ engine CONSTANT)
    Q_PROPERTY(QObject* notifications READ notificationsObject CONSTANT)
    Q_PROPERTY(quenda::content::ContentTour* tour READ tour CONSTANT)
    // The dashboard screen's view model; null: the placeholder dashboard.
    Q_PROPERTY(QObject* dashboard READ dashboard CONSTANT)
    Q_PROPERTY(int trackCount READ trackCount NOTIFY tracksChanged)
    Q_PROPERTY(QStringList trackNames READ trackNames NOTIFY tracksChanged)
    // The organise screen's pass: its editor page, commit and page moves.
    Q_PROPERTY(quenda::content::OrganizePass* organizePass READ organizePass CONSTANT)
    // What the drop zone's load left out, for the import screen's editor page.
    Q_PROPERTY(quenda::importscreen::ImportLeftOutNoteModel* importLeftOut READ importLeftOut CONSTANT)

public:
    // The stored preferences the main window reads (shared with the settings panes).
    static constexpr std::string_view previewOutputDeviceKey = "Quenda2.settings.previewOutputDeviceUID";
    static constexpr std::string_view printShortcutsKey = "Quenda2.settings.printShortcuts";
    static constexpr std::string_view defaultGridModeKey = "Quenda2.settings.defaultGridMode";
    static constexpr std::string_view defaultSecondsGridKey = "Quenda2.settings.defaultSecondsGrid";
    static constexpr std::string_view snapEnabledKey = "Quenda2.settings.snapEnabled";
    static constexpr std::string_view autoDetectBPMKey = "Quenda2.settings.autoDetectBPM";
    static constexpr std::string_view linkedBPMKey = "Quenda2.settings.linkedBPM";
    static constexpr double defaultSecondsGrid = 0.25;

    // Everything the content reaches outside itself; each reference must outlive the model.
    struct Services {
        QueueManaging& queue;
        // The queue operations beyond QueueManaging: enqueue (kind, title, subtitle, id), start
        // only these jobs (nothing new while the queue runs), remove unless it is the running job,
        // mark a failed job as reopened (empty: no mark).
        std::function<void(QueueJobKind, std::string, std::string, QUuid)> enqueue{};
        std::function<void(std::set<QUuid>)> startJobs{};
        std::function<void(const QUuid&)> removeUnlessRunning{};
        std::function<void(const QUuid&)> markReopened{};
        // The session manager, observed through its currentSessionChanged() signal, and whether a
        // session is open now.
        QObject* sessionManager = nullptr;
        std::function<bool()> sessionIsOpen{};
        // The recognition results and the stereo-content analysis dropped.
        std::function<void()> resetAnalysis{};
        InAppNotificationsManaging* notifications = nullptr;
        // The account, whose unusable password-reset links the toast tells while the content is
        // on screen; null: none are told here.
        AuthManaging* account = nullptr;
        sk::UserDefaults& defaults;
        // The import defaults' normalisation settings, read at each use.
        std::function<AudioNormalize()> audioNormalize{};
        // The engine; empty: the editor's own loader and player.
        std::function<std::unique_ptr<ve::MultiTrackEngine>()> makeEngine{};
        // The screens' models; empty: the import screen's model and the export placeholder.
        std::function<std::unique_ptr<ImportSessionModel>()> makeImportModel{};
        std::function<std::unique_ptr<ExportSessionModel>()> makeExportModel{};
        // The import screen's destination card over its model and the editor's tracks; empty: no
        // card (the import model is another than the screen's, or no Pro Tools to talk to).
        std::function<std::unique_ptr<ImportDestinationPage>(ProToolsImportSessionViewModel&,
                                                              ImportDestinationStep::TracksSource)>
            makeImportDestination{};
        // The whole session-settings page over the destination card, the model, the engine and the
        // loader whose loads gather the dropped files; empty: the card alone.
        std::function<std::unique_ptr<importscreen::ImportScreenPage>(
            ProToolsImportSessionViewModel&, ImportDestinationPage&, ve::MultiTrackEngine&, HomeViewModel&)>
            makeImportPage{};
        // Fresh services for the export model, built each time the export screen appears (its
        // commit sink among them); empty: the model keeps what it was configured with.
        std::function<ProToolsExportSessionViewModel::Dependencies()> exportDependencies{};
        // RecentsManager::record; empty: nothing is recorded.
        std::function<void(const ptk::SessionInfo&, AppState, std::uint64_t)> recordRecent{};
        // What a session load works with, over the given engine (the resumer's loads).
        std::function<SessionLoadInputs(ve::MultiTrackEngine&)> sessionLoadInputs{};
        // The resumer of queued jobs; empty: QueueJobResumer over sessionLoadInputs.
        std::function<std::unique_ptr<JobResuming>(HomeViewModel& loader, ve::MultiTrackEngine& engine,
                                                   ImportSessionModel& importModel)>
            makeResumer{};
        // The dashboard screen's view model over the window's loader and engine, navigating
        // through the given function; empty: the placeholder dashboard.
        // `showLeftOut` puts what a drop zone's load left out on the import screen's page.
        std::function<std::unique_ptr<QObject>(HomeViewModel& loader, ve::MultiTrackEngine& engine,
                                               std::function<void(AppState)> navigate,
                                               std::function<void(const ImportFilesRowLoad::Outcome&)> showLeftOut)>
            makeDashboard{};
        // Null: no tour.
        ContentTour* tour = nullptr;
        // Empty: the desktop's handler. Only http and https addresses ever reach it.
        std::function<void(const QUrl&)> openURL{};
        std::function<void()> openSettingsWindow{};
        // Empty: the analytics facade's screen view.
        std::function<void(const std::string&)> recordScreen{};
        // The global print shortcuts, printing through the window's export model; empty: none.
        std::function<std::unique_ptr<ContentPrintShortcuts>(ProToolsExportSessionViewModel&)> makePrintShortcuts{};
        // The main window; empty: none until setWindow.
        ContentWindowSizer::WindowProvider window{};
        // Empty: the next turn of the event loop.
        ContentWindowSizer::Post post{};
        // What an organise pass reads of the session, the settings and the analysis; its routes
        // are read through the import screen's destination page when there is one.
        OrganizePassSources organize{};

        // The container's services and the application's defaults.
        static Services from(AppContainer& container);
    };

    explicit ContentViewModel(Services services, QObject* parent = nullptr);
    ~ContentViewModel() override;

    // --- State ---
    AppState currentState() const { return currentState_; }
    int currentScreenValue() const { return ContentScreen::of(currentState_); }
    bool screenChangeAnimated() const { return screenChangeAnimated_; }
    bool screenTransitionFades() const;
    std::optional<AppState> queueReturn() const { return queueReturn_; }
    bool hasQueueReturn() const { return queueReturn_.has_value(); }
    int importSubScreen() const { return importSubScreen_; }
    void setImportSubScreen(int page);
    bool showsEditorPage() const { return isSessionScreen(currentState_) && importSubScreen_ == ImportScreens::Editor; }
    int exportSubScreen() const { return exportSubScreen_; }
    void setExportSubScreen(int page);
    LayoutWidth layoutWidth() const { return sizer_.layoutWidth(); }
    int layoutWidthValue() const { return sizer_.layoutWidth(); }
    bool layoutWidthAnimated() const { return layoutWidthAnimated_; }
    double minimumContentWidth() const { return sizing::minimumContentWidth(currentState_); }
    double minimumContentHeight() const { return sizing::minimumContentHeight(layoutWidth(), currentState_); }
    static double idealContentWidth() { return sizing::idealContentSize.width(); }
    static double idealContentHeight() { return sizing::idealContentSize.height(); }
    const MiniReturn& miniReturn() const { return sizer_.miniReturn(); }
    ContentWindowSizer& sizer() { return sizer_; }
    bool hasCommitMessage() const { return commitMessage_.has_value(); }
    QString commitMessage() const { return commitMessage_.value_or(QString()); }
    bool showsPresetAlert() const { return exportModel_->presetError().has_value(); }
    static QString presetAlertTitle() { return QStringLiteral("Couldn't use that preset"); }
    // What the toast says of a password-reset link that could not be used.
    static QString unusableRecoveryLinkMessage();
    QString presetAlertMessage() const { return exportModel_->presetError().value_or(QString()); }
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool reduceMotion);
    bool sessionIsOpen() const;
    bool canPresentPopup() const { return !tour_->isOnScreen(); }
    ui::HomeExit* homeExit() const { return homeExit_; }
    QueueManaging* queue() const { return &services_.queue; }
    ImportSessionModel& importModel() const { return *importModel_; }
    ExportSessionModel& exportModel() const { return *exportModel_; }
    ImportRoutingSource* importRouting() const { return importModel_.get(); }
    QObject* importDestination() const { return importDestination_ ? &importDestination_->view() : nullptr; }
    importscreen::ImportScreenPage* importPage() const { return importPage_.get(); }
    ui::ExportRefreshSource* exportRefresh() const { return exportModel_.get(); }
    exportscreens::ExportScreenHost* exportScreen() const { return exportScreen_; }
    ve::MultiTrackEngine* engine() const { return engine_.get(); }
    HomeViewModel& sessionLoader() const { return *sessionLoader_; }
    QObject* notificationsObject() const;
    ContentTour* tour() const { return tour_; }
    ContentPrintShortcuts* printShortcuts() const { return printShortcuts_.get(); }
    QObject* dashboard() const { return dashboard_.get(); }
    OrganizePass* organizePass() const { return organizePass_.get(); }
    importscreen::ImportLeftOutNoteModel* importLeftOut() const { return importLeftOut_; }
    int trackCount() const;
    QStringList trackNames() const;
    // Organise or import with at least one track in the editor: going home loses work.
    bool homeExitNeedsConfirmation() const;

    // --- The moves between screens ---
    // The dashboard's screen binding: prepares the new screen, then shows it (in the spring).
    Q_INVOKABLE void navigate(int screen) { navigate(ContentScreen::state(screen)); }
    void navigate(AppState screen);
    // The tour's moves and the replay's: the session screens left as the way home leaves them (the
    // load cancelled, the editor stopped and cleared), then the new screen prepared and shown.
    void presentScreen(AppState screen);
    // The organise, import and export screens' binding: leaves the session screens, no preparation.
    Q_INVOKABLE void setScreen(int screen) { setScreen(ContentScreen::state(screen)); }
    void setScreen(AppState screen);
    // The processing screen's plain binding: the screen changes with nothing prepared or reset,
    // at once or (going home) inside the standard spring.
    Q_INVOKABLE void writeScreenFromQueue(int screen, bool animated = false);
    void leaveSessionScreens(AppState from, AppState to);
    // The processing screen's back action; nothing without a remembered screen.
    Q_INVOKABLE void returnFromQueue();
    // The toolbar's queue button.
    Q_INVOKABLE void openQueue();
    // The leave action of the way home (asks the tour first while it is on screen).
    Q_INVOKABLE void requestGoHome();
    void goHome();
    Q_INVOKABLE void openSettings();

    // --- Jobs ---
    // The import screen's commit sink.
    void runImportNow(ImportJobPayload payload, std::string title, std::string subtitle);
    void enqueueImport(ImportJobPayload payload, std::string title, std::string subtitle);
    // The processing screen's reopen of a job.
    void resumeJob(const QueueJob& job);
    // The processing screen's reopen of the job with this id (braces optional); nothing for an id
    // the queue does not hold.
    Q_INVOKABLE void resumeQueuedJob(const QString& jobID);
    void resumeFinished(const QueueJobResumption& resumption, const QUuid& jobID);
    // What the commit toast says of a reopened import: the tracks left out as already in its
    // session (those its look found there after a call cut off among them), the files gone for
    // good, and the files not looked for as the session could not be read; none when nothing was
    // left out.
    static std::optional<std::string> resumedImportNote(const QueueJobResumption& resumption,
                                                        const std::vector<std::string>& filesLeftOut,
                                                        const std::vector<std::string>& tracksFoundInSession = {},
                                                        const std::vector<std::string>& filesNotLookedFor = {});

    // --- Toast, alert, links ---
    Q_INVOKABLE void showCommitMessage(const QString& text);
    Q_INVOKABLE void dismissCommitMessage();
    Q_INVOKABLE void dismissPresetAlert();
    Q_INVOKABLE void openNotificationLink(const QUrl& url);
    // Whether a link from the main window may be opened: http and https only.
    static bool isOpenableLink(const QUrl& url);

    // --- Window and lifecycle ---
    // The content's measured width.
    Q_INVOKABLE void updateLayoutWidth(double width);
    // The content appeared / disappeared: the window preparation, the engine settings, the
    // first screen view.
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void disappeared();
    // The engine settings from the stored preferences.
    void applyEditorPreferences();
    void applyOutputDevice();
    void applyNormalizationTargets();
    void applyAutoTempoDetection();

signals:
    void currentScreenChanged();
    void transitionChanged();
    void queueReturnChanged();
    void importSubScreenChanged();
    void editorPageShownChanged();
    void exportSubScreenChanged();
    void layoutWidthChanged();
    void minimumContentSizeChanged();
    void commitMessageChanged();
    void presetErrorChanged();
    void sessionPresenceChanged();
    void tourChanged();
    void tracksChanged();

private:
    void prepareScreen(AppState screen);
    void setCurrentState(AppState screen, bool animated);
    void screenDidChange(AppState screen);
    // The analytics screen view of `screen` (on appearing and at every screen change).
    void recordScreenView(AppState screen);
    Q_SLOT void onSessionPresenceChanged();
    void onDefaultsChanged(const QString& key);
    void onCompletionSummaryChanged();
    void onRecoveryLinkNoticeChanged();
    void refreshHomeExit();
    void makeExportScreenHost();
    void startResume(const QueueJob& job, const QueueJobResumption& resumption);
    void makeOrganizePass();

    Services services_;
    std::unique_ptr<NoContentTour> ownTour_;
    ContentTour* tour_ = nullptr;
    std::unique_ptr<ve::MultiTrackEngine> engine_;
    std::unique_ptr<ExportSessionModel> exportModel_;
    // The export screen's model when the export model is not the workflow model (the placeholder).
    std::unique_ptr<ProToolsExportSessionViewModel> ownExportScreenModel_;
    exportscreens::ExportScreenHost* exportScreen_ = nullptr; // a child
    std::unique_ptr<ImportSessionModel> importModel_;
    std::unique_ptr<ImportDestinationPage> importDestination_;
    std::unique_ptr<OrganizePass> organizePass_;
    std::unique_ptr<importscreen::ImportScreenPage> importPage_;
    std::unique_ptr<HomeViewModel> sessionLoader_;
    std::unique_ptr<JobResuming> resumer_;
    std::unique_ptr<ContentPrintShortcuts> printShortcuts_;
    // Goes before the loader and the engine it works with.
    std::unique_ptr<QObject> dashboard_;
    ContentWindowSizer sizer_;
    ui::HomeExit* homeExit_ = nullptr;
    importscreen::ImportLeftOutNoteModel* importLeftOut_ = nullptr; // a child

    AppState currentState_ = AppState::dashboard;
    bool screenChangeAnimated_ = false;
    std::optional<AppState> queueReturn_;
    int importSubScreen_ = ImportScreens::Editor;
    int exportSubScreen_ = ExportScreens::Prints;
    bool layoutWidthAnimated_ = false;
    std::optional<QString> commitMessage_;
    bool reduceMotion_ = false;
    bool lastSessionIsOpen_ = false;
    bool appeared_ = false;
};

} // namespace quenda::content
