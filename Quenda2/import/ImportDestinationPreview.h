#pragma once
// A destination card over a model of its own for the gallery and the QML tests: `sample` names
// the state ("newSession", "nameProblem", "creating", "created", "createFailed", "existing",
// "existingOpen", "template", "noTemplate", "currentSession"); Pro Tools answers at once.
#include <Quenda2/importmodel/ImportDestinationViewModel.h>

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quenda::importscreen {

class ImportDestinationPreview : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString sample READ sample WRITE setSample NOTIFY sampleChanged)
    Q_PROPERTY(QObject* destination READ destination NOTIFY sampleChanged)

public:
    explicit ImportDestinationPreview(QObject* parent = nullptr);
    ~ImportDestinationPreview() override;

    QString sample() const { return sample_; }
    void setSample(const QString& sample);
    QObject* destination() const;

signals:
    void sampleChanged();

private:
    struct World;
    QString sample_;
    std::unique_ptr<World> world_;
};

} // namespace quenda::importscreen
