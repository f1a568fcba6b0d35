#pragma once

// The export screen's host: what the main window gives the export screen (ExportScreenHost: its
// one export model, fresh services for each appearance, the queue's count, its page, its moves and
// its toast) and the screen's own view model (ExportScreenController): the load that configures
// the model and reads the session each time the screen appears, the two pages, the bottom bar with
// Print, Process all and Add to Queue, the "Run this print?" confirmation, the hand-over of the job
// to the commit sink, what the screen says while it loads or when it cannot print, and the guided
// tour kept in step with the print editor. Main thread only.

#include <Quenda2/exportmodel/ProToolsExportSessionViewModel.h>
#include <Quenda2/model/AppState.h>
#include <Quenda2/ui/BottomNavigationBarModel.h>
#include <Quenda2/ui/OnboardingAnchorID.h>

#include <SystemKit/concurrency/TaskHandle.h>

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace quenda::exportscreens {

// The export screen's two pages, which are also the two pages of its bottom bar.
enum class ExportScreens { prints = 0, printSettings = 1 };
inline constexpr std::array<ExportScreens, 2> allExportScreens{ExportScreens::prints, ExportScreens::printSettings};
// None for any raw value but 0 and 1.
std::optional<ExportScreens> exportScreensFromRawValue(int rawValue);

// Whether a newly reported map of frames differs from the current one: an entry added or removed,
// or a usable frame whose origin or size moved by more than `tolerance` points (exactly the
// tolerance does not count); a pair with an unusable frame differs unless the two are identical.
bool namedFramesDiffer(const std::map<QString, QRectF>& current, const std::map<QString, QRectF>& updated,
                       double tolerance);
bool onboardingAnchorFramesDiffer(const std::map<ui::OnboardingAnchorID, QRectF>& current,
                                  const std::map<ui::OnboardingAnchorID, QRectF>& updated, double tolerance);

// The step of the guided tour that the export screen looks at.
enum class ExportTourGate { other, navigatedToProcessing, printEditorOpened, printCreated };

// The guided tour as the export screen drives it; empty functions: no tour.
struct ExportTourHooks {
    std::function<bool()> hasActiveBlock{};
    std::function<ExportTourGate()> currentGate{};
    std::function<void()> advanceStep{};
    std::function<void()> completeBlock{};
    std::function<void()> returnToPrintEditorStep{};
};

// What the main window gives the export screen. It lives as long as the window; each appearance
// of the screen builds its own ExportScreenController over it.
class ExportScreenHost : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The export screen's host is made by the main window.")
    Q_PROPERTY(quenda::ProToolsExportSessionViewModel* model READ modelObject CONSTANT)
    Q_PROPERTY(int subScreen READ subScreen WRITE setSubScreen NOTIFY subScreenChanged)

public:
    struct Services {
        // The services for one appearance of the screen, the commit sink among them; empty: the
        // model keeps whatever it was configured with.
        std::function<ProToolsExportSessionViewModel::Dependencies()> dependencies{};
        // The queue's number of queued jobs; empty: none.
        std::function<std::int64_t()> queuedCount{};
        // The window's export page (a raw ExportScreens value) and its change; empty: kept here.
        std::function<int()> subScreen{};
        std::function<void(int)> setSubScreen{};
        // The window's screen binding (processing after a run, dashboard after queueing).
        std::function<void(AppState)> setScreen{};
        // The window's commit toast.
        std::function<void(QString)> showQueued{};
        // RecentsManager::record.
        std::function<void(const ptk::SessionInfo&, AppState, std::uint64_t)> recordRecent{};
        ExportTourHooks tour{};
        // The session load of an appearance; empty: the model's loadSession (previews stage the
        // model instead).
        std::function<QCoro::Task<void>(ProToolsExportSessionViewModel&)> load{};
    };

    ExportScreenHost(ProToolsExportSessionViewModel& model, Services services, QObject* parent = nullptr);

    ProToolsExportSessionViewModel& model() const { return *model_; }
    ProToolsExportSessionViewModel* modelObject() const { return model_; }
    const Services& services() const { return services_; }

    int subScreen() const;
    void setSubScreen(int page);
    // The window tells its page changed.
    void noteSubScreenChanged() { emit subScreenChanged(); }

Q_SIGNALS:
    void subScreenChanged();

private:
    QPointer<ProToolsExportSessionViewModel> model_;
    Services services_;
    int ownSubScreen_ = static_cast<int>(ExportScreens::prints);
};

