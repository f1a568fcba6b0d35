#pragma once

// The back-to-dashboard contract between a host screen and its bars: whether going home is
// offered, whether it must be confirmed first (work would be lost), how many items the screen
// holds (for the confirmation's wording) and how to leave. The host rebuilds it as its state
// changes; the bars read the current values every time they draw. A default-constructed value
// is what a screen without a provider sees: not offered, no confirmation, 0 items, and a leave
// that does nothing. Main thread only.

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>

namespace quenda::ui {

class HomeExit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isOffered READ isOffered WRITE setOffered NOTIFY isOfferedChanged)
    Q_PROPERTY(bool needsConfirmation READ needsConfirmation WRITE setNeedsConfirmation NOTIFY needsConfirmationChanged)
    // Whole items; QML reads and writes it as an int (clamped), C++ as qint64.
    Q_PROPERTY(int itemCount READ qmlItemCount WRITE setQmlItemCount NOTIFY itemCountChanged)
public:
    explicit HomeExit(QObject* parent = nullptr);

    bool isOffered() const { return isOffered_; }
    bool needsConfirmation() const { return needsConfirmation_; }
    int qmlItemCount() const { return static_cast<int>(std::clamp<qint64>(itemCount(), INT_MIN, INT_MAX)); }
    void setQmlItemCount(int itemCount) { setItemCount(itemCount); }
    qint64 itemCount() const { return itemCount_; }

    void setOffered(bool offered);
    void setNeedsConfirmation(bool needsConfirmation);
    void setItemCount(qint64 itemCount);
    // The host's way back to the dashboard; an empty function restores "does nothing".
    void setLeave(std::function<void()> leave);

    // Leaves the current screen for the dashboard: the host's function, then leaveRequested
    // for hosts written in QML.
    Q_INVOKABLE void leave();

signals:
    void isOfferedChanged();
    void needsConfirmationChanged();
    void itemCountChanged();
    void leaveRequested();

private:
    bool isOffered_ = false;
    bool needsConfirmation_ = false;
    qint64 itemCount_ = 0;
    std::function<void()> leave_;
};

} // namespace quenda::ui
