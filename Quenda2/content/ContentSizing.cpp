/*
 * Works out how large the window must be and moves it there. A new content width goes through the
 * hysteresis in resolvedLayoutWidth; a changed class is stored and announced, and the window
 * checks follow as posted steps, which read the frame when they run. Screen changes run the same
 * way, but remember a narrow window's frame in miniReturn_ before enlarging it, and the dashboard
 * takes that frame out again. Posted steps hold the sizer through a QPointer, so one that outlives
 * it does nothing.
 */
#include <Quenda2/content/ContentSizing.h>

#include <algorithm>

namespace quenda::content {

namespace sizing {

double minimumContentWidth(AppState screen)
{
    return isSessionScreen(screen) ? sessionScreenMinimumWidth : otherScreenMinimumWidth;
}

double minimumContentHeight(LayoutWidth layout, AppState screen)
{
    // The editor's height does not depend on the width class: 633 points of content in all three.
    if (isSessionScreen(screen)) {
        return sessionScreenMinimumHeight;
    }
    switch (layout) {
    case ui::LayoutWidth::Compact:
        return compactMinimumHeight;
    case ui::LayoutWidth::Narrow:
        return narrowMinimumHeight;
    case ui::LayoutWidth::Regular:
        break;
    }
    return regularMinimumHeight;
}

LayoutWidth resolvedLayoutWidth(LayoutWidth current, double width)
{
    // Wider classes have smaller values.
    const LayoutWidth measured = width >= regularWidth   ? ui::LayoutWidth::Regular
                                 : width >= compactWidth ? ui::LayoutWidth::Compact
                                                         : ui::LayoutWidth::Narrow;
    // Dropping or staying needs no margin: a Regular window at 1179 becomes Compact at once. Below
    // this line the width measures wider than the current class and must also pass a rise
    // threshold, or a window dragged around 1180 would flip back and forth.
    if (measured >= current) {
        return measured;
    }
    // Tested before the compact threshold, so a Narrow window widened to 1240 in one go becomes
    // Regular directly. At 1200 it becomes Compact, and a Compact one stays Compact.
    if (width >= regularRiseWidth) {
        return ui::LayoutWidth::Regular;
    }
    if (current == ui::LayoutWidth::Narrow && width >= compactRiseWidth) {
        return ui::LayoutWidth::Compact;
    }
    return current;
}

QRectF fitted(const QRectF& centreOn, const QSizeF& size, const QRectF& visibleArea)
{
    QRectF frame(QPointF(), size);
    frame.moveCenter(centreOn.center());
    // Too wide, the right edge wins; too tall, the top edge (y grows downwards here) wins.
    const double x = std::min(std::max(frame.x(), visibleArea.left()), visibleArea.right() - size.width());
    // The outer call decides when both edges cannot fit. With an area from 0 to 700 and a height
    // of 726, the inner min gives at most -26 and the outer max brings it back to 0. The x line
    // nests them the other way round, so a width of 1250 in an area from 0 to 1000 starts at -250.
    const double y = std::max(std::min(frame.y(), visibleArea.bottom() - size.height()), visibleArea.top());
    frame.moveTopLeft(QPointF(x, y));
    return frame;
}

} // namespace sizing

std::optional<QRectF> MiniReturn::consume(AppState screen)
{
    // Other screens leave the frame saved, so a detour from the editor through export still gets
    // the small size back on the dashboard.
    if (screen != AppState::dashboard || !frame) {
        return std::nullopt;
    }
    std::optional<QRectF> handed = frame;
    frame.reset();
    return handed;
}

ContentWindowSizer::ContentWindowSizer(WindowProvider window, Post post, std::function<bool()> reduceMotion,
                                       QObject* parent)
    : QObject(parent)
    , window_(std::move(window))
    , post_(std::move(post))
    , reduceMotion_(std::move(reduceMotion))
{
}

void ContentWindowSizer::updateLayoutWidth(double width, AppState currentScreen)
{
    // Written as a negation so that NaN is turned away along with zero and negative widths.
    if (!(width > 0)) {
        return;
    }
    const LayoutWidth resolved = sizing::resolvedLayoutWidth(layoutWidth_, width);
    if (resolved == layoutWidth_) {
        return;
    }
    ContentWindow* win = window();
    const bool animated = win && win->isInLiveResize() && !reduceMotion_();
    // Stored before the signal, so that slots reading layoutWidth() get the new class.
    layoutWidth_ = resolved;
    emit layoutWidthChanged(animated);
    const QPointer<ContentWindowSizer> self(this);
    // The class and screen are copied now; the frame is read when the step runs.
    post_([self, resolved, currentScreen] {
        if (self) {
            self->ensureMinimumHeight(resolved, currentScreen);
        }
    });
    post_([self] {
        if (self) {
            self->repairTitleBar();
        }
    });
}

void ContentWindowSizer::prepareWindowOnAppear(AppState currentScreen)
{
    const QPointer<ContentWindowSizer> self(this);
    const LayoutWidth layout = layoutWidth_;
    post_([self, layout, currentScreen] {
        if (self) {
            self->ensureMinimumHeight(layout, currentScreen);
        }
    });
    post_([self] {
        if (self) {
            self->repairTitleBar();
        }
    });
}

void ContentWindowSizer::sessionPresenceChanged(AppState currentScreen, bool sessionIsOpen)
{
    const QPointer<ContentWindowSizer> self(this);
    post_([self, currentScreen] {
        if (self) {
            self->ensureMinimumWidth(currentScreen);
        }
    });
    restoreReturnFrame(currentScreen, sessionIsOpen);
}

void ContentWindowSizer::screenDidChange(AppState newScreen, bool sessionIsOpen)
{
    std::optional<QRectF> narrowFrame;
    // Taken here because the window may have another size or class by the time the posted step
    // runs.
    if (ContentWindow* win = window(); win && layoutWidth_ == ui::LayoutWidth::Narrow) {
        narrowFrame = win->frame();
    }
    const QPointer<ContentWindowSizer> self(this);
    post_([self, newScreen, narrowFrame, sessionIsOpen] {
        if (self) {
            self->adaptWindowToScreen(newScreen, narrowFrame, sessionIsOpen);
        }
    });
}

void ContentWindowSizer::adaptWindowToScreen(AppState screen, std::optional<QRectF> narrowFrame, bool sessionIsOpen)
{
    if (!isSessionScreen(screen)) {
        restoreReturnFrame(screen, sessionIsOpen);
        return;
    }
    ContentWindow* win = window();
    // A frame saved earlier is kept, so going from organise to import does not replace the small
    // frame with an enlarged one. Without a narrow frame to save, the window merely grows to the
    // editor's minimum through the two steps below.
    if (win && !miniReturn_.frame && narrowFrame) {
        miniReturn_.frame = narrowFrame;
        win->setFrame(defaultFrame(*win, *narrowFrame), false);
        return;
    }
    const QPointer<ContentWindowSizer> self(this);
    const LayoutWidth layout = layoutWidth_;
    post_([self, screen] {
        if (self) {
            self->ensureMinimumWidth(screen);
        }
    });
    post_([self, layout, screen] {
        if (self) {
            self->ensureMinimumHeight(layout, screen);
        }
    });
}

void ContentWindowSizer::ensureMinimumWidth(AppState screen)
{
    ContentWindow* win = window();
    if (!win) {
        return;
    }
    const double required = sizing::minimumContentWidth(screen);
    const double present = win->contentLayoutRect().width();
    if (present >= required) {
        return;
    }
    QRectF frame = win->frame();
    // Saved before the frame is widened, since this is the size the dashboard should give back.
    if (layoutWidth_ == ui::LayoutWidth::Narrow && !miniReturn_.frame) {
        miniReturn_.frame = frame;
    }
    // The shortfall is measured on the content but added to the outer frame, which keeps the
    // chrome's width out of the sum: content of 342 against 1180 widens the frame by 838. The left
    // edge stays.
    frame.setWidth(frame.width() + (required - present));
    win->setFrame(frame, !reduceMotion_());
}

void ContentWindowSizer::ensureMinimumHeight(LayoutWidth layout, AppState screen)
{
    ContentWindow* win = window();
    if (!win) {
        return;
    }
    QRectF frame = win->frame();
    // The minimum is for the content, so the chrome's height is added before comparing outer
    // frames: 785 for Compact with 28 of title bar asks for 813.
    const double titleBarHeight = frame.height() - win->contentLayoutRect().height();
    const double required = sizing::minimumContentHeight(layout, screen) + titleBarHeight;
    if (frame.height() >= required) {
        return;
    }
    // The top edge stays; the window grows downwards.
    frame.setHeight(required);
    win->setFrame(frame, !win->isInLiveResize() && !reduceMotion_());
}

void ContentWindowSizer::restoreReturnFrame(AppState screen, bool /*sessionIsOpen*/)
{
    const std::optional<QRectF> saved = miniReturn_.consume(screen);
    ContentWindow* win = window();
    if (!saved || !win) {
        return;
    }
    const QRectF present = win->frame();
    // The saved size is used, not the saved position: the window shrinks around its present
    // centre, wherever the user has moved it since.
    win->setFrame(sizing::fitted(present, saved->size(), win->visibleScreenArea().value_or(present)), false);
}

void ContentWindowSizer::repairTitleBar()
{
    if (ContentWindow* win = window()) {
        win->repairTitleBar();
    }
}

void ContentWindowSizer::adjustForVariantChange()
{
    const QPointer<ContentWindowSizer> self(this);
    post_([self] {
        if (self) {
            self->repairTitleBar();
        }
    });
    post_([self] {
        if (!self) {
            return;
        }
        ContentWindow* win = self->window();
        if (!win) {
            return;
        }
        // Cleared even when the window is wide enough, so the dashboard cannot later bring back a
        // size saved before the change.
        self->miniReturn_ = MiniReturn{};
        if (win->contentLayoutRect().width() < sizing::compactWidth) {
            win->setFrame(fittedWindowFrame(*win, false), false);
        }
    });
}

QRectF ContentWindowSizer::defaultFrame(const ContentWindow& window, const QRectF& centreOn)
{
    return sizing::fitted(centreOn, sizing::defaultFrameSize, window.visibleScreenArea().value_or(window.frame()));
}

QRectF ContentWindowSizer::fittedWindowFrame(const ContentWindow& window, bool mini)
{
    const QRectF present = window.frame();
    // Without a screen the window's own frame is the area. A window 342 wide with its right edge
    // at 1342 then grows to 1250 leftwards, starting at 92.
    return sizing::fitted(present, mini ? sizing::miniFrameSize : sizing::defaultFrameSize,
                          window.visibleScreenArea().value_or(present));
}

} // namespace quenda::content
