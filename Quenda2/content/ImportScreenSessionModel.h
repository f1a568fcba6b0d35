#pragma once
// The organise/import screens' model as the main window and the toolbar use it: the import
// screen's model, reset before each pass and filled again from a reopened job.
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

    const std::set<QUuid>& routingSelection() const override { return model_.routingSelection; }
    void setRoutingSelection(std::set<QUuid> selection) override;
    void setRoutingAnchor(std::optional<QUuid> anchor) override;
    bool isDiscoveringRoutes() const override { return model_.isDiscoveringRoutes; }
    std::vector<RouteOutput> routeChoices() const override { return model_.routeChoices(); }
    void assignRouteToSelection(std::optional<RouteOutput> route) override;
    void resetForNewSession() override;
    // The job's routes, template tracks, name, placement and anchor; what the reopened session
    // does not offer is judged against its first catalogue.
    void applyResumption(const QueueJobResumption& resumption) override;
    ProToolsImportSessionViewModel* importScreenModel() override { return &model_; }

private:
    ProToolsImportSessionViewModel model_;
    std::function<std::vector<ve::Track>()> tracks_;
};

} // namespace quenda::content
