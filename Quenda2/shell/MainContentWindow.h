#pragma once

// The main window as the signed-in content sees it: the content's width-class moves and its
// returns from the narrow layout set the window's frame here, and its wish to show the settings
// window reaches the window through settingsRequested. The frame is set at once: the
// window's own resize animation belongs to the root scene's size classes (WindowSizingModel),
// and a second animation of the same window would fight it. The title bar is the window
// manager's, so there is nothing to repair, and Qt does not say when the user resizes by hand.

#include <Quenda2/content/ContentSizing.h>
#include <Quenda2/shell/WindowResizeAnimator.h>

#include <QObject>
#include <QPointer>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quenda::shell {

class MainContentWindow : public QObject, public content::ContentWindow {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application makes the main content's window")
    Q_PROPERTY(double chromeHeight READ chromeHeight WRITE setChromeHeight NOTIFY chromeHeightChanged)
    // True while the root scene's sizing moves the window (the main content frozen at the size
    // the window is flying to): the content's own frames are left out then. They would measure
    // the small window that is about to grow and stretch it from its top-left corner, and the
    // flight, centred on that stretched frame, would land lower on the screen at every sign-in.
    Q_PROPERTY(bool framesHeld READ framesHeld WRITE setFramesHeld NOTIFY framesHeldChanged)

public:
    explicit MainContentWindow(QObject* parent = nullptr);
    // Takes a ResizableWindow of its own (tests give a fake).
    explicit MainContentWindow(std::shared_ptr<ResizableWindow> window, QObject* parent = nullptr);

    // The main window, once it exists.
    Q_INVOKABLE void adoptWindow(QWindow* window);
    // Null until a window is adopted, and once it is gone.
    content::ContentWindow* ifShown();

    double chromeHeight() const { return chromeHeight_; }
    void setChromeHeight(double height);

    bool framesHeld() const { return framesHeld_; }
    void setFramesHeld(bool held);

    void requestSettings() { emit settingsRequested(); }

    QRectF frame() const override;
    QRectF contentLayoutRect() const override;
    void setFrame(const QRectF& frame, bool animate) override;
    std::optional<QRectF> visibleScreenArea() const override;
    bool isInLiveResize() const override { return false; }
    void repairTitleBar() override {}

signals:
    void chromeHeightChanged();
    void framesHeldChanged();
    void settingsRequested();

private:
    std::shared_ptr<ResizableWindow> window_;
    double chromeHeight_ = 0;
    bool framesHeld_ = false;
};

} // namespace quenda::shell
