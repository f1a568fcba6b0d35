// quenda: the application. It installs the application's identity, builds the service container
// (which starts the log files, crash capture, the hang watchdog, analytics and the watching of
// Pro Tools), and shows the main window over the root scene.
//
//   quenda [quenda2://...]
//       one instance per user and display: when one runs already, this process hands it the
//       link (or, without one, asks it to come to the front) and exits; else the link goes to
//       this instance's root scene once it runs
//   quenda-driven --test-driver <absolute socket path>
//       the tests' build of the application: a test that listens there drives the windows

#include "LinkHandover.h"
#include "LinkInbox.h"
#include "RootScene.h"

#include <NotificationWebEngine.h>

#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>
#include <Quenda2/container/AppContainer.h>
#include <Quenda2/platform/AppIdentity.h>
#include <Quenda2/platform/AppLog.h>
#include <Quenda2/preview/PrintPreviewController.h>
#include <Quenda2/settingswindow/SettingsWindowModel.h>
#include <Quenda2/shell/MainWindow.h>
#include <Quenda2/shell/WindowPlacement.h>

#include <SystemKit/accessibility/DesktopFollower.h>
#include <SystemKit/platform/AppIdentity.h>
#include <SystemKit/workspace/Workspace.h>

#if defined(QUENDA_TEST_DRIVER)
#include <app/driver/TestDriver.h>
#endif

#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QSocketNotifier>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <memory>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

Q_IMPORT_QML_PLUGIN(QuendaUIPlugin)

namespace {

const QString mainWindowResource = QStringLiteral(":/qt/qml/Quenda/Shell/MainWindow.qml");

// SIGTERM and SIGINT (the main job stopping, a logout) end the event loop as a quit from the
// menu does, so that the log files get their last copy and the run its clean marker. The
// handler only writes to a pipe; the main loop reads it.
int quendaStopPipe[2] = {-1, -1};

void quendaOnStopSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(quendaStopPipe[1], &byte, 1);
}

