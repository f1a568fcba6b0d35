#pragma once

// A hosted form's page in a web view: whether it loads, has loaded or failed, the retry, and
// where each navigation may go. Only the form service's own origin loads in the view; other
// http(s) addresses open in the browser, and every other scheme goes nowhere. Main thread.

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace quenda::signin {
class LinkOpener;
}

namespace quenda::settingswindow {

class EmbeddedFormModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")
    Q_PROPERTY(QUrl url READ url CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool hasLoaded READ hasLoaded NOTIFY changed)
    Q_PROPERTY(QString failure READ failure NOTIFY changed)
    Q_PROPERTY(int reloadToken READ reloadToken NOTIFY changed)
    Q_PROPERTY(QString pageBackground READ pageBackground CONSTANT)
    Q_PROPERTY(QString documentStartScript READ documentStartScript CONSTANT)

public:
    enum class Navigation { loadInView, openInBrowser, refuse };
    Q_ENUM(Navigation)

    static constexpr const char* failureTitle = "Couldn't load the bug report form.";
    static constexpr const char* webEngineFailure = "The web view could not be started.";

    // An address that is no valid http(s) URL fails at once. `links` opens the browser's share of
    // the navigations; null: the desktop's browser. `startWebEngine` starts the web engine before
    // the view makes its first object of it and says whether it runs; null: the program's engine
    // (startNotificationWebEngine).
    explicit EmbeddedFormModel(const QUrl& address, QString pageBackground = QStringLiteral("#1e1e1e"),
                               QObject* parent = nullptr, signin::LinkOpener* links = nullptr,
                               std::function<bool()> startWebEngine = {});

    QUrl url() const { return url_; }
    bool isLoading() const { return isLoading_; }
    bool hasLoaded() const { return hasLoaded_; }
    QString failure() const { return failure_; }
    int reloadToken() const { return reloadToken_; }
    QString pageBackground() const { return pageBackground_; }
    // Paints the page in the window's background, run at document creation in its own world.
    QString documentStartScript() const;

    // Where a navigation of the view goes; a request for a new window never stays in the view.
    Q_INVOKABLE Navigation decide(const QUrl& target, bool opensNewWindow) const;
    // decide() and, for the browser's share, the hand-over to the desktop's link opener.
    Q_INVOKABLE bool acceptNavigation(const QUrl& target, bool opensNewWindow);

    // Whether the view may make its web objects (the form's profile and page): the form has an
    // address and the web engine started. An engine that cannot start (as root with its sandbox
    // on) fails the form instead, for good: the view then makes none of them.
    Q_INVOKABLE bool startWebView();

    Q_INVOKABLE void loadStarted();
    Q_INVOKABLE void loadFinished();
    // A cancelled load (superseded by another) changes nothing.
    Q_INVOKABLE void loadFailed(const QString& description, bool cancelled);
    // Try again; without the web engine the form stays failed.
    Q_INVOKABLE void reload();

signals:
    void changed();
    void openInBrowserRequested(const QUrl& url);

private:
    QUrl url_;
    QString pageBackground_;
    signin::LinkOpener* links_ = nullptr;
    std::function<bool()> startWebEngine_;
    bool webEngineRefused_ = false;
    bool isLoading_ = false;
    bool hasLoaded_ = false;
    QString failure_;
    int reloadToken_ = 0;
};

} // namespace quenda::settingswindow
