#pragma once
// The organise/import screens' model as the main window and the toolbar reach it: the import
// screen's model behind the interface they know (the model itself sits below the interface's
// library, so it cannot implement it). It owns the model and tells the toolbar of its changes.
#include <Quenda2/content/ContentScreenModels.h>
#include <Quenda2/importmodel/ProToolsImportSessionViewModel.h>

#include <functional>
#include <memory>
#include <vector>

namespace quenda::content {

class ImportScreenSessionModel : public ImportSessionModel {
    Q_OBJECT

public:
    // `tracks`: the editor's tracks now, by which a reopened job's track names find their ids.
    ImportScreenSessionModel(sk::UserDefaults& defaults, std::function<std::vector<ve::Track>()> tracks,
                             QObject* parent = nullptr);

    ProToolsImportSessionViewModel& model() { return model_; }

    const std::set<QUuid>& routingSelection() const override { return model_.state().routingSelection; }
    void setRoutingSelection(std::set<QUuid> selection) override { model_.setRoutingSelection(std::move(selection)); }
    void setRoutingAnchor(std::optional<QUuid> anchor) override { model_.setRoutingAnchor(anchor); }
    bool isDiscoveringRoutes() const override { return model_.state().isDiscoveringRoutes; }
    std::vector<RouteOutput> routeChoices() const override { return model_.routeChoices(); }
    void assignRouteToSelection(std::optional<RouteOutput> route) override { model_.assignRouteToSelection(route); }
    void resetForNewSession() override { model_.resetForNewSession(); }
    // The job's choices go to the model with the editor's tracks as they are now.
    void applyResumption(const QueueJobResumption& resumption) override;
    ProToolsImportSessionViewModel* importScreenModel() override { return &model_; }

private:
    ProToolsImportSessionViewModel model_;
    std::function<std::vector<ve::Track>()> tracks_;
};

} // namespace quenda::content
