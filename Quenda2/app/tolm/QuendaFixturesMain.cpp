// quenda-fixtures: the developer fixture harness over the gallery of the shared screen
// components. Every QML file of Quenda2/ui/gallery/ is a fixture named by its base name.
//
//   quenda-fixtures --tolm-socket <path> [--tolm-fixtures <folder>]
//       serves renders (see TolmHost.h); prints "quenda-fixtures: listening" once it listens
//   quenda-fixtures --print-gallery-sizes
//       prints {"<fixture>": [[width, height], ...], ...}: the sizes each fixture asks for
//       (GallerySizes.h), for scripts/screenshots.sh

#include <app/tolm/GallerySizes.h>
#include <app/tolm/TolmHost.h>

#include <Quenda2/ui/Theme.h>

#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstring>
#include <memory>

Q_IMPORT_QML_PLUGIN(QuendaUIPlugin)

namespace {

using namespace quenda::app::tolm;

const QString galleryFolder = QStringLiteral(":/quenda/gallery");

// The gallery's files, by fixture name.
QStringList galleryFiles()
{
    return QDir(galleryFolder).entryList({QStringLiteral("*.qml")}, QDir::Files, QDir::Name);
}

QUrl galleryUrl(const QString& file)
{
    return QUrl(QStringLiteral("qrc:/quenda/gallery/") + file);
}

void prepareGalleryEngine(QQmlEngine& engine)
{
    // The module's QML lies in the resources under its URI.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
}

void registerGallery(TolmRegistry& registry)
{
    for (const auto& file : galleryFiles()) {
        registry.registerQml(QFileInfo(file).completeBaseName(), galleryUrl(file));
    }
}

int printGallerySizes(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    QQmlEngine engine;
    prepareGalleryEngine(engine);
    nlohmann::ordered_json sizes = nlohmann::ordered_json::object();
    int status = 0;
    for (const auto& file : galleryFiles()) {
        QQmlComponent component(&engine, galleryUrl(file), QQmlComponent::PreferSynchronous);
        const std::unique_ptr<QObject> root(component.create());
        if (!root) {
            std::fprintf(stderr, "quenda-fixtures: %s: %s\n", qPrintable(file), qPrintable(component.errorString()));
            status = 1;
            continue;
        }
        auto& entry = sizes[QFileInfo(file).completeBaseName().toStdString()];
        entry = nlohmann::ordered_json::array();
        for (const auto& size : gallerySizes(*root)) {
            entry.push_back({size.width, size.height});
        }
    }
    std::puts(sizes.dump().c_str());
    // Written out now: a sanitized build's leak check ends the process at exit before the
    // standard streams are flushed, which left the reader half a document.
    std::fflush(stdout);
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--print-gallery-sizes") == 0) {
        return printGallerySizes(argc, argv);
    }
    TolmHost::runIfRequested(argc, argv, [](TolmRegistry& registry) {
        // The program runs dark only and the theme has no light palette: both appearances get
        // the theme's window background.
        TolmHost::setWindowBackgrounds(quenda::ui::Theme::windowBackground(), quenda::ui::Theme::windowBackground());
        prepareGalleryEngine(TolmHost::engine());
        registerGallery(registry);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [] {
                std::puts("quenda-fixtures: listening");
                std::fflush(stdout);
            },
            Qt::QueuedConnection);
    });
    std::fputs("usage: quenda-fixtures --tolm-socket <path> [--tolm-fixtures <folder>]\n"
               "       quenda-fixtures --print-gallery-sizes\n",
               stderr);
    return 2;
}
