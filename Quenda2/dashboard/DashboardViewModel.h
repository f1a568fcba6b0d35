#pragma once

// The dashboard: the state of the connection to Pro Tools with a manual re-check, the three
// workflow columns (Import, Organise, Export) with their cards and session pickers, the import
// drop zone and, in wide windows, the recent sessions. Its actions navigate through the host and
// hand every load to the session loader's one task. Main thread.

#include <Quenda2/dashboard/DashboardCards.h>
#include <Quenda2/dashboard/ImportFilesRowModel.h>
#include <Quenda2/dashboard/ProToolsStatusRefreshModel.h>
#include <Quenda2/dashboard/RecentSessionsShelfModel.h>
#include <Quenda2/home/ImportFilesRowLoad.h>
#include <Quenda2/model/AppState.h>
#include <Quenda2/session/RecentSessionsStore.h>

#include <VeltoProToolsKit/model/SessionInfo.h>

#include <SystemKit/concurrency/TaskHandle.h>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace sk {
class Clock;
class Sleeper;
class UserDefaults;
} // namespace sk

namespace ve {
class MultiTrackEngine;
}

namespace quenda {
class AppContainer;
class HomeViewModel;
class RecentsManager;
class SessionManager;
} // namespace quenda

namespace quenda::dashboard {

// What the dashboard works with. The main window content builds it with production(); tests
// give fakes. Every member must be set, except `picker` (none: the program's own panel) and
// `sessionFileExists` and `openingSession`.
struct DashboardServices {
    using LoadOperation = std::function<QCoro::Task<void>(std::stop_token)>;

    std::function<std::optional<ptk::SessionInfo>()> currentSession;
    // Whether a Pro Tools application runs (either of its two bundle identifiers).
    std::function<bool()> isProToolsRunning;
    // A fresh read of what Pro Tools has open.
    std::function<QCoro::Task<void>()> refreshSession;
    // Opens the session in Pro Tools (launching it when needed); throws on failure.
    std::function<QCoro::Task<void>(std::filesystem::path, std::stop_token)> openSession;
    std::function<std::vector<RecentSession>()> recents;
    std::function<void(const RecentSession&)> removeRecent;
    // The session Pro Tools is asked to open now, as the user sees its name; none while no open
    // is under way (or unset).
    std::function<std::optional<std::string>()> openingSession;
    // Whether a session file is there; none: every file counts as there.
    std::function<bool(const std::filesystem::path&)> sessionFileExists;
    // The session loader's one load task: cancels the load under way and runs this one.
    std::function<void(LoadOperation)> runLoad;
    // The session load proper: the import defaults read now, then the loader's setSession.
    std::function<QCoro::Task<void>(std::filesystem::path, AppState, std::stop_token)> loadSession;
    // The drop zone's audio load of chosen files or dropped items.
    std::function<QCoro::Task<void>(DropZoneLoad, std::stop_token)> loadAudio;
    // Shows another screen (the host animates the change).
    std::function<void(AppState)> navigate;
    sk::UserDefaults* defaults = nullptr; // the remembered picker folders
    sk::Sleeper* sleeper = nullptr;       // the check label's five seconds
    sk::Clock* clock = nullptr;           // "today" of the recent sessions
    ui::FileImportPicker* picker = nullptr;

    // The application's: the container's session manager, recents, settings, stereo-content and
    // naming services, the window's loader and editor engine. The references must outlive the
    // dashboard and its loads.
    // `showLeftOut` hears what a drop zone's load left out (files it could not use, its file
    // limit), when it left anything out.
    static DashboardServices production(AppContainer& container, HomeViewModel& loader, ve::MultiTrackEngine& engine,
                                        std::function<void(AppState)> navigate,
                                        std::function<void(const ImportFilesRowLoad::Outcome&)> showLeftOut = {});
};

// The state of the connection to Pro Tools, derived anew whenever something it reads changes.
struct ProToolsConnection {
    enum class Kind { session, noSession, notConnected };
    Kind kind = Kind::notConnected;
    std::string name; // of the open session
    bool operator==(const ProToolsConnection&) const = default;
};

// The texts of one current-session card.
struct CurrentSessionCard {
    QString title;
    QString subtitle;
    bool isLive = false;
    QString help;
    bool operator==(const CurrentSessionCard&) const = default;
};

enum class DashboardColumn { organize, export_ };

// The window's width class: regular from 1180 points, compact from 700, narrow below.
enum class DashboardWidth { regular, compact, narrow };
DashboardWidth dashboardWidth(double width);

class DashboardViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the main window content with its services")