class ExportScreenController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quenda::exportscreens::ExportScreenHost* host READ host WRITE setHost NOTIFY hostChanged)
    Q_PROPERTY(quenda::ProToolsExportSessionViewModel* model READ modelObject NOTIFY hostChanged)
    Q_PROPERTY(quenda::ui::BottomNavigationBarModel* bottomBar READ bottomBar CONSTANT)

    // The load: loading (idle or reading), failed with its message, or ready.
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY phaseChanged)
    Q_PROPERTY(bool isFailed READ isFailed NOTIFY phaseChanged)
    Q_PROPERTY(bool isReady READ isReady NOTIFY phaseChanged)
    Q_PROPERTY(QString loadingText READ loadingText NOTIFY phaseChanged)
    Q_PROPERTY(QString failureTitle READ failureTitle CONSTANT)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY phaseChanged)
    Q_PROPERTY(QString retryLabel READ retryLabel CONSTANT)

    // The pages.
    Q_PROPERTY(int subScreen READ subScreen NOTIFY subScreenChanged)
    Q_PROPERTY(bool showsPrintSettings READ showsPrintSettings NOTIFY subScreenChanged)
    Q_PROPERTY(bool subScreenTransitionFades READ subScreenTransitionFades NOTIFY transitionChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY transitionChanged)
    Q_PROPERTY(double bottomBarHeight READ bottomBarHeight WRITE setBottomBarHeight NOTIFY bottomInsetChanged)
    Q_PROPERTY(double bottomInset READ bottomInset NOTIFY bottomInsetChanged)

    // The notices over the pages.
    Q_PROPERTY(QString proToolsReadNotice READ proToolsReadNotice NOTIFY noticesChanged)
    Q_PROPERTY(QString sessionSwitchNotice READ sessionSwitchNotice NOTIFY noticesChanged)
    Q_PROPERTY(QStringList notices READ notices NOTIFY noticesChanged)
    Q_PROPERTY(QString handOffProblem READ handOffProblem NOTIFY handOffProblemChanged)

    // The confirmation before a run while jobs wait.
    Q_PROPERTY(bool isConfirmingPrint READ isConfirmingPrint NOTIFY confirmationChanged)
    Q_PROPERTY(QString confirmationTitle READ confirmationTitle CONSTANT)
    Q_PROPERTY(QString confirmationMessage READ confirmationMessage NOTIFY confirmationChanged)
    Q_PROPERTY(QString printThisOnlyLabel READ printThisOnlyLabel CONSTANT)
    Q_PROPERTY(QString processAllLabel READ processAllLabel NOTIFY confirmationChanged)
    Q_PROPERTY(QString cancelLabel READ cancelLabel CONSTANT)

    // The print editor sheet.
    Q_PROPERTY(bool isEditorPresented READ isEditorPresented WRITE setEditorPresented NOTIFY editorPresentedChanged)
    Q_PROPERTY(QVariantMap editorAnchors READ editorAnchorMap NOTIFY editorAnchorsChanged)
    Q_PROPERTY(bool showsTourOverSheet READ showsTourOverSheet NOTIFY transitionChanged)

