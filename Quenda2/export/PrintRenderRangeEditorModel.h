#pragma once

// The render range editor of the print editor: which editor the chosen range kind shows, the two
// memory-location menus of the marker kind with their choices and titles, the loading line, the
// two notes of a session without memory locations, and the warning about a marker range that is
// empty or runs backwards. Choices go through the sheet's marker endpoint bindings; typed times
// go through the sheet's buffered range fields.

// QML_FOREIGN in the model types needs the full QML registration header.
#include <QtQml/qqml.h>

#include <Quenda2/export/ExportModelTypes.h>
#include <Quenda2/export/PrintEditorSheetState.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string>
#include <vector>

namespace quenda::exportscreens {

class PrintRenderRangeEditorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quenda::exportscreens::PrintEditorSheetState* sheet READ sheet WRITE setSheet NOTIFY sheetChanged)
    // "time", "beats", "markers" or "selection": the editor shown.
    Q_PROPERTY(QString editor READ editor NOTIFY changed)
    Q_PROPERTY(bool isLoadingMarkers READ isLoadingMarkers NOTIFY changed)
    Q_PROPERTY(QString loadingText READ loadingText CONSTANT)
    // The menus: their items are row numbers 0..n-1 (0 is "None"); titles by row.
    Q_PROPERTY(QString fromTitle READ fromTitle CONSTANT)
    Q_PROPERTY(QString toTitle READ toTitle CONSTANT)
    Q_PROPERTY(QVariantList fromItems READ fromItems NOTIFY changed)
    Q_PROPERTY(QVariantList toItems READ toItems NOTIFY changed)
    Q_PROPERTY(QStringList fromTitles READ fromTitles NOTIFY changed)
    Q_PROPERTY(QStringList toTitles READ toTitles NOTIFY changed)
    Q_PROPERTY(int fromIndex READ fromIndex NOTIFY changed)
    Q_PROPERTY(int toIndex READ toIndex NOTIFY changed)
    // The notes ("" when not shown) and the warning ("" when none).
    Q_PROPERTY(QString noMarkersNote READ noMarkersNote NOTIFY changed)
    Q_PROPERTY(QString keptRangeNote READ keptRangeNote NOTIFY changed)
    Q_PROPERTY(QString problem READ problemText NOTIFY changed)
    Q_PROPERTY(QString startLabel READ startLabel CONSTANT)
    Q_PROPERTY(QString endLabel READ endLabel CONSTANT)
    Q_PROPERTY(double editorSpacing READ editorSpacing CONSTANT)
    Q_PROPERTY(double rowSpacing READ rowSpacing CONSTANT)

public:
    explicit PrintRenderRangeEditorModel(QObject* parent = nullptr);

    PrintEditorSheetState* sheet() const { return sheet_; }
    void setSheet(PrintEditorSheetState* sheet);
    ProToolsExportSessionViewModel* model() const { return sheet_ ? sheet_->viewModel() : nullptr; }

    QString editor() const;
    bool isLoadingMarkers() const;
    static QString loadingText() { return QStringLiteral("Reading markers from Pro Tools\u2026"); }
    static QString fromTitle() { return QStringLiteral("From"); }
    static QString toTitle() { return QStringLiteral("To"); }
    static QString startLabel() { return QStringLiteral("Start"); }
    static QString endLabel() { return QStringLiteral("End"); }
    static double editorSpacing() { return PrintEditorSheet::editorSpacing; }
    static double rowSpacing() { return PrintEditorSheet::rowSpacing; }

    // The menus' choices, "None" (no endpoint) first: From offers the session start and then the
    // memory locations, To the memory locations and then the session end.
    std::vector<std::optional<MarkerEndpoint>> markerEndpointChoices(bool forStart) const;
    // "None", or the endpoint's label.
    static QString choiceTitle(const std::optional<MarkerEndpoint>& endpoint);

    QVariantList fromItems() const { return rowItems(true); }
    QVariantList toItems() const { return rowItems(false); }
    QStringList fromTitles() const { return titles(true); }
    QStringList toTitles() const { return titles(false); }
    int fromIndex() const;
    int toIndex() const;
    // A pick in the menus, by row; rows out of range do nothing.
    Q_INVOKABLE void chooseFrom(int row);
    Q_INVOKABLE void chooseTo(int row);

    QString noMarkersNote() const;
    QString keptRangeNote() const;
    // The warning under the menus, or none: an empty range, or an end before the start.
    std::optional<std::string> markerRangeProblem() const;
    QString problemText() const;

signals:
    void sheetChanged();
    void changed();

private:
    QVariantList rowItems(bool forStart) const;
    QStringList titles(bool forStart) const;
    int indexOf(bool forStart, const std::optional<MarkerEndpoint>& endpoint) const;
    void choose(bool forStart, int row);

    QPointer<PrintEditorSheetState> sheet_;
    std::vector<QMetaObject::Connection> connections_;
};

} // namespace quenda::exportscreens
