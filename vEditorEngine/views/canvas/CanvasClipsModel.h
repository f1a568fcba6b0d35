#pragma once

// One lane's clip cards as its repeater reads them, keyed by the clip's id: a clip that stays on
// the lane keeps its card across an update of the lane (a drag put down, a new selection, a
// move in time), so the card can spring from where it was to its new place.

#include "KeyedListModel.h"

#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace ve {

class CanvasClipsModel : public KeyedListModel {
    Q_OBJECT
    QML_ELEMENT
    // The lane's cards, each a map with its "clipId" (see the lanes' clips).
    Q_PROPERTY(QVariantList clips READ clips WRITE setClips NOTIFY clipsChanged)
public:
    using KeyedListModel::KeyedListModel;

    QVariantList clips() const;
    void setClips(const QVariantList& clips);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void clipsChanged();

private:
    std::vector<QVariantMap> cards_;
};

} // namespace ve
