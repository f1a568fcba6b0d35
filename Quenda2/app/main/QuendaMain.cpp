// quenda: the application. It installs the application's identity, builds the service container
// (which starts the log files, crash capture, the hang watchdog, analytics and the watching of
// Pro Tools), and shows the main window over the root scene.
//
//   quenda [quenda2://...]
//       a link of the URL scheme goes to the running instance when there is one (this process
//       then exits), else to this instance's root scene once it runs
//   quenda --tolm-socket <path> [--tolm-fixtures <folder>]
//       development builds only: the fixture harness instead of the application
//   quenda --test-driver <socket path>
//       development builds only: a test that listens there drives the windows

#include "LinkHandover.h"
#include "LinkInbox.h"
#include "RootScene.h"

#include <NotificationWebEngine.h>

#include <Quenda2/container/AppContainer.h>
#include <Quenda2/platform/AppIdentity.h>
#include <Quenda2/platform/AppLog.h>

#include <SystemKit/accessibility/DesktopAttachment.h>
#include <SystemKit/platform/AppIdentity.h>
#include <SystemKit/workspace/Workspace.h>

#if defined(QUENDA_FIXTURE_HARNESS)
#include <app/tolm/TolmHost.h>

#include <QDir>
#include <QFileInfo>
#endif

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

#if defined(QUENDA_FIXTURE_HARNESS)
// The harness renders the gallery's fixtures, as quenda-fixtures does.
void registerQuendaFixtures(quenda::app::tolm::TolmRegistry& registry)
{
    quenda::app::tolm::TolmHost::engine().addImportPath(QStringLiteral("qrc:/qt/qml"));
    const QDir gallery(QStringLiteral(":/quenda/gallery"));
    for (const QString& file : gallery.entryList({QStringLiteral("*.qml")}, QDir::Files, QDir::Name)) {
        registry.registerQml(QFileInfo(file).completeBaseName(), QUrl(QStringLiteral("qrc:/quenda/gallery/") + file));
    }
}
#endif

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
#if defined(QUENDA_FIXTURE_HARNESS)
    quenda::app::tolm::TolmHost::runIfRequested(argc, argv, registerQuendaFixtures);
#endif
    sk::AppIdentity::install(quenda::applicationIdentity());

    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationVersion(QStringLiteral(QUENDA_APPLICATION_VERSION));

    using quenda::app::LinkHandover;
    const QUrl link = quendaLinkArgument(QGuiApplication::arguments());
    const auto handoverFolder = LinkHandover::defaultFolder();
    if (!link.isEmpty() && LinkHandover::send(handoverFolder, link) == LinkHandover::SendResult::delivered) {
        return 0;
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
    quenda::app::LinkInbox inbox;
    LinkHandover handover(handoverFolder, inbox);
    handover.listen();

    // This process drives Pro Tools' windows through the desktop the running Pro Tools serves
    // (the simulated one serves its own); until it has joined one, nothing is trusted and the
    // Accessibility gate waits. A Pro Tools started later is joined on the next try.
    std::unique_ptr<sk::DesktopAttachment> desktop = sk::DesktopAttachment::attachToFirst(sk::Workspace::shared());
    QTimer desktopRetry;
    desktopRetry.setInterval(1000);
    QObject::connect(&desktopRetry, &QTimer::timeout, [&desktop, &desktopRetry] {
        desktop = sk::DesktopAttachment::attachToFirst(sk::Workspace::shared());
        if (desktop) {
            desktopRetry.stop();
        }
    });
    if (!desktop) {
        desktopRetry.start();
    }

    quenda::AppContainer& container = quenda::AppContainer::shared();
    quenda::app::RootScene rootScene = quenda::app::makeRootScene(container, inbox);

    auto engineOwner = std::make_unique<QQmlApplicationEngine>();
    QQmlApplicationEngine& engine = *engineOwner;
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
    rootScene.authentication.reset();
    rootScene.content.reset();
    rootScene.contentWindow.reset();
    for (int round = 0; round < 16; ++round) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, 0);
    }
    return status;
}