public:
    static constexpr double anchorTolerance = 0.25;

    explicit ExportScreenController(QObject* parent = nullptr);
    ~ExportScreenController() override;

    ExportScreenHost* host() const { return host_; }
    void setHost(ExportScreenHost* host);
    ProToolsExportSessionViewModel* modelObject() const;
    ui::BottomNavigationBarModel* bottomBar() const { return bottomBar_; }

    bool isLoading() const;
    bool isFailed() const;
    bool isReady() const;
    QString loadingText() const;
    static QString failureTitle() { return QStringLiteral("Couldn\u2019t read the session"); }
    QString failureMessage() const;
    static QString retryLabel() { return QStringLiteral("Try Again"); }

    int subScreen() const;
    bool showsPrintSettings() const { return subScreen() == static_cast<int>(ExportScreens::printSettings); }
    bool subScreenTransitionFades() const;
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool on);
    double bottomBarHeight() const { return bottomBarHeight_; }
    void setBottomBarHeight(double height);
    // What the pages keep clear at their bottom for the bar: its height, never below 0.
    double bottomInset() const;

    QString proToolsReadNotice() const;
    // Shown over the print settings only: the prints list shows it with its own Reload action.
    QString sessionSwitchNotice() const;
    QStringList notices() const;
    QString handOffProblem() const { return handOffProblem_.value_or(QString()); }

    // "1 print selected", "3 prints to print"; none with nothing selected.
    std::optional<QString> selectionStatus() const;
    // Queued jobs plus the run about to be added.
    std::int64_t pendingRunCount() const;
    bool isConfirmingPrint() const { return isConfirmingPrint_; }
    static QString confirmationTitle() { return QStringLiteral("Run this print?"); }
    QString confirmationMessage() const;
    static QString printThisOnlyLabel() { return QStringLiteral("Print this only"); }
    QString processAllLabel() const;
    static QString cancelLabel() { return QStringLiteral("Cancel"); }

    bool isEditorPresented() const;
    void setEditorPresented(bool presented);
    const std::map<ui::OnboardingAnchorID, QRectF>& editorAnchors() const { return editorAnchors_; }
    QVariantMap editorAnchorMap() const;
    bool showsTourOverSheet() const { return tourHasActiveBlock(); }

    // The screen appeared: configure the model with fresh services and read the session. The load
    // of an earlier appearance is dropped (its results still land in the model, never here).
    Q_INVOKABLE void appear();
    // The failure's "Try Again": the load again.
    Q_INVOKABLE void retryLoad();
    // The load task of the current appearance (for tests); empty before appear().
    const sk::TaskHandle<void>& loadTask() const { return loadTask_; }

    // The bar's page moves: page 1 is the print settings, any other the prints.
    Q_INVOKABLE void showSubScreen(int page);
    // "Print": at once while no job waits, else the confirmation.
    Q_INVOKABLE void requestPrint();
    // The run of the selected prints, alone or with the whole queue. Moves to the processing
    // screen only when a job was handed over; otherwise says why.
    Q_INVOKABLE void startPrint(bool processAll);
    // "Add to Queue".
    Q_INVOKABLE void addToQueue();
    // The confirmation's three actions; each closes it.
    Q_INVOKABLE void confirmPrintThisOnly();
    Q_INVOKABLE void confirmProcessAll();
    Q_INVOKABLE void cancelConfirmation();
    Q_INVOKABLE void dismissHandOffProblem();
    // The frames the print editor sheet's anchors report (keys: the anchors' raw values); stored
    // only when they differ beyond the tolerance.
    Q_INVOKABLE void reportEditorAnchors(const QVariantMap& frames);
    void reportEditorAnchors(const std::map<ui::OnboardingAnchorID, QRectF>& frames);

Q_SIGNALS:
    void hostChanged();
    void phaseChanged();
    void subScreenChanged();
    void transitionChanged();
    void bottomInsetChanged();
    void noticesChanged();
    void handOffProblemChanged();
    void confirmationChanged();
    void editorPresentedChanged();
    void editorAnchorsChanged();

