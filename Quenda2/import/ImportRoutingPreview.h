#pragma once
// A routing step over a model of its own for the gallery, the QML tests and the first-frame
// benchmark: `sample` names the state ("routes", "selection", "loading", "warnings",
// "templateTracks", "trackPresets", "noTracks", "complete"); `rowCount` > 0 makes that many
// routed rows instead.
#include <Quenda2/import/ImportRoutingViewModel.h>

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quenda::importscreen {

class ImportRoutingPreview : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString sample READ sample WRITE setSample NOTIFY sampleChanged)
    Q_PROPERTY(int rowCount READ rowCount WRITE setRowCount NOTIFY sampleChanged)
    Q_PROPERTY(QObject* routing READ routing NOTIFY sampleChanged)

public:
    explicit ImportRoutingPreview(QObject* parent = nullptr);
    ~ImportRoutingPreview() override;

    QString sample() const { return sample_; }
    void setSample(const QString& sample);
    int rowCount() const { return rowCount_; }
    void setRowCount(int count);
    QObject* routing() const;
    // The model under the rows, for a test that reads the session's routes as the page would.
    ProToolsImportSessionViewModel& model() const;
    // The categories the sample's tracks were changed to, in order.
    std::vector<std::string> categoryChanges() const;

signals:
    void sampleChanged();

private:
    void rebuild();
    struct World;
    QString sample_;
    int rowCount_ = 0;
    std::unique_ptr<World> world_;
};

} // namespace quenda::importscreen
