#pragma once

// Whether the network path is usable, from Qt's network information (NetworkManager or GLib's
// monitor); without one the path counts as usable, so nothing waits on news that never comes.
// Main thread. Tells its observers of changes only.

#include <QObject>

namespace quenda {

class ConnectivityMonitor : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isOnline READ isOnline NOTIFY isOnlineChanged)
public:
    enum class Source {
        system, // follows the platform's reachability
        manual, // only setOnline() changes it (tests, previews)
    };

    explicit ConnectivityMonitor(Source source = Source::system, QObject* parent = nullptr);

    bool isOnline() const { return isOnline_; }
    // A repeated equal value is not announced.
    void setOnline(bool online);

signals:
    void isOnlineChanged(bool online);

private:
    bool isOnline_ = true;
};

} // namespace quenda
