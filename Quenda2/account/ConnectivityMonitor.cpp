/*
 * Reduces Qt's reachability levels to one flag, read once at construction and then updated through
 * setOnline() on each change.
 */
#include <Quenda2/account/ConnectivityMonitor.h>

#include <QNetworkInformation>

namespace quenda {

namespace {

// Site passes as usable along with Online and Unknown, so a network without confirmed internet
// access still counts.
bool reachabilityIsUsable(QNetworkInformation::Reachability reachability)
{
    // Unknown: the backend cannot tell, so the path is not held against the user.
    return reachability != QNetworkInformation::Reachability::Disconnected
           && reachability != QNetworkInformation::Reachability::Local;
}

} // namespace

ConnectivityMonitor::ConnectivityMonitor(Source source, QObject* parent) : QObject(parent)
{
    if (source != Source::system) {
        return;
    }
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        return;
    }
    QNetworkInformation* information = QNetworkInformation::instance();
    // Assigned directly, since no observer can be connected during construction; later readings go
    // through setOnline() so that they are announced.
    isOnline_ = reachabilityIsUsable(information->reachability());
    connect(information, &QNetworkInformation::reachabilityChanged, this,
            [this](QNetworkInformation::Reachability reachability) { setOnline(reachabilityIsUsable(reachability)); });
}

void ConnectivityMonitor::setOnline(bool online)
{
    if (online == isOnline_) {
        return;
    }
    isOnline_ = online;
    emit isOnlineChanged(online);
}

} // namespace quenda
