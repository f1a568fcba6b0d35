#pragma once

// The page sheet of a custom notification and the one-time popup over the main window. Neither
// decides what closing means: each only asks its host through `closeRequested` / `dismissRequested`
// and hands links on through `openLink`. Main thread only.

#include <Quenda2/notificationviews/NotificationEntry.h>

#include <CustomNotificationWebViewModel.h>

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <QQuickWindow>

namespace quenda::notifications {

class NotificationPageSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quenda::notifications::NotificationEntry notification READ notification WRITE setNotification NOTIFY changed)
    Q_PROPERTY(bool hasWindowSize READ hasWindowSize WRITE setHasWindowSize NOTIFY changed)
    Q_PROPERTY(QSizeF windowSize READ windowSizeValue WRITE setWindowSizeValue NOTIFY changed)
    Q_PROPERTY(double sheetWidth READ sheetWidth NOTIFY changed)
    Q_PROPERTY(double sheetHeight READ sheetHeight NOTIFY changed)
    Q_PROPERTY(bool showsPage READ showsPage NOTIFY changed)
    Q_PROPERTY(QString closeLabel READ closeLabel CONSTANT)
    // The page at its natural size; the heights it reports are not used (the sheet's size is fixed).
    Q_PROPERTY(quenda::CustomNotificationWebViewModel* webModel READ webModel CONSTANT)
    Q_PROPERTY(bool canShowPage READ canShowPage CONSTANT)
    Q_PROPERTY(QString plainText READ plainText NOTIFY changed)

public:
    explicit NotificationPageSheetModel(QObject* parent = nullptr);

    NotificationEntry notification() const { return notification_; }
    void setNotification(const NotificationEntry& notification);
    bool hasWindowSize() const { return hasWindowSize_; }
    void setHasWindowSize(bool has);
    QSizeF windowSizeValue() const { return windowSize_; }
    void setWindowSizeValue(QSizeF size);
    std::optional<QSizeF> windowSize() const { return hasWindowSize_ ? std::optional(windowSize_) : std::nullopt; }

    QSizeF sheetSize() const;
    double sheetWidth() const { return sheetSize().width(); }
    double sheetHeight() const { return sheetSize().height(); }
    bool showsPage() const { return notification_.isCustom(); }
    static QString closeLabel() { return QStringLiteral("Close"); }
    CustomNotificationWebViewModel* webModel() { return &webModel_; }
    static bool canShowPage();
    QString plainText() const { return notification_.plainText(); }
    // The primary screen's area without panels, when there is a screen.
    static std::optional<QSizeF> primaryScreenAvailableSize();

    Q_INVOKABLE void close() { emit closeRequested(); }
    Q_INVOKABLE void pageOpenedLink(const QUrl& url) { emit openLink(url); }

signals:
    void changed();
    void closeRequested();
    void openLink(const QUrl& url);

private:
    NotificationEntry notification_;
    bool hasWindowSize_ = false;
    QSizeF windowSize_;
    CustomNotificationWebViewModel webModel_;
};

// The popup: the space its card offers the content, the backdrop's radius, the appear animation,
// the "Not now" button, and the Escape key of the main window (and of no other window), which it
// takes from the window while it is shown.
class NotificationPopupModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quenda::notifications::NotificationEntry notification READ notification WRITE setNotification NOTIFY notificationChanged)
    Q_PROPERTY(QSizeF area READ area WRITE setArea NOTIFY areaChanged)
    Q_PROPERTY(double contentSpaceWidth READ contentSpaceWidth NOTIFY areaChanged)
    Q_PROPERTY(double contentSpaceHeight READ contentSpaceHeight NOTIFY areaChanged)
    Q_PROPERTY(double backdropRadius READ backdropRadius NOTIFY areaChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool hasAppeared READ hasAppeared NOTIFY hasAppearedChanged)
    Q_PROPERTY(int appearDuration READ appearDuration NOTIFY reduceMotionChanged)
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(bool isHoveringNotNow READ isHoveringNotNow WRITE setHoveringNotNow NOTIFY hoveringNotNowChanged)
    Q_PROPERTY(double notNowOpacity READ notNowOpacity NOTIFY hoveringNotNowChanged)
    Q_PROPERTY(QString notNowTitle READ notNowTitle CONSTANT)
    Q_PROPERTY(QString notNowHint READ notNowHint CONSTANT)

public:
    explicit NotificationPopupModel(QObject* parent = nullptr);
    ~NotificationPopupModel() override;

    NotificationEntry notification() const { return notification_; }
    void setNotification(const NotificationEntry& notification);
    QSizeF area() const { return area_; }
    void setArea(QSizeF area);
    double contentSpaceWidth() const;
    double contentSpaceHeight() const;
    double backdropRadius() const;
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool reduce);
    bool hasAppeared() const { return hasAppeared_; }
    int appearDuration() const { return reduceMotion_ ? 0 : 200; }
    QQuickWindow* window() const { return window_; }
    void setWindow(QQuickWindow* window);
    bool isHoveringNotNow() const { return isHoveringNotNow_; }
    void setHoveringNotNow(bool hovering);
    double notNowOpacity() const { return isHoveringNotNow_ ? 0.7 : 0.32; }
    static QString notNowTitle() { return QStringLiteral("Not now"); }
    static QString notNowHint() { return QStringLiteral("Closes the notification. It stays in the bell."); }
    bool isWatchingEscape() const { return watchesEscape_; }

    // The overlay is on screen: watch the window's Escape key and show the card.
    Q_INVOKABLE void appeared();
    // The overlay left the screen: the window's keys are its own again.
    Q_INVOKABLE void disappeared();
    Q_INVOKABLE void notNow() { emit dismissRequested(); }
    Q_INVOKABLE void contentOpenedLink(const QUrl& url) { emit openLink(url); }

signals:
    void notificationChanged();
    void areaChanged();
    void reduceMotionChanged();
    void hasAppearedChanged();
    void windowChanged();
    void hoveringNotNowChanged();
    void dismissRequested();
    void openLink(const QUrl& url);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchWindow();

    NotificationEntry notification_;
    QSizeF area_;
    bool reduceMotion_ = false;
    bool hasAppeared_ = false;
    bool watchesEscape_ = false;
    bool isHoveringNotNow_ = false;
    QPointer<QQuickWindow> window_;
    QPointer<QQuickWindow> filtered_;
};

} // namespace quenda::notifications
