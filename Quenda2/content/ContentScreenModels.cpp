#include <Quenda2/content/ContentScreenModels.h>

namespace quenda::content {

void PlaceholderImportSessionModel::setRoutingSelection(std::set<QUuid> selection)
{
    selection_ = std::move(selection);
    emit routingSelectionChanged();
}

void PlaceholderImportSessionModel::resetForNewSession()
{
    ++resetCount_;
    resumed_.reset();
    // Through the setter, so listeners hear of the reset even when the selection was empty
    // already.
    setRoutingSelection({});
}

PlaceholderExportSessionModel::PlaceholderExportSessionModel(std::function<bool()> hasOpenSession, QObject* parent)
    : ExportSessionModel(parent)
    , hasOpenSession_(std::move(hasOpenSession))
{
}

QCoro::Task<> PlaceholderExportSessionModel::refreshTracks()
{
    co_return;
}

QCoro::Task<> PlaceholderExportSessionModel::refreshIO()
{
    co_return;
}

void PlaceholderExportSessionModel::setPresetError(std::optional<QString> error)
{
    presetError_ = std::move(error);
    emit presetErrorChanged();
}

void PlaceholderExportSessionModel::clearPrintSelection()
{
    ++selectionClears_;
    emit printSelectionChanged();
}

} // namespace quenda::content
