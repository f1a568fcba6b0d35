/*
 * Connects the dashboard's child models to the injected services and turns clicks into loads,
 * screen changes, alerts and prompts. State is pulled, not stored: invalidate() reads the services
 * again and pushes the derived texts and flags into the cards, rows, shelf and refresh button.
 * Loads leave through services_.runLoad as functions taking a stop token, and the picker and
 * prompt paths end in the same two helpers, loadSession() and openForExport(). Work that can
 * finish after the dashboard is gone either holds a QPointer and tests it, or holds no reference
 * to the dashboard.
 */
#include <Quenda2/dashboard/DashboardViewModel.h>

#include <Quenda2/platform/AppLog.h>
#include <Quenda2/session/RecentsManager.h>
#include <Quenda2/session/SessionManager.h>
#include <Quenda2/ui/RememberedFileDialogDirectory.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/errors/Describe.h>
#include <SystemKit/time/Sleeper.h>
#include <SystemKit/workspace/Workspace.h>

#include <chrono>
#include <cmath>

namespace quenda::dashboard {

using sk::log::pub;

namespace {

// How long a check result stays on screen. restartClearTask() counts it from zero each time it
// starts a wait.
constexpr auto dashboardCheckLifetime = std::chrono::seconds(5);

// fromStdString() reads the bytes as UTF-8, so session names are expected in that encoding.
QString dashboardText(const std::string& text)
{
    return QString::fromStdString(text);
}

// toLocalFile() is empty for a URL that is not a local file, and the result is then an empty path.
std::filesystem::path dashboardPathOf(const QUrl& url)
{
    return std::filesystem::path(url.toLocalFile().toStdString());
}

// The Pro Tools session document type: its .ptx files.
ui::FileImportRequest dashboardSessionRequest()
{
    ui::FileImportRequest request;
    // When the system knows no content type for the extension, the generic data type stands in, so
    // the list still holds one entry.
    request.allowedContentTypes = {
        uikit::ContentType::forFilenameExtension(QStringLiteral("ptx")).value_or(uikit::ContentType::data())};
    request.nameFilters = {QStringLiteral("Pro Tools Session (*.ptx)")};
    return request;
}

} // namespace

// Both limits are inclusive: 1180 is regular, 1179.5 and 700 are compact, 699.9 is narrow.
DashboardWidth dashboardWidth(double width)
{
    if (width >= 1180) {
        return DashboardWidth::regular;
    }
    return width >= 700 ? DashboardWidth::compact : DashboardWidth::narrow;
}

// The child models are parented to this object, so Qt deletes them with it and the raw pointers
// need no delete.
DashboardViewModel::DashboardViewModel(DashboardServices services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , organizeCard_(new CurrentSessionActionModel(this))
    , exportCard_(new CurrentSessionActionModel(this))
    , organizeRow_(new RowHomeViewModel(this))
    , exportRow_(new RowHomeViewModel(this))
    , dropZone_(new ImportFilesRowModel(this))
    , recents_(new RecentSessionsShelfModel(this))
    , refreshButton_(new ProToolsStatusRefreshModel(this))
{
    organizeCard_->setProperty("icon", QStringLiteral("music.note.list"));
    exportCard_->setProperty("icon", QStringLiteral("tray.and.arrow.up"));
    organizeCard_->action = [this] { useCurrentSessionForOrganize(); };
    exportCard_->action = [this] { useCurrentSessionForExport(); };
    organizeRow_->setElement(HomeButton::OrganizeOpenExistingSession);
    exportRow_->setElement(HomeButton::ExportOpenExistingSession);
    organizeRow_->onClick = [this] { showOrganizeSessionPicker(); };
    exportRow_->onClick = [this] { showExportSessionPicker(); };

    dropZone_->setElement(HomeButton::ImportDropAudioFiles);
    // Taken from services_, because the constructor's parameter has already been moved from.
    dropZone_->defaults = services_.defaults;
    dropZone_->picker = services_.picker;
    dropZone_->onFinish = [this] {
        if (services_.navigate) {
            services_.navigate(AppState::import_);
        }
    };
    dropZone_->runLoad = [this](DropZoneLoad load) { handleDropZoneLoad(std::move(load)); };

    recents_->setClock(services_.clock);
    recents_->fileExists = services_.sessionFileExists;
    recents_->onOpen = [this](const RecentSession& recent) { requestOpenRecent(recent); };
    recents_->onRemove = [this](const RecentSession& recent) {
        if (services_.removeRecent) {
            services_.removeRecent(recent);
        }
    };

    // The refresh is a coroutine that may be started or resumed late, so it tests a QPointer
    // instead of capturing this.
    QPointer<DashboardViewModel> self(this);
    refreshButton_->refresh = [self]() -> QCoro::Task<void> {
        if (self) {
            co_await self->refreshConnection();
        }
    };
    // Pushes the default width into the child models: 1280 is not narrow, so the cards and rows
    // start full size and the drop zone at 128. Both calls come last because they write to models
    // that must exist by then.
    setWindowWidth(windowWidth_);
    invalidate();
}

DashboardViewModel::~DashboardViewModel()
{
    // Stops the label's wait. Loads already given to runLoad are not stopped here; they go on
    // under their own stop token.
    clearTask_.cancel();
}

// --- Texts ---

QString DashboardViewModel::formatSummary(std::int64_t sampleRate, std::int64_t bitDepth)
{
    const double kilohertz = static_cast<double>(sampleRate) / 1000.0;
    const double rounded = std::round(kilohertz);
    QString rate;
    // Within 0.05 of a whole number, one decimal would add nothing, so it is dropped. 48000 gives
    // "48" and 47952 (47.952, off by 0.048) does too, while 44100 is off by 0.1 and gives "44.1".
    if (std::abs(kilohertz - rounded) < 0.05) {
        rate = QString::number(static_cast<long long>(rounded));
    } else {
        rate = QString::number(std::round(kilohertz * 10.0) / 10.0, 'f', 1);
    }
    return rate + QStringLiteral(" kHz \u00B7 ") + QString::number(static_cast<long long>(bitDepth))
           + QStringLiteral("-bit");
}

// Only an open session can make a card live. The other two kinds return fixed texts that are the
// same in both columns, without looking at the session argument.
CurrentSessionCard DashboardViewModel::currentSessionCard(const ProToolsConnection& connection,
                                                          const std::optional<ptk::SessionInfo>& session,
                                                          DashboardColumn column)
{
    switch (connection.kind) {
    case ProToolsConnection::Kind::noSession:
        return {QStringLiteral("No Session Open"), QStringLiteral("Open a session in Pro Tools"), false,
                QStringLiteral("Pro Tools is running. Open a session in it to organize or export it.")};
    case ProToolsConnection::Kind::notConnected:
        return {QStringLiteral("Pro Tools Not Connected"), QStringLiteral("Launch Pro Tools to connect"), false,
                QStringLiteral("Pro Tools isn't running. Launch it and open a session to organize or export it.")};
    case ProToolsConnection::Kind::session:
        break;
    }
    const QString help = QStringLiteral("Quenda is reading the session currently open in Pro Tools.");
    const QString name = dashboardText(connection.name);
    // Organize loads the session from its file, so a session without a path leaves that card off.
    // Export has no such need and stays live. useCurrentSessionForOrganize() applies the same rule
    // on the click.
    if (column == DashboardColumn::organize && !(session && session->path)) {
        return {name, QStringLiteral("Save the session in Pro Tools first"), false, help};
    }
    // The connection and the session are separate arguments. If the kind says session but no
    // details came along, the subtitle stays empty instead of showing made-up numbers.
    const QString summary = session ? formatSummary(session->sampleRate, session->bitDepth) : QString();
    return {name, summary, true, help};
}

QString DashboardViewModel::checkSymbol(ProToolsConnection::Kind kind)
{
    switch (kind) {
    case ProToolsConnection::Kind::noSession:
        return QStringLiteral("info.circle");
    case ProToolsConnection::Kind::notConnected:
        return QStringLiteral("exclamationmark.circle");
    case ProToolsConnection::Kind::session:
        return QStringLiteral("checkmark.circle");
    }
    // Reached only by a value outside the enum. With no default case, compilers can warn when a
    // new kind has no symbol.
    return {};
}

QString DashboardViewModel::checkText(const ProToolsConnection& connection)
{
    switch (connection.kind) {
    case ProToolsConnection::Kind::noSession:
        return QStringLiteral("Pro Tools is running \u2014 open a session in it.");
    case ProToolsConnection::Kind::notConnected:
        return QStringLiteral("Pro Tools isn\u2019t open. Launch it, then check again.");
    case ProToolsConnection::Kind::session:
        // The name is the one stored with the check, so the label keeps it even if another session
        // is opened while it shows.
        return QStringLiteral("Reading \u201C") + dashboardText(connection.name) + QStringLiteral("\u201D.");
    }
    return {};
}

QString DashboardViewModel::promptMessage(const RecentSession& recent)
{
    // Everything but export reads as Organize. An import recent does not get this far through
    // requestOpenRecent(), which opens it without a prompt.
    const QString workflow =
        recent.operation == AppState::export_ ? QStringLiteral("Export") : QStringLiteral("Organize");
    return workflow
           + QStringLiteral(" works on the session Pro Tools has open. Quenda will launch Pro Tools and open \u201C")
           + dashboardText(recent.name) + QStringLiteral("\u201D to continue.");
}

ProToolsConnection DashboardViewModel::connection() const
{
    // An open session settles the answer without asking whether Pro Tools runs; that question only
    // separates the two kinds without a session. A service that is not set counts as "no".
    if (const auto session = services_.currentSession ? services_.currentSession() : std::nullopt) {
        return {ProToolsConnection::Kind::session, session->name};
    }
    if (services_.isProToolsRunning && services_.isProToolsRunning()) {
        return {ProToolsConnection::Kind::noSession, {}};
    }
    return {ProToolsConnection::Kind::notConnected, {}};
}

// --- Layout and environment ---

void DashboardViewModel::setWindowWidth(double width)
{
    // Stored first, because isNarrow() reads it. There is no test for an unchanged width: the
    // constructor passes the current value on purpose to reach the child models, and layoutChanged
    // is sent on each call.
    windowWidth_ = width;
    const bool mini = isNarrow();
    organizeCard_->setIsMini(mini);
    exportCard_->setIsMini(mini);
    organizeRow_->setIsMini(mini);
    exportRow_->setIsMini(mini);
    dropZone_->setMinHeight(mini ? 120 : 128);
    emit layoutChanged();
}

void DashboardViewModel::setReduceMotion(bool reduceMotion)
{
    // An unchanged value returns before the child models are told, so setting the initial false
    // reaches none of them.
    if (reduceMotion_ == reduceMotion) {
        return;
    }
    reduceMotion_ = reduceMotion;
    organizeRow_->setReduceMotion(reduceMotion);
    exportRow_->setReduceMotion(reduceMotion);
    refreshButton_->setReduceMotion(reduceMotion);
    emit reduceMotionChanged();
}

void DashboardViewModel::setPresenter(QObject* presenter)
{
    // presenter_ is a QPointer and turns null when the item is destroyed, without
    // presenterChanged. openPicker() then presents for this object instead.
    if (presenter_ != presenter) {
        presenter_ = presenter;
        emit presenterChanged();
    }
}

void DashboardViewModel::invalidate()
{
    // connection() asks currentSession itself, so the service is called twice here. Both reads
    // happen in one go, with no suspension between them.
    const ProToolsConnection now = connection();
    const std::optional<ptk::SessionInfo> session =
        services_.currentSession ? services_.currentSession() : std::nullopt;
    const auto fill = [&](CurrentSessionActionModel* card, DashboardColumn column) {
        const CurrentSessionCard texts = currentSessionCard(now, session, column);
        card->setProperty("title", texts.title);
        card->setProperty("subtitle", texts.subtitle);
        card->setProperty("help", texts.help);
        card->setIsLive(texts.isLive);
    };
    fill(organizeCard_, DashboardColumn::organize);
    fill(exportCard_, DashboardColumn::export_);
    const std::optional<QString> name =
        session ? std::optional<QString>(dashboardText(session->name)) : std::optional<QString>();
    organizeRow_->setSession(name);
    exportRow_->setSession(name);
    refreshButton_->setIsLive(now.kind == ProToolsConnection::Kind::session);
    const std::optional<std::string> opening = services_.openingSession ? services_.openingSession() : std::nullopt;
    // An empty text is what showsOpening() takes as "no open under way". An open for "Song" gives
    // “Opening “Song” in Pro Tools…”.
    openingText_ = opening ? QStringLiteral("Opening \u201c") + dashboardText(*opening)
                                 + QStringLiteral("\u201d in Pro Tools\u2026")
                           : QString();
    if (services_.recents) {
        std::vector<RecentSession> list = services_.recents();
        // This method also runs for session and application changes that leave the recents alone,
        // so an equal list is not set again. requestOpenRecent() calls setRecents() directly when
        // it wants an unchanged list looked at afresh.
        if (list != recents_->recents()) {
            recents_->setRecents(std::move(list));
        }
    }
    // Sent even when nothing differs; it also announces the opening text, which has no signal of
    // its own.
    emit connectionChanged();
}

// Call it once: Qt would add a second set of connections on a second call, and each change would
// then run invalidate() twice. With this as the receiver, the connections end when the dashboard
// is destroyed.
void DashboardViewModel::observe(SessionManager& sessionManager, RecentsManager& recentsManager)
{
    connect(&sessionManager, &SessionManager::currentSessionChanged, this, &DashboardViewModel::invalidate);
    connect(&sessionManager, &SessionManager::loadPhaseChanged, this, &DashboardViewModel::invalidate);
    connect(&recentsManager, &RecentsManager::recentsChanged, this, &DashboardViewModel::invalidate);
    // Launches and quits are followed because connection() asks whether Pro Tools runs, and that
    // service has no change signal here.
    sk::Workspace& workspace = sk::Workspace::shared();
    connect(&workspace, &sk::Workspace::applicationLaunched, this, &DashboardViewModel::invalidate);
    connect(&workspace, &sk::Workspace::applicationTerminated, this, &DashboardViewModel::invalidate);
}

// --- Connection check ---

QCoro::Task<void> DashboardViewModel::refreshConnection()
{
    QPointer<DashboardViewModel> self(this);
    // Copied into the coroutine's frame, so the function lives through the wait even if the
    // dashboard and its services_ are destroyed meanwhile.
    const auto refresh = services_.refreshSession;
    if (refresh) {
        co_await refresh();
    }
    // After the wait this may dangle, so everything from here on goes through self.
    if (!self) {
        co_return;
    }
    self->invalidate();
    // The result must be stored before restartClearTask(), which starts no wait without one.
    self->setLastCheck(self->connection());
    // Counts checks, not results, so two checks with the same answer still change the value.
    // setLastCheck() sent its signal before this step, hence the second one below.
    ++self->connectionProbe_;
    emit self->lastCheckChanged();
    self->restartClearTask();
}

void DashboardViewModel::setLastCheck(std::optional<ProToolsConnection> check)
{
    // The copy must be made before check is moved from. Clearing passes no value and leaves
    // shownCheck_ as it was.
    if (check) {
        shownCheck_ = check;
    }
    lastCheck_ = std::move(check);
    emit lastCheckChanged();
}

void DashboardViewModel::previewLastCheck(std::optional<ProToolsConnection> check)
{
    // Starts no wait and counts no check, so the label stays until a later appeared() or check
    // starts the clearing task.
    setLastCheck(std::move(check));
}

void DashboardViewModel::restartClearTask()
{
    // The old wait ends first, so each check gets its full time. With checks at 0 and 3 seconds,
    // the first wait is cancelled and the label goes at 8, not at 5.
    clearTask_.cancel();
    clearTask_ = {};
    // While the dashboard is hidden no wait starts. Without a sleeper there is none at all, and
    // the label stays until the next check replaces it.
    if (!isShown_ || !lastCheck_ || !services_.sleeper) {
        return;
    }
    QPointer<DashboardViewModel> self(this);
    // Taken out of services_ so that the task need not touch the dashboard before testing self.
    // The sleeper must outlive the task.
    sk::Sleeper* sleeper = services_.sleeper;
    clearTask_ = sk::TaskHandle<void>::start([self, sleeper](std::stop_token stop) -> QCoro::Task<void> {
        const sk::SleepResult result = co_await sleeper->sleep(dashboardCheckLifetime, stop);
        // A cancelled wait leaves the label: the newer check keeps it.
        if (result == sk::SleepResult::elapsed && !stop.stop_requested() && self) {
            self->setLastCheck(std::nullopt);
        }
    });
}

void DashboardViewModel::appeared()
{
    // Must be set before restartClearTask(), which returns early while it is false.
    isShown_ = true;
    invalidate();
    restartClearTask();
}

void DashboardViewModel::disappeared()
{
    // lastCheck_ is kept, so a label cut short by leaving shows again on return, with a new full
    // wait from appeared().
    isShown_ = false;
    clearTask_.cancel();
    clearTask_ = {};
}

// --- Actions ---

void DashboardViewModel::loadSession(AppState operation, std::filesystem::path url)
{
    if (!services_.runLoad || !services_.loadSession) {
        return;
    }
    // The closure gets copies of the function and the path and nothing of the dashboard, so the
    // load may outlast it without a QPointer.
    auto load = services_.loadSession;
    services_.runLoad([load, operation, url = std::move(url)](std::stop_token stop) -> QCoro::Task<void> {
        return load(url, operation, stop);
    });
}

// Unlike the organize path, this one changes screens only after the open has succeeded, so a
// failure leaves the user on the dashboard with the alert.
void DashboardViewModel::openForExport(std::filesystem::path url)
{
    if (!services_.runLoad || !services_.openSession) {
        return;
    }
    QPointer<DashboardViewModel> self(this);
    auto open = services_.openSession;
    auto navigate = services_.navigate;
    services_.runLoad([self, open, navigate, url = std::move(url)](std::stop_token stop) -> QCoro::Task<void> {
        // A request stopped before it began does not reach Pro Tools at all.
        if (stop.stop_requested()) {
            co_return;
        }
        // The exception is kept and judged only after the stop test below, so a superseded open
        // ends quietly whatever it threw.
        std::exception_ptr failure;
        try {
            co_await open(url, stop);
        } catch (...) {
            failure = std::current_exception();
        }
        // A superseded open is no failure of the user's: it neither switches screens nor alerts.
        if (stop.stop_requested() || !self) {
            co_return;
        }
        if (failure) {
            // Rethrown only to tell cancellation apart: that ends quietly even if this stop token
            // was not set. Any other type falls through to the log and the alert.
            try {
                std::rethrow_exception(failure);
            } catch (const sk::CancellationError&) {
                co_return;
            } catch (...) {
            }
            const std::string description = sk::describe(failure);
            AppLog::general().error("Export: openSession failed: ", pub(description));
            self->setSessionPickerError(QString::fromStdString(description));
            co_return;
        }
        if (navigate) {
            navigate(AppState::export_);
        }
    });
}

void DashboardViewModel::useCurrentSessionForOrganize()
{
    const auto session = services_.currentSession ? services_.currentSession() : std::nullopt;
    // Tested again at the click, since the session may have changed after the card was last
    // filled.
    if (!session || !session->path) {
        AppLog::general().error("Organize: no open session to load \u2014 staying on Home.");
        return;
    }
    // The load is handed over before the screen changes, and nothing here waits for its result.
    loadSession(AppState::organize, *session->path);
    if (services_.navigate) {
        services_.navigate(AppState::organize);
    }
}

void DashboardViewModel::useCurrentSessionForExport()
{
    const auto session = services_.currentSession ? services_.currentSession() : std::nullopt;
    if (!session) {
        AppLog::general().error("Export: no open session \u2014 staying on Home.");
        return;
    }
    // Nothing is loaded and no path is needed, because export works on the session Pro Tools
    // already has open.
    if (services_.navigate) {
        services_.navigate(AppState::export_);
    }
}

void DashboardViewModel::showOrganizeSessionPicker()
{
    openPicker(DashboardColumn::organize);
}

void DashboardViewModel::showExportSessionPicker()
{
    openPicker(DashboardColumn::export_);
}

void DashboardViewModel::openPicker(DashboardColumn column)
{
    bool& visible = column == DashboardColumn::organize ? organizePickerVisible_ : exportPickerVisible_;
    // Each column has its own flag, so a second click while its panel is open does nothing, and
    // the other column is not held up.
    if (visible) {
        return;
    }
    visible = true;
    emit pickersChanged();
    const ui::FilePickerLocation slot = column == DashboardColumn::organize ? ui::FilePickerLocation::organizeSession
                                                                            : ui::FilePickerLocation::exportSession;
    ui::FileImportRequest request = dashboardSessionRequest();
    // Each column remembers its own folder; without a settings store the request carries no
    // starting folder.
    if (services_.defaults) {
        request.startingFolder = ui::RememberedFileDialogDirectory::rememberedURL(slot, *services_.defaults);
    }
    request.presenter = presenter_ ? presenter_.data() : this;
    ui::FileImportPicker& panel = services_.picker ? *services_.picker : ui::FileImportPicker::shared();
    QPointer<DashboardViewModel> self(this);
    panel.open(request, [self, column](std::optional<QList<QUrl>> urls) {
        if (!self) {
            return;
        }
        bool& shown = column == DashboardColumn::organize ? self->organizePickerVisible_ : self->exportPickerVisible_;
        // Cleared before the answer is looked at, so a cancelled panel resets it too. Left set, it
        // would make openPicker() refuse this column from then on.
        shown = false;
        emit self->pickersChanged();
        if (!urls || urls->isEmpty()) {
            return; // a cancelled panel changes nothing
        }
        // Only the first chosen file counts; further ones are ignored.
        const std::filesystem::path file = dashboardPathOf(urls->front());
        if (column == DashboardColumn::organize) {
            self->handleOrganizeSessionPick(file);
        } else {
            self->handleExportSessionPick(file);
        }
    });
}

void DashboardViewModel::handleOrganizeSessionPick(std::optional<std::filesystem::path> url,
                                                   std::optional<QString> error)
{
    // Either an error or a missing file counts as failure. openPicker() does not come here after a
    // cancelled panel, so cancelling raises no alert.
    if (error || !url) {
        const QString text = error.value_or(QString());
        AppLog::general().error("Organize: session picker failed: ", pub(text));
        setSessionPickerError(text);
        return;
    }
    // Stored before the load starts, so the next panel opens in this folder even if the session
    // then fails to load.
    if (services_.defaults) {
        ui::RememberedFileDialogDirectory::store(*url, ui::FilePickerLocation::organizeSession, *services_.defaults);
    }
    loadSession(AppState::organize, *url);
    if (services_.navigate) {
        services_.navigate(AppState::organize);
    }
}

void DashboardViewModel::handleExportSessionPick(std::optional<std::filesystem::path> url, std::optional<QString> error)
{
    if (error || !url) {
        const QString text = error.value_or(QString());
        AppLog::general().error("Export: session picker failed: ", pub(text));
        setSessionPickerError(text);
        return;
    }
    if (services_.defaults) {
        ui::RememberedFileDialogDirectory::store(*url, ui::FilePickerLocation::exportSession, *services_.defaults);
    }
    // No screen change here: openForExport() makes it once Pro Tools has the session open.
    openForExport(*url);
}

QString DashboardViewModel::missingSessionFileMessage(const std::filesystem::path& file)
{
    return QStringLiteral("The session file \u201c") + QString::fromStdString(file.filename().string())
           + QStringLiteral("\u201d no longer exists.");
}

void DashboardViewModel::requestOpenRecent(const RecentSession& recent)
{
    // Pro Tools would only say so after the wait for the session: a file that is gone is told at
    // once, and its card marked.
    if (services_.sessionFileExists && !services_.sessionFileExists(recent.path)) {
        AppLog::general().error("Recents: the session file of '", pub(recent.name), "' no longer exists");
        // The list is the same one; setting it again makes the shelf look at the files afresh.
        // invalidate() would skip it as equal.
        recents_->setRecents(recents_->recents());
        setSessionPickerError(missingSessionFileMessage(recent.path));
        return;
    }
    const bool running = services_.isProToolsRunning && services_.isProToolsRunning();
    // An import recent opens without Pro Tools, so it skips the prompt. An organize or export
    // recent with Pro Tools closed is held back until the user confirms.
    if (!running && recent.operation != AppState::import_) {
        // A copy is held until the prompt is answered; a later request replaces it.
        recentNeedingProTools_ = recent;
        emit promptChanged();
        return;
    }
    openRecent(recent);
}

// Does not check whether Pro Tools runs; requestOpenRecent() has done that, or the user has
// confirmed the prompt.
void DashboardViewModel::openRecent(const RecentSession& recent)
{
    if (recent.operation == AppState::export_) {
        openForExport(recent.path);
        return;
    }
    loadSession(recent.operation, recent.path);
    if (services_.navigate) {
        services_.navigate(recent.operation);
    }
}

void DashboardViewModel::confirmProToolsPrompt()
{
    if (!recentNeedingProTools_) {
        return;
    }
    // Must be a copy: cancelProToolsPrompt() empties the optional, and a reference into it would
    // dangle by the time openRecent() runs.
    const RecentSession recent = *recentNeedingProTools_;
    cancelProToolsPrompt();
    openRecent(recent);
}

void DashboardViewModel::cancelProToolsPrompt()
{
    // With no prompt pending this does nothing, so a repeated dismissal sends no signal.
    if (recentNeedingProTools_) {
        recentNeedingProTools_.reset();
        emit promptChanged();
    }
}

void DashboardViewModel::dismissError()
{
    setSessionPickerError(std::nullopt);
}

void DashboardViewModel::setSessionPickerError(std::optional<QString> error)
{
    // Not compared with the old value, so the same failure twice in a row is announced twice.
    sessionPickerError_ = std::move(error);
    emit errorChanged();
}

void DashboardViewModel::handleDropZoneLoad(DropZoneLoad load)
{
    if (!services_.runLoad || !services_.loadAudio) {
        return;
    }
    // Audio goes through the same runLoad as sessions, so a drop replaces a session load under
    // way, and the reverse. The closure owns the dropped items and holds nothing of the dashboard.
    auto work = services_.loadAudio;
    services_.runLoad(
        [work, load = std::move(load)](std::stop_token stop) -> QCoro::Task<void> { return work(load, stop); });
}

} // namespace quenda::dashboard
