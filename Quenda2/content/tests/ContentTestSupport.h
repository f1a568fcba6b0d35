/*
 * Builds a real ContentViewModel whose services are pointers and lambdas into one ContentHarness,
 * so a test drives the model through its public calls and then reads what the fakes recorded. The
 * fakes keep plain public fields: some are inputs the test sets before acting, others are logs and
 * counters it checks afterwards. Work given to the post service sits in a deque until drain(), and
 * a resume goes on only after its latch lets it through. The harness must stay at one address
 * while the model lives, because the lambdas capture its this pointer.
 */
#pragma once

// The main window content over stand-ins: a queue in memory, a session whose presence the test
// sets, a tour the test puts on screen, a resumer that waits until the test lets it finish, a
// window that records its frames, and later steps that run only when the test drains them.

#include <Quenda2/account/AuthManaging.h>
#include <Quenda2/content/ContentViewModel.h>
#include <Quenda2/content/ContentViewPreview.h>

#include <vEditorEngine/document/MultiTrackEngine.h>

#include <SystemKit/concurrency/AsyncLatch.h>
#include <SystemKit/defaults/UserDefaults.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quenda::content::test {

// The getters read the public flags directly, and writing a flag signals nothing by itself;
// listeners hear of it through publish().
class FakeContentTour final : public ContentTour {
public:
    bool onScreen = false;
    bool activeBlock = false;
    bool offersEnd = false;
    bool stepOpensSettings = false;
    bool stepNamesSection = false;
    // Keeps the latest request only: a second flow break overwrites the first. Nothing here acts
    // on it, so the test decides what happens next.
    std::optional<TourFlowBreak> pending;
    std::vector<AppState> navigations;
    // One log shared by several calls, so a test can check their order as well as their presence.
    // Pane calls add the number, so pane 2 on the import side is noted as "importPane 2".
    std::vector<std::string> notes;

    bool isOnScreen() const override { return onScreen; }
    bool hasActiveBlock() const override { return activeBlock; }
    bool offersEndOnboarding() const override { return offersEnd; }
    bool currentStepOpensSettings() const override { return stepOpensSettings; }
    bool currentStepNamesSettingsSection() const override { return stepNamesSection; }
    void requestFlowBreak(TourFlowBreak flowBreak) override { pending = std::move(flowBreak); }
    void finishTour() override { notes.push_back("finishTour"); }
    void advanceStep() override { notes.push_back("advanceStep"); }
    void noteNavigation(AppState screen) override { navigations.push_back(screen); }
    void noteImportPane(ImportScreens::Value pane) override { notes.push_back("importPane " + std::to_string(pane)); }
    void noteExportPane(ExportScreens::Value pane) override { notes.push_back("exportPane " + std::to_string(pane)); }
    void noteQueueFinished() override { notes.push_back("queueFinished"); }
    void noteQueuedInsteadOfProcessing() override { notes.push_back("queuedInsteadOfProcessing"); }
    void noteRoutingInteraction() override { notes.push_back("routingInteraction"); }

    // Emitting by hand lets a test set several flags first and have listeners see them all in one
    // change.
    void publish() { emit changed(); }
};

// The account as the content sees it: a password-reset link the test refuses is announced as the
// real manager announces it (cleared, then the notice, so that a second one is heard too).
class RefusingAuthManager final : public AuthManaging {
public:
    static constexpr const char* notice = "That password reset link can't be used.";

    void refuseRecoveryLink()
    {
        setRecoveryLinkNotice({});
        setRecoveryLinkNotice(QString::fromUtf8(notice));
    }
    void acceptRecoveryLink() { setRecoveryLinkNotice({}); }

