#pragma once

// The models the main window holds for the organise/import and export screens, one of each for
// its whole life. For import it is the import screen's model itself, which is an
// ImportSessionModel (Quenda2/importmodel); for export, a model behind ExportSessionModel below.
// The least models below stand in for either where no screen model is given. Both also serve the
// toolbar's tools through their bases. Main thread only.

#include <Quenda2/importmodel/ImportSessionModel.h>
#include <Quenda2/model/ExportData.h>
#include <Quenda2/queue/QueueJobResumption.h>
#include <Quenda2/ui/RefreshExportButton.h>

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <set>

namespace quenda {
class ProToolsExportSessionViewModel;
} // namespace quenda

namespace quenda::content {

class ExportSessionModel : public ui::ExportRefreshSource {
    Q_OBJECT

public:
    using ui::ExportRefreshSource::ExportRefreshSource;

    // Formats and mix source seeded again from the settings.
    virtual void enterExportScreen() = 0;
    // The session's prints and favourite track sets brought up to date.
    virtual void syncSessionPrints() = 0;
    // A reopened job's settings put into the draft and the prints.
    virtual void restoreExportData(const ExportData& data) = 0;

    // The failed preset load's message; none when there is none.
    virtual std::optional<QString> presetError() const = 0;
    virtual void setPresetError(std::optional<QString> error) = 0;

    // The prints page's selection: empties it and forgets the range anchor.
    virtual void clearPrintSelection() = 0;
    virtual bool areAllPrintsSelected() const = 0;
    virtual void setAllPrintsSelected(bool selected) = 0;
    virtual bool hasSelectedPrints() const = 0;
    virtual void deleteSelectedPrints() = 0;

    // The export screens' model this one serves; null when it serves none (the screens then get
    // a model of their own).
    virtual ProToolsExportSessionViewModel* exportScreenModel() const = 0;

Q_SIGNALS:
    void presetErrorChanged();
    void printSelectionChanged();
};

// The least organise/import model: nothing to route, nothing to place; it counts its resets.
class PlaceholderImportSessionModel : public ImportSessionModel {
    Q_OBJECT

public:
    using ImportSessionModel::ImportSessionModel;

    const std::set<QUuid>& routingSelection() const override { return selection_; }
    void setRoutingSelection(std::set<QUuid> selection) override;
    void setRoutingAnchor(std::optional<QUuid>) override {}
    bool isDiscoveringRoutes() const override { return false; }
    const std::vector<RouteOutput>& routeChoices() const override { return noChoices_; }
    void assignRouteToSelection(std::optional<RouteOutput>) override {}
    void resetForNewSession() override;
    void applyResumption(const QueueJobResumption& resumption) override { resumed_ = resumption; }
    ProToolsImportSessionViewModel* importScreenModel() override { return nullptr; }

    int resetCount() const { return resetCount_; }
    const std::optional<QueueJobResumption>& resumed() const { return resumed_; }

private:
    std::set<QUuid> selection_;
    const std::vector<RouteOutput> noChoices_;
    int resetCount_ = 0;
    std::optional<QueueJobResumption> resumed_;
};

// The least export model: no prints; it remembers what it was told.
class PlaceholderExportSessionModel : public ExportSessionModel {
    Q_OBJECT

public:
    // `hasOpenSession`: whether Pro Tools has a session open now.
    explicit PlaceholderExportSessionModel(std::function<bool()> hasOpenSession = {}, QObject* parent = nullptr);

    bool hasOpenSession() const override { return hasOpenSession_ && hasOpenSession_(); }
    bool routesLoading() const override { return false; }
    QCoro::Task<> refreshTracks() override;
    QCoro::Task<> refreshIO() override;
    void enterExportScreen() override { ++enterCount_; }
    void syncSessionPrints() override { ++syncCount_; }
    void restoreExportData(const ExportData& data) override { restored_ = data; }
    std::optional<QString> presetError() const override { return presetError_; }
    void setPresetError(std::optional<QString> error) override;
    void clearPrintSelection() override;
    bool areAllPrintsSelected() const override { return false; }
    void setAllPrintsSelected(bool) override {}
    bool hasSelectedPrints() const override { return false; }
    void deleteSelectedPrints() override {}
    ProToolsExportSessionViewModel* exportScreenModel() const override { return nullptr; }

    int enterCount() const { return enterCount_; }
    int syncCount() const { return syncCount_; }
    int selectionClears() const { return selectionClears_; }
    const std::optional<ExportData>& restored() const { return restored_; }

private:
    std::function<bool()> hasOpenSession_;
    std::optional<QString> presetError_;
    int enterCount_ = 0;
    int syncCount_ = 0;
    int selectionClears_ = 0;
    std::optional<ExportData> restored_;
};

} // namespace quenda::content
