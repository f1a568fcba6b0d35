#pragma once

// How large the main window's content must be for each screen, its width class, and the window
// moves that keep the window in step with the screen shown: growing it when a screen needs more
// room, enlarging a narrow window to the default size for the editor and giving the small size
// back on the dashboard, and repairing the title bar after layout changes.
//
// The window is reached through ContentWindow, which the application's shell implements over its
// main window; without one every move does nothing. Frames are outer frames in screen
// coordinates with y growing downwards. Main thread only.

#include <Quenda2/content/ContentScreens.h>

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>

namespace quenda::content {

namespace sizing {
// The editor screens' (organize and import) smallest size; their content may be 52 points less
// tall, the height of their bottom bar.
inline constexpr QSizeF editorMinimumSize{1180, 685};
inline constexpr double editorMinimumContentHeight = editorMinimumSize.height() - 52;
inline constexpr double sessionScreenMinimumWidth = editorMinimumSize.width();
inline constexpr double otherScreenMinimumWidth = 342;
inline constexpr double sessionScreenMinimumHeight = editorMinimumContentHeight;
inline constexpr double regularMinimumHeight = 482;
// The compact class needs the tallest window, not the narrow one.
inline constexpr double compactMinimumHeight = 785;
inline constexpr double narrowMinimumHeight = 713;
inline constexpr QSizeF idealContentSize{1250, 726};
inline constexpr QSizeF defaultFrameSize{1250, 726};
// The small window of the mini variant.
inline constexpr QSizeF miniFrameSize{342, 765};
// The class drops at once below these widths, but rises only at the wider ones.
inline constexpr double regularWidth = 1180;
inline constexpr double compactWidth = 700;
inline constexpr double regularRiseWidth = 1240;
inline constexpr double compactRiseWidth = 760;

double minimumContentWidth(AppState screen);
double minimumContentHeight(LayoutWidth layout, AppState screen);
// The new class for a width, from the current class (with the hysteresis above).
LayoutWidth resolvedLayoutWidth(LayoutWidth current, double width);
// A frame of `size` centred on `centreOn`'s centre, moved (not resized) inside `visibleArea`. Too
// wide for the area, its right edge lies on the area's; too tall, its top edge stays visible.
QRectF fitted(const QRectF& centreOn, const QSizeF& size, const QRectF& visibleArea);
} // namespace sizing

// The frame to give back when the dashboard returns after the editor enlarged a narrow window.
struct MiniReturn {
    std::optional<QRectF> frame;

    // The saved frame for the dashboard screen only, cleared as it is handed out.
    std::optional<QRectF> consume(AppState screen);
    bool operator==(const MiniReturn&) const = default;
};

// The window's frames for its two sizes, each absent until known.
struct ViewFrames {
    std::optional<QRectF> mini; // the compact panel variant
    std::optional<QRectF> big;  // the normal variant
    bool operator==(const ViewFrames&) const = default;
};

// What the sizing needs of the main window.
class ContentWindow {
public:
    virtual ~ContentWindow() = default;
    virtual QRectF frame() const = 0;
    // The rectangle the content is laid out in (the window less its title bar and chrome).
    virtual QRectF contentLayoutRect() const = 0;
    // `animate` false: at once.
    virtual void setFrame(const QRectF& frame, bool animate) = 0;
    // The visible area of the window's screen; none without a screen.
    virtual std::optional<QRectF> visibleScreenArea() const = 0;
    // Whether the user is resizing the window by hand right now.
    virtual bool isInLiveResize() const = 0;
    // Shows the standard title-bar buttons and lays the title bar out again.
    virtual void repairTitleBar() = 0;
};

class ContentWindowSizer : public QObject {
    Q_OBJECT

public:
    // Runs a step later on the main thread, without waiting for it.
    using Post = std::function<void(std::function<void()>)>;
    // The window as it is now; null before adoption and after the window closed.
    using WindowProvider = std::function<ContentWindow*()>;

    ContentWindowSizer(WindowProvider window, Post post, std::function<bool()> reduceMotion, QObject* parent = nullptr);

    LayoutWidth layoutWidth() const { return layoutWidth_; }
    const MiniReturn& miniReturn() const { return miniReturn_; }
    ContentWindow* window() const { return window_ ? window_() : nullptr; }

    // Each new measured content width.
    void updateLayoutWidth(double width, AppState currentScreen);
    void prepareWindowOnAppear(AppState currentScreen);
    void sessionPresenceChanged(AppState currentScreen, bool sessionIsOpen);
    // After every change of the current screen: captures the frame of a narrow window, then
    // adapts the window as a later step.
    void screenDidChange(AppState newScreen, bool sessionIsOpen);
    void adaptWindowToScreen(AppState screen, std::optional<QRectF> narrowFrame, bool sessionIsOpen);
    void ensureMinimumWidth(AppState screen);
    void ensureMinimumHeight(LayoutWidth layout, AppState screen);
    void restoreReturnFrame(AppState screen, bool sessionIsOpen);
    void repairTitleBar();
    // After a change of the window variant: forgets the saved frame and enlarges a window whose
    // content is narrower than the compact width to the big frame.
    void adjustForVariantChange();

    // The default frame size centred on `centreOn`, kept inside the window's visible area (the
    // window's own frame when it has no screen).
    static QRectF defaultFrame(const ContentWindow& window, const QRectF& centreOn);
    static QRectF fittedWindowFrame(const ContentWindow& window, bool mini);

signals:
    // `animated`: the change happened during a live resize with motion allowed (the spring).
    void layoutWidthChanged(bool animated);

private:
    WindowProvider window_;
    Post post_;
    std::function<bool()> reduceMotion_;
    LayoutWidth layoutWidth_ = ui::LayoutWidth::Regular;
    MiniReturn miniReturn_;
};

} // namespace quenda::content
