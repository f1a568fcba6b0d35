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

    void requestSettings() { emit settingsRequested(); }

    QRectF frame() const override;
    QRectF contentLayoutRect() const override;
    void setFrame(const QRectF& frame, bool animate) override;
    std::optional<QRectF> visibleScreenArea() const override;
    bool isInLiveResize() const override { return false; }
    void repairTitleBar() override {}

signals:
    void chromeHeightChanged();
    void settingsRequested();

private:
    std::shared_ptr<ResizableWindow> window_;
    double chromeHeight_ = 0;
};

} // namespace quenda::shell