    Q_PROPERTY(double windowWidth READ windowWidth WRITE setWindowWidth NOTIFY layoutChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    // The QML item the open panels are shown for.
    Q_PROPERTY(QObject* presenter READ presenter WRITE setPresenter NOTIFY presenterChanged)

    Q_PROPERTY(bool showsTitle READ isRegular NOTIFY layoutChanged)
    Q_PROPERTY(bool showsRecents READ isRegular NOTIFY layoutChanged)
    Q_PROPERTY(bool columnsSideBySide READ isRegular NOTIFY layoutChanged)
    Q_PROPERTY(bool isNarrow READ isNarrow NOTIFY layoutChanged)
    Q_PROPERTY(double margin READ margin NOTIFY layoutChanged)
    Q_PROPERTY(double minHeightInset READ minHeightInset NOTIFY layoutChanged)
    Q_PROPERTY(double columnSpacing READ columnSpacing NOTIFY layoutChanged)
    Q_PROPERTY(double headingToContent READ headingToContent NOTIFY layoutChanged)
    Q_PROPERTY(double dropZoneHeight READ dropZoneHeight NOTIFY layoutChanged)

    // Whether width-class changes (the standard spring) and check results (the hover ease-out)
    // animate: not with reduce motion on.
    Q_PROPERTY(bool animatesChanges READ animatesChanges NOTIFY reduceMotionChanged)

    // A session open under way: "Opening “Song” in Pro Tools…", empty when none.
    Q_PROPERTY(bool showsOpening READ showsOpening NOTIFY connectionChanged)
    Q_PROPERTY(QString openingText READ openingText NOTIFY connectionChanged)
    Q_PROPERTY(bool showsCheckLabel READ showsCheckLabel NOTIFY lastCheckChanged)
    Q_PROPERTY(QString checkSymbol READ checkSymbol NOTIFY lastCheckChanged)
    Q_PROPERTY(QString checkText READ checkText NOTIFY lastCheckChanged)
    Q_PROPERTY(int connectionProbe READ connectionProbe NOTIFY lastCheckChanged)

    Q_PROPERTY(quenda::dashboard::CurrentSessionActionModel* organizeCard READ organizeCard CONSTANT)
    Q_PROPERTY(quenda::dashboard::CurrentSessionActionModel* exportCard READ exportCard CONSTANT)
    Q_PROPERTY(quenda::dashboard::RowHomeViewModel* organizeRow READ organizeRow CONSTANT)
    Q_PROPERTY(quenda::dashboard::RowHomeViewModel* exportRow READ exportRow CONSTANT)
    Q_PROPERTY(quenda::dashboard::ImportFilesRowModel* dropZone READ dropZone CONSTANT)
    Q_PROPERTY(quenda::dashboard::RecentSessionsShelfModel* recents READ recentsModel CONSTANT)
    Q_PROPERTY(quenda::dashboard::ProToolsStatusRefreshModel* refreshButton READ refreshButton CONSTANT)

    Q_PROPERTY(bool isOrganizeSessionPickerVisible READ isOrganizeSessionPickerVisible NOTIFY pickersChanged)
    Q_PROPERTY(bool isExportSessionPickerVisible READ isExportSessionPickerVisible NOTIFY pickersChanged)
    Q_PROPERTY(bool showsError READ showsError NOTIFY errorChanged)
    Q_PROPERTY(QString errorTitle READ errorTitle CONSTANT)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorChanged)
    Q_PROPERTY(bool showsProToolsPrompt READ showsProToolsPrompt NOTIFY promptChanged)
    Q_PROPERTY(QString promptTitle READ promptTitle CONSTANT)
    Q_PROPERTY(QString promptMessage READ promptMessage NOTIFY promptChanged)

public:
    DashboardViewModel(DashboardServices services, QObject* parent = nullptr);
    ~DashboardViewModel() override;

    // --- Derived texts (static: tables of the dashboard) ---
    static QString formatSummary(std::int64_t sampleRate, std::int64_t bitDepth);
    static CurrentSessionCard currentSessionCard(const ProToolsConnection& connection,
                                                 const std::optional<ptk::SessionInfo>& session,
                                                 DashboardColumn column);
    static QString checkSymbol(ProToolsConnection::Kind kind);
    static QString checkText(const ProToolsConnection& connection);
    static QString promptMessage(const RecentSession& recent);
    // "The session file “Song.ptx” no longer exists."
    static QString missingSessionFileMessage(const std::filesystem::path& file);

    ProToolsConnection connection() const;

    double windowWidth() const { return windowWidth_; }
    void setWindowWidth(double width);
    DashboardWidth layoutWidth() const { return dashboardWidth(windowWidth_); }
    bool isRegular() const { return layoutWidth() == DashboardWidth::regular; }
    bool isNarrow() const { return layoutWidth() == DashboardWidth::narrow; }
    double margin() const { return isNarrow() ? 16 : 30; }
    double minHeightInset() const { return isNarrow() ? 32 : 60; }
    double columnSpacing() const { return isNarrow() ? 14 : 20; }
    double headingToContent() const { return isNarrow() ? 10 : 12; }
    double dropZoneHeight() const { return isNarrow() ? 120 : 150; }
    bool reduceMotion() const { return reduceMotion_; }
    bool animatesChanges() const { return !reduceMotion_; }
    void setReduceMotion(bool reduceMotion);
    QObject* presenter() const { return presenter_; }
    void setPresenter(QObject* presenter);