void quitOnStopSignals(QObject* parent)
{
    if (::pipe2(quendaStopPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    auto* notifier = new QSocketNotifier(quendaStopPipe[0], QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, parent, [] { QCoreApplication::quit(); });
    struct sigaction action {};
    action.sa_handler = quendaOnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

// The first argument that is a link of our scheme.
QUrl quendaLinkArgument(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (const QUrl link = quenda::app::LinkInbox::parse(arguments[i]); !link.isEmpty()) {
            return link;
        }
    }
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    // Notification pages show in the web engine, which must start before any application object.
    quenda::initializeNotificationWebEngine();
    sk::AppIdentity::install(quenda::applicationIdentity());

    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationVersion(QStringLiteral(QUENDA_APPLICATION_VERSION));

    // One instance per user and display, claimed before anything of the run is started (the
    // log files and their run marker, the queue, the watching of Pro Tools).
    using quenda::app::LinkHandover;
    const QUrl link = quendaLinkArgument(QGuiApplication::arguments());
    quenda::app::LinkInbox inbox;
    LinkHandover handover(LinkHandover::defaultFolder(), inbox);
    if (handover.claim() == LinkHandover::Claim::otherInstance) {
        switch (LinkHandover::handOver(LinkHandover::defaultFolder(), link)) {
        case LinkHandover::SendResult::delivered:
            return 0;
        case LinkHandover::SendResult::refused:
            std::fprintf(stderr, "quenda: the running Quenda refused %s\n",
                         link.isEmpty() ? "to come to the front" : "the link");
            return 1;
        case LinkHandover::SendResult::noInstance:
            std::fprintf(stderr, "quenda: Quenda already runs on this display but does not answer\n");
            return 1;
        }
    }

    if (!QFile::exists(mainWindowResource)) {
        std::fprintf(stderr, "quenda: error: the main window (%s) is not part of this build\n",
                     qPrintable(mainWindowResource));
        return 1;
    }

#if defined(QUENDA_TEST_DRIVER)
    std::unique_ptr<quenda::app::TestDriver> testDriver;
    if (const QString socket = quenda::app::TestDriver::socketArgument(QGuiApplication::arguments());
        !socket.isEmpty()) {
        testDriver = quenda::app::TestDriver::connect(socket);
        if (!testDriver) {
            return 1;
        }
    }
#endif

    quitOnStopSignals(&application);
    QObject::connect(&handover, &LinkHandover::frontRequested, &application,
                     [] { quenda::shell::MainWindow::bringToFront([] {}); });

    // This process drives Pro Tools' windows through the desktop the running Pro Tools serves
    // (the simulated one serves its own); until it has joined one, nothing is trusted and the
    // Accessibility gate waits. A Pro Tools started later, or quit and started again, is joined
    // as its launch is noticed: its windows are read over a connection made for that process.
    // Made before the container, so that it hears of a launch before the services that read
    // the new Pro Tools' windows do.
    sk::DesktopFollower desktop(sk::Workspace::shared());
    desktop.start();

    quenda::AppContainer& container = quenda::AppContainer::shared();
    // The Settings window opens where the last run left it (the main window keeps no frame).
    quenda::shell::windowPlacement::setStore(&container.userDefaults());
    quenda::app::RootScene rootScene = quenda::app::makeRootScene(container, inbox);
    quenda::settingswindow::SettingsWindowModel::setDefaultServices(
        [&container] { return quenda::settingswindow::servicesOf(container); });
    // The launch checks start before the window loads: the keyring reads the stored sign-in while
    // the window's documents load, so the restore has its answer when the event loop first turns
    // and a restored sign-in goes to the main content without waiting for a frame of the checking
    // screen. What the checks find reaches the scene through the event loop, once the window is there.
    quenda::app::startLaunchChecks(rootScene);

    auto engineOwner = std::make_unique<QQmlApplicationEngine>();
    QQmlApplicationEngine& engine = *engineOwner;
    // The application engine passes every address the type loader asks for through a file
    // selector, which looks for "+platform" and "+locale" variants in each folder of the
    // resources; the program has none, and the looks were a tenth of the start's type loading.
    for (QQmlAbstractUrlInterceptor* interceptor : engine.urlInterceptors()) {
        engine.removeUrlInterceptor(interceptor);
    }
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.setInitialProperties({
        {QStringLiteral("rootScene"), QVariant::fromValue(rootScene.authentication.get())},
        {QStringLiteral("contentModel"), QVariant::fromValue(rootScene.content.get())},
        {QStringLiteral("contentWindow"), QVariant::fromValue(rootScene.contentWindow.get())},
    });
    engine.load(QUrl(QStringLiteral("qrc") + mainWindowResource));
    if (engine.rootObjects().isEmpty()) {
        std::fprintf(stderr, "quenda: error: the main window could not be loaded\n");
        return 1;
    }
#if defined(QUENDA_TEST_DRIVER)
    if (testDriver) {
        testDriver->attach(engine);
    }
#endif
    if (!link.isEmpty()) {
        // Once the event loop runs, as a link handed over later would arrive.
        QTimer::singleShot(0, &inbox, [&inbox, link] { inbox.deliver(link); });
    }
    const int status = QGuiApplication::exec();
    // The window goes before the models it shows, and the models before the event loop: what
    // they cancel on the way (a sleeping tempo detection, a load under way) ends on the events
    // they post, which run here rather than never.
    engineOwner.reset();
    // A preview playing at quit ends with the window; putting Pro Tools back (transport, solos,
    // mutes, selection) needs the export model, which must wait for it.
    quenda::PrintPreviewController::settleClosingRestores(std::chrono::seconds(3));
    // A route discovery stopped on the way still closes the I/O Setup window it opened in Pro
    // Tools: at most ten seconds of looking, pressing and coming back to the front.
    container.proToolsRouteDiscovery().settlePasses(std::chrono::seconds(10));
    rootScene.authentication.reset();
    rootScene.content.reset();
    rootScene.contentWindow.reset();
    rootScene.onboarding.reset();
    for (int round = 0; round < 16; ++round) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, 0);
    }
    return status;
}
