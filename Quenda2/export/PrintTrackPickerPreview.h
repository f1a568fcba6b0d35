#pragma once

// Fake data for the gallery fixtures of the print editor's sections (pickers, formats, range):
// an export model over settings with a few export categories, a session of folders and tracks
// with memory locations, the editor opened on a new print, and the sheet's state, arranged as
// the named scenario shows it. The state is published once the fixture has set the scenario.

// QML_FOREIGN in the model types needs the full QML registration header.
#include <QtQml/qqml.h>

#include <Quenda2/export/ExportModelTypes.h>
#include <Quenda2/export/PrintEditorSheetState.h>

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quenda {
class SettingsManaging;
}

namespace quenda::exportscreens {

class PrintTrackPickerPreview : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // categories, categoriesNone, categoriesWholeMix, tracks, tracksFiltered, tracksCollapsed,
    // tracksLarge, formatsNone, formatsTwo, formatsThree, rangeTime, rangeBeats, rangeMarkers,
    // rangeMarkersProblem, rangeMarkersLoading, rangeNoMarkers, selectionReading, selectionRange,
    // selectionNone.
    Q_PROPERTY(QString scenario READ scenario WRITE setScenario NOTIFY sheetChanged)
    Q_PROPERTY(quenda::exportscreens::PrintEditorSheetState* sheet READ sheet NOTIFY sheetChanged)

public:
    explicit PrintTrackPickerPreview(QObject* parent = nullptr);
    ~PrintTrackPickerPreview() override;

    QString scenario() const { return scenario_; }
    void setScenario(const QString& scenario);
    PrintEditorSheetState* sheet() const { return sheet_.get(); }

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void sheetChanged();

private:
    void build();

    QString scenario_ = QStringLiteral("tracks");
    bool complete_ = false;
    std::unique_ptr<SettingsManaging> settings_;
    std::unique_ptr<ProToolsExportSessionViewModel> model_;
    std::unique_ptr<PrintEditorSheetState> sheet_;
};

} // namespace quenda::exportscreens