private:
    QCoro::Task<void> configureAndLoad();
    void startLoad();
    void connectModel();
    void refreshBar();
    void recordRecentSession();
    void setHandOffProblem(std::optional<QString> problem);
    void closeConfirmation();
    bool tourHasActiveBlock() const;
    ExportTourGate tourGate() const;
    void onEditorPresentedChanged();
    void onLastCreatedPrintChanged();
    // Why nothing could be handed over: the model's commit problem, else a sentence of our own.
    QString noJobReason() const;

    QPointer<ExportScreenHost> host_;
    ui::BottomNavigationBarModel* bottomBar_ = nullptr; // a child
    QMetaObject::Connection hostSubScreen_;
    std::vector<QMetaObject::Connection> modelConnections_;
    sk::TaskHandle<void> loadTask_;
    bool reduceMotion_ = false;
    double bottomBarHeight_ = 0;
    bool isConfirmingPrint_ = false;
    std::optional<QString> handOffProblem_;
    std::map<ui::OnboardingAnchorID, QRectF> editorAnchors_;
    bool lastEditorPresented_ = false;
    std::optional<QUuid> lastCreatedPrint_;
};

// The export screen in a named state over stand-in services, for the gallery and the QML tests:
// a model holding `printCount` prints of which `selectedCount` are selected, `queuedCount` jobs
// waiting, and a sink that records what it is handed. `stage`: "loading", "failed" or "ready"
// (the default); the screen's load leaves the staged model as it is.
class ExportScreenPreview : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quenda::exportscreens::ExportScreenHost* host READ host CONSTANT)
    Q_PROPERTY(QString stage READ stage WRITE setStage NOTIFY changed)
    Q_PROPERTY(int printCount READ printCount WRITE setPrintCount NOTIFY changed)
    Q_PROPERTY(int selectedCount READ selectedCount WRITE setSelectedCount NOTIFY changed)
    Q_PROPERTY(int queuedCount READ queuedCount WRITE setQueuedCount NOTIFY changed)
    Q_PROPERTY(QString sessionName READ sessionName WRITE setSessionName NOTIFY changed)
    // Pro Tools has another session open than the one the prints were read from.
    Q_PROPERTY(QString switchedToSession READ switchedToSession WRITE setSwitchedToSession NOTIFY changed)
    Q_PROPERTY(bool readProblem READ readProblem WRITE setReadProblem NOTIFY changed)
    Q_PROPERTY(bool editorOpen READ editorOpen WRITE setEditorOpen NOTIFY changed)
    Q_PROPERTY(int subScreen READ subScreen WRITE setSubScreen NOTIFY changed)
    // What the sink and the window were asked, e.g. "runNow Song 2 prints", "screen processing".
    Q_PROPERTY(QStringList calls READ calls NOTIFY callsChanged)

public:
    explicit ExportScreenPreview(QObject* parent = nullptr);
    ~ExportScreenPreview() override;

    ExportScreenHost* host() const { return host_; }
    ProToolsExportSessionViewModel& model() const { return *model_; }
    QString stage() const { return stage_; }
    void setStage(const QString& stage);
    int printCount() const { return printCount_; }
    void setPrintCount(int count);
    int selectedCount() const { return selectedCount_; }
    void setSelectedCount(int count);
    int queuedCount() const { return queuedCount_; }
    void setQueuedCount(int count);
    QString sessionName() const { return sessionName_; }
    void setSessionName(const QString& name);
    QString switchedToSession() const { return switchedToSession_; }
    void setSwitchedToSession(const QString& name);
    bool readProblem() const { return readProblem_; }
    void setReadProblem(bool problem);
    bool editorOpen() const;
    void setEditorOpen(bool open);
    int subScreen() const { return host_->subScreen(); }
    void setSubScreen(int page) { host_->setSubScreen(page); }
    QStringList calls() const { return calls_; }

Q_SIGNALS:
    void changed();
    void callsChanged();

private:
    void restage();
    void record(QString call);

    std::unique_ptr<ProToolsExportSessionViewModel> model_;
    ExportScreenHost* host_ = nullptr; // a child
    QString stage_ = QStringLiteral("ready");
    int printCount_ = 3;
    int selectedCount_ = 2;
    int queuedCount_ = 0;
    QString sessionName_ = QStringLiteral("Song");
    QString switchedToSession_;
    bool readProblem_ = false;
    QStringList calls_;
};

} // namespace quenda::exportscreens
