#pragma once

// What the toolbar's routing actions read and change of the import screen's model. It sits this
// low so that the model can be the source itself while the toolbar's kit knows only this
// interface. Main thread only.

#include <Quenda2/model/RouteOutput.h>

#include <QObject>
#include <QUuid>

#include <optional>
#include <set>
#include <vector>

namespace quenda {

// The source tells every change of the selection, of the discovery flag and of what routeChoices
// returns.
class ImportRoutingSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~ImportRoutingSource() override = default;

    // The tracks selected in the routing list.
    virtual const std::set<QUuid>& routingSelection() const = 0;
    virtual void setRoutingSelection(std::set<QUuid> selection) = 0;
    // The anchor of shift-click range selection in the routing list.
    virtual void setRoutingAnchor(std::optional<QUuid> anchor) = 0;
    virtual bool isDiscoveringRoutes() const = 0;
    // The routes offered for assignment, possibly none; the list is the source's own, good until
    // it next changes.
    virtual const std::vector<RouteOutput>& routeChoices() const = 0;
    // Every selected track gets the route, or loses its route when none is given.
    virtual void assignRouteToSelection(std::optional<RouteOutput> route) = 0;

Q_SIGNALS:
    void routingSelectionChanged();
    void isDiscoveringRoutesChanged();
    void routeChoicesChanged();
};

} // namespace quenda
