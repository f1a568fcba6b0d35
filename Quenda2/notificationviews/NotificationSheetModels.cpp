/*
 * Holds the state behind the page sheet and the popup, and passes closing and links on as signals.
 * The sheet model feeds a custom notification to its web model and works out the sheet's size from
 * the window, or from the screen when no window size is given. The popup model keeps an event
 * filter on at most one window; window changes, appearing and disappearing all go through
 * watchWindow(), which makes the installed filter match the current state.
 */
#include "NotificationSheetModels.h"

#include <Quenda2/notificationviews/NotificationContentModels.h>
#include <Quenda2/notificationviews/NotificationGeometry.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickWindow>
#include <QScreen>

namespace quenda::notifications {

NotificationPageSheetModel::NotificationPageSheetModel(QObject* parent) : QObject(parent)
{
    webModel_.setOnOpenLink([this](const QUrl& url) { emit openLink(url); });
    webModel_.setOnContentHeight([](double) {});
}

void NotificationPageSheetModel::setNotification(const NotificationEntry& notification)
{
    if (!(notification_ == notification)) {
        notification_ = notification;
        // The entry is checked for validity before its notification is read. An entry without a
        // custom page leaves the web model's content alone, so showsPage() and not the web model
        // tells whether there is a page to show.
        if (const auto* custom = notification_.isValid() ? notification_.notification()->custom() : nullptr) {
            webModel_.setCustom(*custom);
        }
        // Emitted after the web model has the new page, so handlers do not meet the new entry with
        // the old content.
        emit changed();
    }
}

bool NotificationPageSheetModel::canShowPage()
{
    return CustomNotificationModel::canShowPage();
}

void NotificationPageSheetModel::setHasWindowSize(bool has)
{
    if (hasWindowSize_ != has) {
        hasWindowSize_ = has;
        emit changed();
    }
}

void NotificationPageSheetModel::setWindowSizeValue(QSizeF size)
{
    if (windowSize_ != size) {
        windowSize_ = size;
        emit changed();
    }
}

QSizeF NotificationPageSheetModel::sheetSize() const
{
    // The screen is asked only when there is no window size; otherwise the second argument stays
    // empty.
    return pageSheetSize(windowSize(), hasWindowSize_ ? std::nullopt : primaryScreenAvailableSize());
}

std::optional<QSizeF> NotificationPageSheetModel::primaryScreenAvailableSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return std::nullopt;
    }
    return QSizeF(screen->availableGeometry().size());
}

NotificationPopupModel::NotificationPopupModel(QObject* parent) : QObject(parent) {}

NotificationPopupModel::~NotificationPopupModel()
{
    // filtered_ is a QPointer and turns null when the window is destroyed first, so the filter is
    // removed only from a window that still exists.
    if (filtered_) {
        filtered_->removeEventFilter(this);
    }
}

void NotificationPopupModel::setNotification(const NotificationEntry& notification)
{
    if (!(notification_ == notification)) {
        notification_ = notification;
        emit notificationChanged();
    }
}

void NotificationPopupModel::setArea(QSizeF area)
{
    if (area_ != area) {
        area_ = area;
        emit areaChanged();
    }
}

double NotificationPopupModel::contentSpaceWidth() const
{
    return popupContentSpace(area_).width();
}

double NotificationPopupModel::contentSpaceHeight() const
{
    return popupContentSpace(area_).height();
}

double NotificationPopupModel::backdropRadius() const
{
    return popupBackdropRadius(area_);
}

void NotificationPopupModel::setReduceMotion(bool reduce)
{
    if (reduceMotion_ != reduce) {
        reduceMotion_ = reduce;
        emit reduceMotionChanged();
    }
}

void NotificationPopupModel::setWindow(QQuickWindow* window)
{
    if (window_ == window) {
        return;
    }
    window_ = window;
    // The filter moves before windowChanged() goes out, so handlers already find the new window
    // watched.
    watchWindow();
    emit windowChanged();
}

void NotificationPopupModel::setHoveringNotNow(bool hovering)
{
    if (isHoveringNotNow_ != hovering) {
        isHoveringNotNow_ = hovering;
        emit hoveringNotNowChanged();
    }
}

void NotificationPopupModel::appeared()
{
    // Set before watchWindow(), which reads it to choose the window. hasAppeared_ turns true once
    // and stays so, while the watch can end and start again.
    watchesEscape_ = true;
    watchWindow();
    if (!hasAppeared_) {
        hasAppeared_ = true;
        emit hasAppearedChanged();
    }
}

void NotificationPopupModel::disappeared()
{
    watchesEscape_ = false;
    watchWindow();
}

// Compares the wanted window with the filtered one and does nothing when they match, so it may be
// called after any change. While watching, a switch from window A to B takes the filter off A and
// puts it on B; when not watching, the wanted window is null and the filter just goes.
void NotificationPopupModel::watchWindow()
{
    QQuickWindow* wanted = watchesEscape_ ? window_.data() : nullptr;
    if (filtered_ == wanted) {
        return;
    }
    if (filtered_) {
        filtered_->removeEventFilter(this);
    }
    filtered_ = wanted;
    if (filtered_) {
        filtered_->installEventFilter(this);
    }
}

bool NotificationPopupModel::eventFilter(QObject* watched, QEvent* event)
{
    // Only the main window's own keys: an Escape meant for another window's dialog stays there.
    if (watched == filtered_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            // A held key repeats its press. The repeats are swallowed too, but only the first
            // press asks to dismiss.
            if (!key->isAutoRepeat()) {
                emit dismissRequested();
            }
            return true;
        }
    }
    if (watched == filtered_ && event->type() == QEvent::ShortcutOverride) {
        // Claimed here so that no shortcut of the window takes the Escape first.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            // Accepting the override makes Qt send the key on as a plain KeyPress, which the
            // branch above answers. Emitting here as well would ask twice for one press.
            event->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quenda::notifications
