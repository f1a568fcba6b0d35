#pragma once
// A placement card over a model of its own for the gallery and the QML tests: `sample` names the
// state ("sessionStart", "selection", "noRange", "selectionFailed", "markers", "noMarkers",
// "markersFailed", "unmatchedMarker", "spot", "spotBarsBeats", "belowATrack", "anchorsReading",
// "anchorsRereading", "anchorsFailed", "noAnchors", "noSession").
#include <Quenda2/importmodel/ImportPlacementViewModel.h>

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quenda::importscreen {

class ImportPlacementPreview : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString sample READ sample WRITE setSample NOTIFY sampleChanged)
    Q_PROPERTY(QObject* placement READ placement NOTIFY sampleChanged)

public:
    explicit ImportPlacementPreview(QObject* parent = nullptr);
    ~ImportPlacementPreview() override;

    QString sample() const { return sample_; }
    void setSample(const QString& sample);
    QObject* placement() const;

signals:
    void sampleChanged();

private:
    struct World;
    QString sample_;
    std::unique_ptr<World> world_;
};

} // namespace quenda::importscreen
