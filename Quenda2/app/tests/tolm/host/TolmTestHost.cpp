// The fixture harness as the tests start it: two fixtures of plain QML, and "ready" on the
// standard output once the host listens (the event loop runs only after listening succeeded).

#include <app/tolm/TolmHost.h>

#include <QCoreApplication>
#include <QQmlComponent>

#include <cstdio>

namespace {

quenda::app::tolm::TolmView tolmTestHostItem(QQmlEngine& engine, const QByteArray& source)
{
    QQmlComponent component(&engine);
    component.setData(source, QUrl(QStringLiteral("qrc:/tolm-test-host.qml")));
    return quenda::app::tolm::TolmView(qobject_cast<QQuickItem*>(component.create()));
}

} // namespace

int main(int argc, char** argv)
{
    using namespace quenda::app::tolm;
    TolmHost::runIfRequested(argc, argv, [](TolmRegistry& registry) {
        registry.registerFixture(QStringLiteral("solid"), [](QQmlEngine& engine) {
            return tolmTestHostItem(engine, "import QtQuick\nRectangle { color: \"#ff0000\" }\n");
        });
        registry.registerFixture(QStringLiteral("centred"), [](QQmlEngine& engine) {
            return tolmTestHostItem(engine,
                                    "import QtQuick\nRectangle { width: 20; height: 20; color: \"#00ff00\" }\n");
        });
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [] {
                std::fputs("ready\n", stdout);
                std::fflush(stdout);
            },
            Qt::QueuedConnection);
    });
    std::fputs("the harness was not asked for\n", stderr);
    return 3;
}
