// Rendering one fixture: the view in a window of its own, let settle, grabbed and written as PNG.

#include <app/tolm/TolmHost.h>

#include <app/tolm/internal/TolmHostState.h>

#include <QBuffer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImageWriter>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace quenda::app::tolm::TolmHost {

namespace {

// Frames to wait for before the grab: the platform's three settling passes, each a rendered
// frame here. A window that renders no frame is grabbed when the watchdog fires (the grab
// renders a frame of its own).
constexpr int tolmSettleFrames = 3;
constexpr auto tolmSettleWatchdog = std::chrono::seconds(10);
// Above these a canvas is not attempted: the largest texture software OpenGL offers, and 256 MiB.
constexpr long long tolmMaximumPixelSide = 16384;
constexpr long long tolmMaximumPixels = 64LL * 1024 * 1024;

QScreen* tolmSharpestScreen()
{
    QScreen* chosen = nullptr;
    for (auto* screen : QGuiApplication::screens()) {
        if (chosen == nullptr || screen->devicePixelRatio() > chosen->devicePixelRatio()) {
            chosen = screen; // the earliest among equal factors stays
        }
    }
    return chosen;
}

std::string tolmSize(long long width, long long height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

// Orders the window out and closes it on every way out. The window is hidden and deleted rather
// than closed, so that its going does not count as the application's last window closing.
struct TolmRenderWindow {
    std::unique_ptr<QQuickWindow> window = std::make_unique<QQuickWindow>();
    TolmView view;

    ~TolmRenderWindow()
    {
        window->hide();
        if (view) {
            view->setParentItem(nullptr);
            view.reset();
        }
        window.reset();
    }
};

void tolmSettle(QQuickWindow& window)
{
    QEventLoop loop;
    int frames = 0;
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &loop,
        [&] {
            if (++frames >= tolmSettleFrames) {
                loop.quit();
            } else {
                window.update();
            }
        },
        Qt::QueuedConnection);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &loop, &QEventLoop::quit);
    watchdog.start(tolmSettleWatchdog);
    window.show();
    loop.exec();
}

void tolmWriteFile(const std::string& path, const QByteArray& bytes)
{
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0) {
        throw std::system_error(errno, std::generic_category(), path);
    }
    const char* next = bytes.constData();
    auto left = static_cast<std::size_t>(bytes.size());
    while (left > 0) {
        const auto written = ::write(file, next, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            const int error = errno;
            ::close(file);
            throw std::system_error(error, std::generic_category(), path);
        }
        next += written;
        left -= static_cast<std::size_t>(written);
    }
    if (::close(file) != 0) {
        throw std::system_error(errno, std::generic_category(), path);
    }
}

} // namespace

int renderFixture(TolmView view, long long width, long long height, bool dark, const std::string& path)
{
    QScreen* screen = tolmSharpestScreen();
    if (screen == nullptr) {
        throw TolmHostError("no display to render on");
    }
    const int scale = std::max(1, static_cast<int>(std::round(screen->devicePixelRatio())));
    const long long pixelWidth = width * scale;
    const long long pixelHeight = height * scale;
    if (width <= 0 || height <= 0 || pixelWidth > tolmMaximumPixelSide || pixelHeight > tolmMaximumPixelSide
        || pixelWidth * pixelHeight > tolmMaximumPixels) {
        throw TolmHostError("cannot allocate a " + tolmSize(pixelWidth, pixelHeight) + " px canvas");
    }

    TolmRenderWindow render;
    auto& window = *render.window;
    // The stand-in for a borderless window below the desktop: no frame, no task-bar entry, kept
    // under other windows, and blind to the mouse and the keyboard.
    window.setFlags(Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnBottomHint | Qt::WindowTransparentForInput
                    | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint);
    window.setScreen(screen);
    window.setGeometry(QRect(screen->geometry().topLeft(), QSize(static_cast<int>(width), static_cast<int>(height))));
    window.setColor(dark ? internal::hostState().darkBackground : internal::hostState().lightBackground);

    // The frame is the window; an item without a size of its own fills it, one with a size (its
    // own or implicit) keeps it and is centred.
    render.view = std::move(view);
    QQuickItem* item = render.view.get();
    item->setParentItem(window.contentItem());
    if (item->width() <= 0) {
        item->setWidth(static_cast<qreal>(width));
    }
    if (item->height() <= 0) {
        item->setHeight(static_cast<qreal>(height));
    }
    item->setPosition(
        QPointF((static_cast<qreal>(width) - item->width()) / 2, (static_cast<qreal>(height) - item->height()) / 2));

    tolmSettle(window);

    const QImage image = windowImage(window);
    if (image.isNull()) {
        throw TolmHostError("the window server returned no image for the render window");
    }
    if (image.width() != pixelWidth || image.height() != pixelHeight) {
        throw TolmHostError("captured " + tolmSize(image.width(), image.height()) + " px for a "
                            + tolmSize(width, height) + " pt piece at " + std::to_string(scale) + "x");
    }
    // 8 bits a channel, sRGB, alpha last and premultiplied, as the platform's canvas.
    const QImage canvas = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (canvas.isNull()) {
        throw TolmHostError("cannot allocate a " + tolmSize(pixelWidth, pixelHeight) + " px canvas");
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(canvas) || bytes.isEmpty()) {
        throw TolmHostError("PNG encoding failed");
    }
    tolmWriteFile(path, bytes);
    return scale;
}

QImage windowImage(QQuickWindow& window)
{
    return window.grabWindow();
}

} // namespace quenda::app::tolm::TolmHost