    const std::optional<UserProfile>& profile() const override { return profile_; }
    // Signed in, yet profile() stays empty because nothing fills profile_. A test must not expect
    // a name or address from this account.
    bool isSignedIn() const override { return true; }
    QCoro::Task<bool> signUp(std::string, std::string, std::string, std::string) override { co_return false; }
    QCoro::Task<void> verifyCode(std::string, std::string) override { co_return; }
    QCoro::Task<void> resendVerificationCode(std::string) override { co_return; }
    QCoro::Task<void> signIn(std::string, std::string) override { co_return; }
    QCoro::Task<std::optional<QUrl>> webLoginButton() override { co_return std::nullopt; }
    void beginWebSignIn() override {}
    QCoro::Task<void> signOut() override { co_return; }
    QCoro::Task<void> requestPasswordReset(std::string) override { co_return; }
    QCoro::Task<void> updatePassword(std::string) override { co_return; }

private:
    std::optional<UserProfile> profile_;
};

// Each resume waits on the gate; the answer is what the test sets.
class GatedJobResumer final : public JobResuming {
public:
    // A shared pointer, so a test can put a new latch here for the next resume while an earlier
    // one still waits on the old latch.
    std::shared_ptr<sk::AsyncLatch> gate = std::make_shared<sk::AsyncLatch>();
    bool answer = true;
    int organizeCalls = 0;
    int importCalls = 0;
    std::optional<std::filesystem::path> lastSession;
    // Written only after the gate opens. While a resume is held, false says nothing about whether
    // a stop was requested.
    bool sawStop = false;
    // What the resume's look at the session said of the files that may have been imported.
    std::vector<std::string> foundInSession;
    std::vector<std::string> notLookedFor;

    std::vector<std::string> tracksFoundInSession() const override { return foundInSession; }
    std::vector<std::string> filesNotLookedFor() const override { return notLookedFor; }

    QCoro::Task<bool> resumeOrganize(std::filesystem::path session, QueueJob, QueueJobResumption,
                                     std::stop_token stop) override
    {
        // Counted and recorded before the wait, so a test can see that the resume began while it
        // is still held.
        ++organizeCalls;
        lastSession = session;
        // The copy lives in the coroutine's frame and keeps this latch alive across the wait, even
        // if gate is replaced meanwhile.
        auto held = gate;
        co_await held->wait();
        // The token is read after the wait, so a stop requested while the resume was held still
        // counts: with answer true and a stop requested, the result is false.
        sawStop = stop.stop_requested();
        co_return answer && !stop.stop_requested();
    }
    // No session path arrives here, so lastSession keeps whatever the last organise resume left in
    // it.
    QCoro::Task<bool> resumeImport(QueueJobResumption, std::stop_token stop) override
    {
        ++importCalls;
        auto held = gate;
        co_await held->wait();
        sawStop = stop.stop_requested();
        co_return answer && !stop.stop_requested();
    }
};

class FakeContentWindow final : public ContentWindow {
public:
    static constexpr double titleBarHeight = 28;

    // The title bar is added so that the content starts at 600 by 700: the frame is 728 high and
    // contentLayoutRect() takes the 28 off again.
    QRectF currentFrame{200, 100, 600, 700 + titleBarHeight};
    // The starting frame, from y 100 to 828, fits inside this area, which runs from y 25 to 900.
    // Setting it to nullopt makes visibleScreenArea() answer with no area.
    std::optional<QRectF> screenArea = QRectF(0, 25, 1440, 875);
    bool liveResize = false;
    struct Move {
        QRectF frame;
        bool animated;
    };
    std::vector<Move> moves;
    int titleBarRepairs = 0;

    QRectF frame() const override { return currentFrame; }
    QRectF contentLayoutRect() const override
    {
        return QRectF(0, 0, currentFrame.width(), currentFrame.height() - titleBarHeight);
    }
    // The frame reaches its target at once even when animation is asked for; the flag is only
    // recorded. A read of frame() straight afterwards gives the final value.
    void setFrame(const QRectF& frame, bool animate) override
    {
        currentFrame = frame;
        moves.push_back({frame, animate});
    }
    std::optional<QRectF> visibleScreenArea() const override { return screenArea; }
    bool isInLiveResize() const override { return liveResize; }
    void repairTitleBar() override { ++titleBarRepairs; }
    // Leaves moves untouched, so that log holds only what came through setFrame(). The top-left
    // corner stays put; 800 by 500 gives a frame of 800 by 528.
    void setContentSize(double width, double height) { currentFrame.setSize(QSizeF(width, height + titleBarHeight)); }
};

