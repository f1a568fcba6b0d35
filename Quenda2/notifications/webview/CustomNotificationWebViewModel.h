#pragma once

#include <Quenda2/notifications/CustomNotificationWebView.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace quenda {

// The object the page script reaches through the web channel under "qnNotification". It is
// published only to the isolated script world, so the notification's own scripts cannot post.
class CustomNotificationMessageHandler : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
public:
    explicit CustomNotificationMessageHandler(std::function<void(const QVariant&)> receive, QObject* parent = nullptr);

    Q_INVOKABLE void postMessage(const QVariant& body);

private:
    std::function<void(const QVariant&)> receive_;
};

// The view model of CustomNotificationWebView.qml: holds the inputs (content, zoom, the two
// callbacks) and the coordinator, and tells the view when to load and when to zoom. Setting an
// input is the view's redraw: it runs the update rules at once.
class CustomNotificationWebViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double zoom READ zoom WRITE setZoom NOTIFY zoomChanged)
    Q_PROPERTY(QObject* messageHandler READ messageHandler CONSTANT)
    Q_PROPERTY(QString messageHandlerName READ messageHandlerName CONSTANT)
    Q_PROPERTY(QUrl pageURL READ pageURL NOTIFY pageURLChanged)
    // The page could not be shown (its load failed, or the page's process ended): the host shows
    // the notification's texts instead. Each load starts afresh.
    Q_PROPERTY(bool pageFailed READ pageFailed NOTIFY pageFailedChanged)
public:
    explicit CustomNotificationWebViewModel(QObject* parent = nullptr);

    const InAppNotification::Custom& custom() const { return custom_; }
    void setCustom(const InAppNotification::Custom& custom);
    double zoom() const { return zoom_; }
    void setZoom(double zoom);
    void setOnOpenLink(std::function<void(const QUrl&)> onOpenLink);
    void setOnContentHeight(std::function<void(double)> onContentHeight);

    const CustomNotificationWebView::Coordinator& coordinator() const { return coordinator_; }
    CustomNotificationWebView::Coordinator& coordinator() { return coordinator_; }
    const QUrl& pageURL() const { return pageURL_; }
    QObject* messageHandler() { return &handler_; }
    static QString messageHandlerName();

    ~CustomNotificationWebViewModel() override;

    // Starts the web engine before the view makes its first object of it; false: the page
    // cannot be shown.
    Q_INVOKABLE bool startWebEngine();
    // The web view exists (with this page zoom and its profile): load the content.
    Q_INVOKABLE void viewReady(double pageZoom, QObject* profile = nullptr);
    // The user pressed in the view: links may leave it for a moment.
    Q_INVOKABLE void pressed() { coordinator_.notePress(); }
    Q_INVOKABLE void pageFailedToShow();
    bool pageFailed() const { return pageFailed_; }
    // The web view's page zoom, whenever it changes.
    Q_INVOKABLE void pageZoomChanged(double pageZoom);
    Q_INVOKABLE bool acceptNavigation(const QUrl& url, bool linkActivated, bool isMainFrame);
    Q_INVOKABLE void refuseNewWindow(const QUrl& url);

signals:
    // Load the page: replace the user scripts by `script` (document end, main frame only, the
    // isolated world), set the zoom, then load `html` with no base URL or, when it is empty
    // (a page too large for that), the page's address.
    void loadRequested(const QString& html, const QUrl& page, const QString& script, double zoom);
    void zoomRequested(double zoom);
    void zoomChanged();
    void pageFailedChanged();
    void pageURLChanged();

private:
    void update();
    void load();
    QString pageScript() const;

    InAppNotification::Custom custom_;
    double zoom_ = 1.0;
    double pageZoom_ = 1.0;
    bool viewReady_ = false;
    bool pageFailed_ = false;
    quint64 loads_ = 0;
    QPointer<QObject> profile_;
    QUrl pageURL_;
    CustomNotificationWebView::Coordinator coordinator_;
    CustomNotificationMessageHandler handler_;
};

} // namespace quenda
