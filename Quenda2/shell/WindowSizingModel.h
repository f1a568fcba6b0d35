#pragma once

// Gives the main window its login size and its dashboard size as the root scene changes between
// them, with the animator's overshooting resize, the taller login window the sign-in screens ask
// for, and the minimum size the dashboard reports. While the window moves, the main content is
// frozen at a fixed layout size (`hasFrozenSize`, `frozenSize`) and has no minimum of its own, so
// the layout never fights the animation. Main thread only.

#include <Quenda2/shell/WindowResizeAnimator.h>
#include <Quenda2/shell/WindowSizing.h>

#include <QObject>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <memory>

class QWindow;

namespace quenda::shell {

class WindowSizingModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int windowSizeClass READ windowSizeClass WRITE setWindowSizeClass NOTIFY windowSizeClassChanged)
    Q_PROPERTY(
        bool loginHeightAllowed READ loginHeightAllowed WRITE setLoginHeightAllowed NOTIFY loginHeightAllowedChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool hasFrozenSize READ hasFrozenSize NOTIFY frozenSizeChanged)
    Q_PROPERTY(QSizeF frozenSize READ frozenSize NOTIFY frozenSizeChanged)
    Q_PROPERTY(double contentMinimumWidth READ contentMinimumWidth NOTIFY contentMinimumChanged)
    Q_PROPERTY(double contentMinimumHeight READ contentMinimumHeight NOTIFY contentMinimumChanged)
    Q_PROPERTY(bool hasWindow READ hasWindow NOTIFY windowChanged)
    // The height of the menu bar the window draws above its content.
    Q_PROPERTY(double chromeHeight READ chromeHeight WRITE setChromeHeight NOTIFY chromeHeightChanged)
    // The main content's layout size while the window flies to the dashboard (empty otherwise).
    Q_PROPERTY(QSizeF frozenContentSize READ frozenContentSize NOTIFY frozenSizeChanged)
    // The size a new window opens at, before it is adopted.
    Q_PROPERTY(QSizeF loginContentSize READ qmlLoginContentSize CONSTANT)
    // Whether the window is being resized now, until the desktop has reported its last frame.
    // Nothing on screen binds to it: it is read from outside (the test driver), so it has no
    // change signal.
    Q_PROPERTY(bool resizing READ isResizing)

public:
    // The root scene's size class: 0 outside the main content, 1 with it.
    enum SizeClass { login = 0, dashboard = 1 };
    Q_ENUM(SizeClass)

    explicit WindowSizingModel(QObject* parent = nullptr);
    WindowSizingModel(std::unique_ptr<FrameTicker> ticker, const sk::Clock& clock, QObject* parent = nullptr);
    ~WindowSizingModel() override;

    int windowSizeClass() const { return sizeClass_; }
    // A change runs the steps of entering or leaving the main content.
    void setWindowSizeClass(int sizeClass);
    // Whether the sign-in screens are up (only they make the login window taller).
    bool loginHeightAllowed() const { return loginHeightAllowed_; }
    void setLoginHeightAllowed(bool allowed);
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool reduceMotion);

    bool hasFrozenSize() const { return frozenSize_.has_value(); }
    QSizeF frozenSize() const { return frozenSize_.value_or(QSizeF()); }
    // The main content's minimum frame: the dashboard's reported minimum, none while frozen.
    double contentMinimumWidth() const { return frozenSize_ ? 0 : dashboardMinWidth_; }
    double contentMinimumHeight() const { return frozenSize_ ? 0 : dashboardMinHeight_; }
    bool hasWindow() const { return animator_.window() != nullptr; }
    static QSizeF qmlLoginContentSize() { return windowSizing::loginContentSize; }
    double chromeHeight() const { return chromeHeight_; }
    void setChromeHeight(double height);
    // The frozen size applies to the main content only: the login screens fill the window.
    QSizeF frozenContentSize() const { return sizeClass_ == dashboard ? frozenSize() : QSizeF(); }

    WindowResizeAnimator& animator() { return animator_; }
    bool isResizing() const { return animator_.isAnimating(); }

    // The main window, once adopted: sized at once for the current size class.
    Q_INVOKABLE void adoptWindow(QWindow* window);
    void adoptResizableWindow(std::shared_ptr<ResizableWindow> window);
    // The sign-in screens' needed content height.
    Q_INVOKABLE void fitLoginHeight(double neededHeight);
    // What the dashboard reports it needs; 0 or less is ignored.
    Q_INVOKABLE void reportDashboardMinWidth(double width);
    Q_INVOKABLE void reportDashboardMinHeight(double height);

signals:
    void windowSizeClassChanged();
    void loginHeightAllowedChanged();
    void reduceMotionChanged();
    void frozenSizeChanged();
    void contentMinimumChanged();
    void windowChanged();
    void chromeHeightChanged();

private:
    void enterDashboard();
    void leaveDashboard();
    void flyToDashboard(std::uint64_t flight);
    void setFrozenSize(std::optional<QSizeF> size);
    // The resizable window's minimum: the animator's end minimum, raised to the content's own.
    void applyDashboardMinimum();

    WindowResizeAnimator animator_;
    int sizeClass_ = login;
    bool loginHeightAllowed_ = false;
    bool reduceMotion_ = false;
    double chromeHeight_ = 0;
    std::optional<QSizeF> frozenSize_;
    double dashboardMinWidth_ = windowSizing::initialDashboardMinWidth;
    double dashboardMinHeight_ = windowSizing::initialDashboardMinHeight;
    // A state change makes the pending flight stale.
    std::uint64_t flightGeneration_ = 0;
};

} // namespace quenda::shell
