/*
 * Ties the refresh button to an export model: its state is read live from the source, whose
 * signals are passed on as stateChanged(), and a click runs the two re-reads one after the other.
 */
#include <Quenda2/ui/RefreshExportButton.h>

#include <SystemKit/concurrency/TaskHandle.h>

namespace quenda::ui {

RefreshExportButtonModel::RefreshExportButtonModel(QObject* parent) : QObject(parent) {}

void RefreshExportButtonModel::setSource(ExportRefreshSource* source)
{
    if (source == source_) {
        return;
    }
    if (source_) {
        disconnect(source_, nullptr, this, nullptr);
    }
    source_ = source;
    if (source_) {
        connect(source_, &ExportRefreshSource::openSessionChanged, this, &RefreshExportButtonModel::stateChanged);
        connect(source_, &ExportRefreshSource::routesLoadingChanged, this, &RefreshExportButtonModel::stateChanged);
        // The QPointer is null by the time destroyed arrives, so views re-read the button as
        // disabled.
        connect(source_, &QObject::destroyed, this, &RefreshExportButtonModel::stateChanged);
    }
    emit sourceChanged();
    emit stateChanged();
}

bool RefreshExportButtonModel::isEnabled() const
{
    return source_ && source_->hasOpenSession() && !source_->routesLoading();
}

// Depends on the session alone: while routes load, the button is disabled but keeps the refresh
// text.
QString RefreshExportButtonModel::toolTip() const
{
    if (!source_ || !source_->hasOpenSession()) {
        return QStringLiteral("Open a Pro Tools session to re-read its tracks and I/O");
    }
    return QStringLiteral("Refresh tracks and I/O from Pro Tools");
}

void RefreshExportButtonModel::trigger()
{
    if (!source_ || !source_->hasOpenSession()) {
        return;
    }
    // The run holds the model weakly: a screen closed meanwhile ends it before the next read.
    sk::TaskHandle<void>::start([source = source_](std::stop_token) -> QCoro::Task<> {
        if (!source) {
            co_return;
        }
        // The I/O read starts only after this one has finished; the source may be gone by then,
        // hence the second check.
        co_await source->refreshTracks();
        if (!source) {
            co_return;
        }
        co_await source->refreshIO();
    });
}

} // namespace quenda::ui
