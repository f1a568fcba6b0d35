#pragma once

// Where links of the "quenda2" URL scheme arrive, from the command line of this process or
// handed over by a second one: the root scene listens to openURL. Main thread.

#include <QObject>
#include <QUrl>

namespace quenda::app {

class LinkInbox : public QObject {
    Q_OBJECT
public:
    static constexpr const char* scheme = "quenda2";
    // Longer links are no sign-in or reset link of ours.
    static constexpr int maximumLength = 8192;

    using QObject::QObject;

    // A text that is one of our links, else an empty URL.
    static QUrl parse(const QString& text);

    // Passes a link of our scheme to openURL; anything else is logged and dropped.
    // True when the link was passed on.
    bool deliver(const QUrl& url);

signals:
    void openURL(const QUrl& url);
};

} // namespace quenda::app
