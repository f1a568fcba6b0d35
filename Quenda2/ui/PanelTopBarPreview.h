#pragma once

// Made-up data for showing the panel top bar outside the application (the gallery fixtures): a
// queue, an export model and an import model with an editor, each described by a few plain values.
//
//     PanelTopBarPreview { id: preview; jobStatuses: ["running", "queued"]; processing: true }
//     PanelTopBar { queue: preview.queue; exportSource: preview.exportSource; ... }

#include <Quenda2/ui/RefreshExportButton.h>
#include <Quenda2/ui/RoutingToolbarButtons.h>

#include <Quenda2/queue/QueueManaging.h>

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quenda::ui {

class PanelTopBarPreview : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // One job per entry, by its status: "queued", "running", "completed", "failed", "cancelled",
    // or "none" for a job without a status.
    Q_PROPERTY(QStringList jobStatuses READ jobStatuses WRITE setJobStatuses NOTIFY changed)
    Q_PROPERTY(bool processing READ processing WRITE setProcessing NOTIFY changed)
    Q_PROPERTY(bool openSession READ openSession WRITE setOpenSession NOTIFY changed)
    Q_PROPERTY(bool routesLoading READ routesLoading WRITE setRoutesLoading NOTIFY changed)
    Q_PROPERTY(int trackCount READ trackCount WRITE setTrackCount NOTIFY changed)
    // The first tracks are selected for routing.
    Q_PROPERTY(int selectedCount READ selectedCount WRITE setSelectedCount NOTIFY changed)
    Q_PROPERTY(QStringList routeNames READ routeNames WRITE setRouteNames NOTIFY changed)
    Q_PROPERTY(bool discoveringRoutes READ discoveringRoutes WRITE setDiscoveringRoutes NOTIFY changed)
    Q_PROPERTY(quenda::QueueManaging* queue READ queue CONSTANT)
    Q_PROPERTY(quenda::ui::ExportRefreshSource* exportSource READ exportSource CONSTANT)
    Q_PROPERTY(quenda::ImportRoutingSource* importSource READ importSource CONSTANT)
    Q_PROPERTY(ve::MultiTrackEngine* engine READ engine CONSTANT)

public:
    explicit PanelTopBarPreview(QObject* parent = nullptr);
    ~PanelTopBarPreview() override;

    QStringList jobStatuses() const { return jobStatuses_; }
    void setJobStatuses(const QStringList& statuses);
    bool processing() const { return processing_; }
    void setProcessing(bool processing);
    bool openSession() const { return openSession_; }
    void setOpenSession(bool open);
    bool routesLoading() const { return routesLoading_; }
    void setRoutesLoading(bool loading);
    int trackCount() const { return trackCount_; }
    void setTrackCount(int count);
    int selectedCount() const { return selectedCount_; }
    void setSelectedCount(int count);
    QStringList routeNames() const { return routeNames_; }
    void setRouteNames(const QStringList& names);
    bool discoveringRoutes() const { return discoveringRoutes_; }
    void setDiscoveringRoutes(bool discovering);

    QueueManaging* queue() const;
    ExportRefreshSource* exportSource() const;
    ImportRoutingSource* importSource() const;
    ve::MultiTrackEngine* engine() const { return engine_.get(); }

Q_SIGNALS:
    void changed();

private:
    void publish();

    struct Parts;
    std::unique_ptr<Parts> parts_;
    std::unique_ptr<ve::MultiTrackEngine> engine_;
    QStringList jobStatuses_;
    bool processing_ = false;
    bool openSession_ = true;
    bool routesLoading_ = false;
    int trackCount_ = 0;
    int selectedCount_ = 0;
    QStringList routeNames_;
    bool discoveringRoutes_ = false;
};

} // namespace quenda::ui