    const std::optional<ProToolsConnection>& lastCheck() const { return lastCheck_; }
    bool showsCheckLabel() const { return lastCheck_.has_value(); }
    // The label's content: that of the last check, kept once the check has gone so that the
    // label fades out with its words.
    QString checkSymbol() const { return shownCheck_ ? checkSymbol(shownCheck_->kind) : QString(); }
    QString checkText() const { return shownCheck_ ? checkText(*shownCheck_) : QString(); }
    int connectionProbe() const { return connectionProbe_; }

    CurrentSessionActionModel* organizeCard() const { return organizeCard_; }
    CurrentSessionActionModel* exportCard() const { return exportCard_; }
    RowHomeViewModel* organizeRow() const { return organizeRow_; }
    RowHomeViewModel* exportRow() const { return exportRow_; }
    ImportFilesRowModel* dropZone() const { return dropZone_; }
    RecentSessionsShelfModel* recentsModel() const { return recents_; }
    ProToolsStatusRefreshModel* refreshButton() const { return refreshButton_; }

    bool isOrganizeSessionPickerVisible() const { return organizePickerVisible_; }
    bool isExportSessionPickerVisible() const { return exportPickerVisible_; }
    bool showsOpening() const { return !openingText_.isEmpty(); }
    const QString& openingText() const { return openingText_; }
    bool showsError() const { return sessionPickerError_.has_value(); }
    static QString errorTitle() { return QStringLiteral("Couldn't open that session"); }
    QString errorMessage() const { return sessionPickerError_.value_or(QString()); }
    const std::optional<RecentSession>& recentNeedingProTools() const { return recentNeedingProTools_; }
    bool showsProToolsPrompt() const { return recentNeedingProTools_.has_value(); }
    static QString promptTitle() { return QStringLiteral("Pro Tools isn't running"); }
    QString promptMessage() const
    {
        return recentNeedingProTools_ ? promptMessage(*recentNeedingProTools_) : QString();
    }

    // --- Actions ---
    Q_INVOKABLE void useCurrentSessionForOrganize();
    Q_INVOKABLE void useCurrentSessionForExport();
    Q_INVOKABLE void showOrganizeSessionPicker();
    Q_INVOKABLE void showExportSessionPicker();
    // A picker's answer: the chosen file, or the error's description.
    void handleOrganizeSessionPick(std::optional<std::filesystem::path> url, std::optional<QString> error = {});
    void handleExportSessionPick(std::optional<std::filesystem::path> url, std::optional<QString> error = {});
    void requestOpenRecent(const RecentSession& recent);
    void openRecent(const RecentSession& recent);
    Q_INVOKABLE void confirmProToolsPrompt();
    Q_INVOKABLE void cancelProToolsPrompt();
    Q_INVOKABLE void dismissError();
    // The manual re-check: a fresh read, then the label for five seconds.
    QCoro::Task<void> refreshConnection();

    // --- Lifecycle ---
    // The dashboard is shown: the label's clearing task runs. Leaving it cancels the task.
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void disappeared();
    // Something the dashboard reads changed (the session, the running applications, the recents).
    Q_INVOKABLE void invalidate();
    // Follows the application's session manager, recents and running applications.
    void observe(SessionManager& sessionManager, RecentsManager& recentsManager);

    // Gallery stand-in: the label as after a manual check.
    void previewLastCheck(std::optional<ProToolsConnection> check);

Q_SIGNALS:
    void layoutChanged();
    void reduceMotionChanged();
    void presenterChanged();
    void lastCheckChanged();
    void pickersChanged();
    void errorChanged();
    void promptChanged();
    void connectionChanged();

private:
    void loadSession(AppState operation, std::filesystem::path url);
    void openForExport(std::filesystem::path url);
    void openPicker(DashboardColumn column);
    void setSessionPickerError(std::optional<QString> error);
    void setLastCheck(std::optional<ProToolsConnection> check);
    void restartClearTask();
    void handleDropZoneLoad(DropZoneLoad load);

    DashboardServices services_;
    double windowWidth_ = 1280;
    bool reduceMotion_ = false;
    QPointer<QObject> presenter_;
    std::optional<ProToolsConnection> lastCheck_;
    std::optional<ProToolsConnection> shownCheck_;
    int connectionProbe_ = 0;
    bool isShown_ = false;
    sk::TaskHandle<void> clearTask_;
    bool organizePickerVisible_ = false;
    bool exportPickerVisible_ = false;
    std::optional<QString> sessionPickerError_;
    QString openingText_;
    std::optional<RecentSession> recentNeedingProTools_;

    CurrentSessionActionModel* organizeCard_;
    CurrentSessionActionModel* exportCard_;
    RowHomeViewModel* organizeRow_;
    RowHomeViewModel* exportRow_;
    ImportFilesRowModel* dropZone_;
    RecentSessionsShelfModel* recents_;
    ProToolsStatusRefreshModel* refreshButton_;
};

} // namespace quenda::dashboard
