#pragma once

// Fake data for the print editor sheet's gallery fixtures: an export model, not configured, with
// a session of folders and tracks, a few memory locations and routes, and the editor opened for a
// new print or on an edited one. From C++, call
// componentComplete() once the properties are set.

#include <Quenda2/exportmodel/ProToolsExportSessionViewModel.h>

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quenda::exportscreens {

class PrintEditorSheetPreview : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // "create" (an empty new print) or "edit" (the print "Drum Stem", index 2).
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY modelChanged)
    // How many tracks the session has besides its folders (512 for the large session).
    Q_PROPERTY(int trackCount READ trackCount WRITE setTrackCount NOTIFY modelChanged)
    Q_PROPERTY(bool favorite READ favorite WRITE setFavorite NOTIFY modelChanged)
    Q_PROPERTY(bool muted READ muted WRITE setMuted NOTIFY modelChanged)
    Q_PROPERTY(bool fullMix READ fullMix WRITE setFullMix NOTIFY modelChanged)
    Q_PROPERTY(bool routesLoading READ routesLoading WRITE setRoutesLoading NOTIFY modelChanged)
    Q_PROPERTY(quenda::ProToolsExportSessionViewModel* model READ model NOTIFY modelChanged)

public:
    explicit PrintEditorSheetPreview(QObject* parent = nullptr);
    ~PrintEditorSheetPreview() override;

    QString mode() const { return mode_; }
    void setMode(const QString& mode);
    int trackCount() const { return trackCount_; }
    void setTrackCount(int count);
    bool favorite() const { return favorite_; }
    void setFavorite(bool favorite);
    bool muted() const { return muted_; }
    void setMuted(bool muted);
    bool fullMix() const { return fullMix_; }
    void setFullMix(bool fullMix);
    bool routesLoading() const { return routesLoading_; }
    void setRoutesLoading(bool loading);
    ProToolsExportSessionViewModel* model() const { return model_.get(); }

    // The model is built once the fixture has set every property: a sheet keeps the model it
    // was first given.
    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void modelChanged();

private:
    void rebuild();

    QString mode_ = QStringLiteral("create");
    int trackCount_ = 12;
    bool favorite_ = false;
    bool muted_ = false;
    bool fullMix_ = false;
    bool routesLoading_ = false;
    bool complete_ = false;
    std::unique_ptr<ProToolsExportSessionViewModel> model_;
};

} // namespace quenda::exportscreens