// A content model over the stand-ins above. Later steps wait in `posted` until drain().
struct ContentHarness {
    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
    PreviewContentQueue queue;
    PreviewContentSession session;
    RefusingAuthManager account;
    FakeContentTour tour;
    FakeContentWindow windowState;
    // While false, the window service answers null, although windowState exists all along.
    bool hasWindow = false;
    std::deque<std::function<void()>> posted;
    std::vector<std::string> screens;
    std::vector<QUrl> openedURLs;
    int analysisResets = 0;
    int settingsOpened = 0;
    // The model asks for this through a function, so an edit here is seen only the next time it
    // asks.
    AudioNormalize normalize;
    // Shared with the engine made below, so a test can read what the engine told its player.
    std::shared_ptr<SilentMixPlayer> player = std::make_shared<SilentMixPlayer>();
    // This pointer and the two after it do not own their objects. Each is null until the model
    // calls the matching factory, is overwritten if that factory runs again, and must not be used
    // after content is reset.
    GatedJobResumer* resumer = nullptr;
    PlaceholderImportSessionModel* importModel = nullptr;
    PlaceholderExportSessionModel* exportModel = nullptr;
    std::unique_ptr<ContentViewModel> content;

    // What the organise pass reads: the test sets them before acting.
    OrganizeSessionFacts organizeSession;
    ImportDefaults importDefaults;
    std::function<QCoro::Task<void>()> readRoutes;
    std::vector<std::pair<ptk::SessionInfo, std::uint64_t>> recordedRecents;
    std::vector<AppState> recordedOperations; // each recent's operation, in the same order

    // A stand-in dashboard's hooks (with `withDashboard`): its move to another screen and the
    // note of what a drop zone's load left out.
    std::function<void(AppState)> dashboardNavigate;
    std::function<void(const ImportFilesRowLoad::Outcome&)> dashboardShowLeftOut;

