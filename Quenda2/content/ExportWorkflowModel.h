#pragma once

// What the main window calls on the export screens' model, served by the export workflow model:
// the refresh button's re-reads, the screen entry, resumption, the preset alert and the prints
// page's selection commands. It owns the model and configures it once with the services it is
// given. Main thread only.

#include <Quenda2/content/ContentScreenModels.h>
#include <Quenda2/exportmodel/ProToolsExportSessionViewModel.h>

#include <memory>

namespace quenda {
class AppContainer;
class QueueManager;
} // namespace quenda

namespace quenda::content {

class ExportWorkflowModel final : public ExportSessionModel {
    Q_OBJECT

public:
    explicit ExportWorkflowModel(ProToolsExportSessionViewModel::Dependencies dependencies, QObject* parent = nullptr);

    // The container's services, with a commit sink that adds the job to the queue and, for
    // "run now", starts just that job, for "process all" the whole queue.
    static ProToolsExportSessionViewModel::Dependencies dependencies(AppContainer& container);
    static ExportCommitSink commitSink(QueueManager& queue);

    ProToolsExportSessionViewModel& model() const { return *model_; }

    bool hasOpenSession() const override { return model_->openSession().has_value(); }
    bool routesLoading() const override { return model_->routesLoading(); }
    QCoro::Task<> refreshTracks() override;
    QCoro::Task<> refreshIO() override;
    void enterExportScreen() override { model_->enterExportScreen(); }
    void syncSessionPrints() override { model_->syncSessionPrints(); }
    void restoreExportData(const ExportData& data) override { model_->restoreExportData(data); }
    std::optional<QString> presetError() const override;
    void setPresetError(std::optional<QString> error) override;
    void clearPrintSelection() override;
    bool areAllPrintsSelected() const override { return model_->areAllPrintsSelected(); }
    void setAllPrintsSelected(bool selected) override { model_->setAllPrintsSelected(selected); }
    bool hasSelectedPrints() const override { return !model_->selectedPrintIDs().empty(); }
    void deleteSelectedPrints() override;
    ProToolsExportSessionViewModel* exportScreenModel() const override { return model_.get(); }

private:
    std::unique_ptr<ProToolsExportSessionViewModel> model_;
};

} // namespace quenda::content
