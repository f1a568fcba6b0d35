/*
 * Runs one status refresh at a time and exposes whether it is under way, from which the arrow's
 * motion follows. A click either starts the host's coroutine as a task or, when no refresh
 * function is set, emits a signal and waits for finishRefresh().
 */
#include <Quenda2/dashboard/ProToolsStatusRefreshModel.h>

#include <QPointer>

namespace quenda::dashboard {

RefreshArrowMotion refreshArrowMotion(bool nowRefreshing, bool reduceMotion)
{
    // Reduced motion wins over refreshing, so the arrow then eases instead of spinning.
    return nowRefreshing && !reduceMotion ? RefreshArrowMotion::spinForever : RefreshArrowMotion::easeOut;
}

ProToolsStatusRefreshModel::ProToolsStatusRefreshModel(QObject* parent) : QObject(parent) {}

// The refresh is not tied to the button: it runs on after the button is gone.
ProToolsStatusRefreshModel::~ProToolsStatusRefreshModel() = default;

void ProToolsStatusRefreshModel::setIsLive(bool live)
{
    if (isLive_ != live) {
        isLive_ = live;
        emit changed();
    }
}

void ProToolsStatusRefreshModel::setReduceMotion(bool reduceMotion)
{
    if (reduceMotion_ != reduceMotion) {
        reduceMotion_ = reduceMotion;
        emit changed();
    }
}

QString ProToolsStatusRefreshModel::help()
{
    return QStringLiteral("Check Pro Tools again \u2014 whether it\u2019s running, and which session it has open.");
}

QString ProToolsStatusRefreshModel::accessibilityLabel()
{
    return QStringLiteral("Refresh Pro Tools status");
}

void ProToolsStatusRefreshModel::click()
{
    // Refused twice over: while the task waits to start, and while the refresh runs.
    if (isRefreshing_ || clickPending_) {
        return;
    }
    if (!refresh) {
        setRefreshing(true);
        emit refreshRequested();
        return;
    }
    // Closes the gap between this click and the task's first step, when isRefreshing_ is still
    // false and a second click would otherwise start another refresh.
    clickPending_ = true;
    QPointer<ProToolsStatusRefreshModel> self(this);
    // The task works on its own copy, so the refresh can go on if the model is destroyed or its
    // refresh member is replaced.
    Refresh work = refresh;
    task_ = sk::TaskHandle<void>::start([self, work](std::stop_token) -> QCoro::Task<void> {
        if (self) {
            self->clickPending_ = false;
            self->setRefreshing(true);
        }
        co_await work();
        // Checked again because the model may have been destroyed while the work was suspended.
        if (self) {
            self->setRefreshing(false);
        }
    });
}

void ProToolsStatusRefreshModel::finishRefresh()
{
    setRefreshing(false);
}

void ProToolsStatusRefreshModel::setRefreshing(bool refreshing)
{
    if (isRefreshing_ != refreshing) {
        isRefreshing_ = refreshing;
        emit changed();
    }
}

} // namespace quenda::dashboard