    // `screenImportModel`: the import screen's own model (which builds jobs) in place of the
    // placeholder. `withDashboard`: a stand-in dashboard that keeps the hooks it is given.
    explicit ContentHarness(bool screenImportModel = false, bool withDashboard = false)
    {
        ContentViewModel::Services services{
            .queue = queue,
            .enqueue = [this](QueueJobKind kind, std::string title, std::string subtitle,
                              QUuid id) { queue.enqueue(std::move(kind), std::move(title), std::move(subtitle), id); },
            .startJobs = [this](std::set<QUuid> ids) { queue.startJobs(std::move(ids)); },
            .removeUnlessRunning = [this](const QUuid& id) { queue.removeUnlessRunning(id); },
            .markReopened = [this](const QUuid& id) { queue.markReopened(id); },
            .sessionManager = &session,
            .sessionIsOpen = [this] { return session.open; },
            .resetAnalysis = [this] { ++analysisResets; },
            .account = &account,
            .defaults = *defaults,
            .audioNormalize = [this] { return normalize; },
            .makeEngine = [this] { return std::make_unique<ve::MultiTrackEngine>(nullptr, player, 256, 1); },
            .makeImportModel =
                [this] {
                    auto model = std::make_unique<PlaceholderImportSessionModel>();
                    importModel = model.get();
                    return model;
                },
            .makeExportModel =
                [this] {
                    // Reads the same session.open flag as sessionIsOpen, so one write by the test
                    // changes both answers.
                    auto model = std::make_unique<PlaceholderExportSessionModel>([this] { return session.open; });
                    exportModel = model.get();
                    return model;
                },
            .makeResumer =
                [this](HomeViewModel&, ve::MultiTrackEngine&, ImportSessionModel&) {
                    auto made = std::make_unique<GatedJobResumer>();
                    resumer = made.get();
                    return made;
                },
            .tour = &tour,
            .openURL = [this](const QUrl& url) { openedURLs.push_back(url); },
            .openSettingsWindow = [this] { ++settingsOpened; },
            .recordScreen = [this](const std::string& name) { screens.push_back(name); },
            .window = [this]() -> ContentWindow* { return hasWindow ? &windowState : nullptr; },
            .post = [this](std::function<void()> step) { posted.push_back(std::move(step)); },
        };
        if (screenImportModel) {
            // With this factory empty, nothing sets importModel, so it stays null in such tests.
            services.makeImportModel = {};
        }
        if (withDashboard) {
            // Without `withDashboard` the two hooks stay empty, and calling either would throw
            // std::bad_function_call.
            services.makeDashboard = [this](HomeViewModel&, ve::MultiTrackEngine&,
                                            std::function<void(AppState)> navigate,
                                            std::function<void(const ImportFilesRowLoad::Outcome&)> showLeftOut) {
                dashboardNavigate = std::move(navigate);
                dashboardShowLeftOut = std::move(showLeftOut);
                return std::make_unique<QObject>();
            };
        }
        services.recordRecent = [this](const ptk::SessionInfo& info, AppState operation, std::uint64_t tracks) {
            recordedRecents.emplace_back(info, tracks);
            recordedOperations.push_back(operation);
        };
        services.organize = OrganizePassSources{
            .session = [this] { return organizeSession; },
            .importDefaults = [this] { return importDefaults; },
            .readRoutes = [this] { return readRoutes ? readRoutes() : noRouteReading(); },
        };
        // Built last because the services are moved in: a change made to them after this point
        // would not reach the model.
        content = std::make_unique<ContentViewModel>(std::move(services));
    }
    // Stands in when readRoutes is unset, since calling an empty std::function throws. It
    // completes without waiting for anything.
    static QCoro::Task<void> noRouteReading() { co_return; }

    ~ContentHarness()
    {
        // The model goes first, explicitly. Members are destroyed in reverse order, so those
        // declared after content, such as organizeSession and readRoutes, would otherwise be gone
        // before the model whose lambdas read them.
        content.reset();
        // Tasks already waiting on the main loop get their turn while the rest of the harness
        // still exists.
        settle();
    }

    // Runs the later steps, including those they post in turn.
    void drain()
    {
        while (!posted.empty()) {
            // The step leaves the queue before it runs, so a nested drain() cannot run it twice.
            // New steps go to the back: with A and B waiting and A posting C, the order is A, B,
            // C. A step that keeps posting another would keep this loop from ending.
            auto step = std::move(posted.front());
            posted.pop_front();
            step();
        }
    }

    // Lets the main loop run the tasks that are ready.
    static void settle()
    {
        // Handling one event may post another, hence several rounds. Five is a bound and does not
        // prove the loop idle, so a longer chain of tasks may need another call.
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
    }

    // There is no null check, so the model must already have its engine; the tests call navigate()
    // or appeared() first.
    ve::MultiTrackEngine& engine() { return *content->engine(); }

    // Names count from 1 and positions from 0: giveTracks(2) makes "Track 1" at 0 and "Track 2" at
    // 1, each with a fresh id and no clips. A count of 0 hands over an empty list.
    void giveTracks(int count)
    {
        ve::TrackList tracks;
        for (int i = 0; i < count; ++i) {
            tracks.emplace_back(QUuid::createUuid(), "Track " + std::to_string(i + 1), std::vector<ve::TrackClip>{},
                                static_cast<std::int64_t>(i), ve::TrackCategory{});
        }
        engine().setTracks(std::move(tracks));
    }
};

} // namespace quenda::content::test
