#pragma once

// The small circular-arrow button beside the dashboard's Pro Tools status: a click runs the
// host's refresh once while the arrow spins; clicks are refused until that refresh has returned.

#include <SystemKit/concurrency/TaskHandle.h>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace quenda::dashboard {

// How the arrow moves when the refreshing state changes.
enum class RefreshArrowMotion { spinForever, easeOut };
RefreshArrowMotion refreshArrowMotion(bool nowRefreshing, bool reduceMotion);

class ProToolsStatusRefreshModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isLive READ isLive WRITE setIsLive NOTIFY changed)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY changed)
    Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY changed)
    // The arrow uses the secondary style when live, else the primary.
    Q_PROPERTY(bool usesSecondaryStyle READ isLive NOTIFY changed)
    Q_PROPERTY(bool spins READ spins NOTIFY changed)
    Q_PROPERTY(double rotation READ rotation NOTIFY changed) // degrees
    Q_PROPERTY(QString help READ help CONSTANT)
    Q_PROPERTY(QString accessibilityLabel READ accessibilityLabel CONSTANT)

public:
    using Refresh = std::function<QCoro::Task<void>()>;

    explicit ProToolsStatusRefreshModel(QObject* parent = nullptr);
    ~ProToolsStatusRefreshModel() override;

    bool isLive() const { return isLive_; }
    void setIsLive(bool live);
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool reduceMotion);
    bool isRefreshing() const { return isRefreshing_; }
    bool spins() const { return refreshArrowMotion(isRefreshing_, reduceMotion_) == RefreshArrowMotion::spinForever; }
    double rotation() const { return isRefreshing_ ? 360.0 : 0.0; }
    static QString help();
    static QString accessibilityLabel();

    // The host's refresh. Without one a click tells `refreshRequested` and the refresh lasts
    // until finishRefresh().
    Refresh refresh;

    // A click: refused while a refresh runs; otherwise starts one as a task of its own.
    Q_INVOKABLE void click();
    Q_INVOKABLE void finishRefresh();
    // The running refresh, for callers that wait for it.
    const sk::TaskHandle<void>& task() const { return task_; }

    // Gallery stand-in: the arrow mid-refresh.
    Q_INVOKABLE void previewRefreshing(bool refreshing) { setRefreshing(refreshing); }

Q_SIGNALS:
    void changed();
    void refreshRequested();

private:
    void setRefreshing(bool refreshing);

    bool isLive_ = false;
    bool reduceMotion_ = false;
    bool isRefreshing_ = false;
    bool clickPending_ = false;
    sk::TaskHandle<void> task_;
};

} // namespace quenda::dashboard
