#pragma once

// The category pane of the print editor: the export categories of the settings, filtered by
// name, each with its check box, colour, caption and tooltip, and the pane's header and
// "select everything shown" box. It changes the draft only through the export model's
// operations; the filter text and the hovered row are the sheet's.

// QML_FOREIGN in the model types needs the full QML registration header.
#include <QtQml/qqml.h>

#include <Quenda2/export/ExportModelTypes.h>
#include <Quenda2/export/PickerCheckState.h>
#include <Quenda2/export/PrintEditorSheetState.h>

#include <QAbstractListModel>
#include <QColor>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <string>
#include <vector>

namespace quenda::exportscreens {

class PrintCategoryPickerModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quenda::exportscreens::PrintEditorSheetState* sheet READ sheet WRITE setSheet NOTIFY sheetChanged)
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(bool showsClearButton READ showsClearButton NOTIFY filterChanged)
    Q_PROPERTY(QString hoveredCategory READ hoveredCategory NOTIFY hoveredCategoryChanged)
    // The header.
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY stateChanged)
    Q_PROPERTY(QString headerHelp READ headerHelp NOTIFY stateChanged)
    // The list: the text shown instead of rows (empty while rows are listed), and the whole-mix dimming.
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY stateChanged)
    Q_PROPERTY(bool listEnabled READ listEnabled NOTIFY stateChanged)
    Q_PROPERTY(double listOpacity READ listOpacity NOTIFY stateChanged)
    // The select-all box.
    Q_PROPERTY(int checkState READ checkStateValue NOTIFY stateChanged)
    Q_PROPERTY(QString checkGlyph READ checkGlyph NOTIFY stateChanged)
    Q_PROPERTY(QColor checkColor READ checkColor NOTIFY stateChanged)
    Q_PROPERTY(double checkOpacity READ checkOpacity NOTIFY stateChanged)
    Q_PROPERTY(bool selectAllEnabled READ selectAllEnabled NOTIFY stateChanged)
    Q_PROPERTY(QString selectAllHelp READ selectAllHelp NOTIFY stateChanged)
    Q_PROPERTY(QString placeholder READ placeholder CONSTANT)

public:
    enum Role {
        CategoryIdRole = Qt::UserRole + 1,
        NameRole,
        DotColorRole,
        AddedRole,
        OfferableRole,
        CaptionRole,
        HelpRole,
        RowOpacityRole,
        FillRole,
        CheckGlyphRole,
        CheckColorRole,
        AccessibleValueRole,
    };
    Q_ENUM(Role)

    explicit PrintCategoryPickerModel(QObject* parent = nullptr);

    PrintEditorSheetState* sheet() const { return sheet_; }
    void setSheet(PrintEditorSheetState* sheet);
    ProToolsExportSessionViewModel* model() const { return sheet_ ? sheet_->viewModel() : nullptr; }
    QString filter() const { return sheet_ ? sheet_->categoryFilter() : QString(); }
    void setFilter(const QString& filter);
    bool showsClearButton() const { return !filter().isEmpty(); }
    QString hoveredCategory() const { return sheet_ ? sheet_->hoveredCategoryOrEmpty() : QString(); }

    static QString title() { return QStringLiteral("Categories"); }
    QString subtitle() const;
    QString headerHelp() const;
    QString emptyText() const;
    bool listEnabled() const;
    double listOpacity() const { return listEnabled() ? 1.0 : 0.4; }
    PickerCheckState checkState() const;
    int checkStateValue() const { return pickerCheckStateValue(checkState()); }
    QString checkGlyph() const { return checkBoxGlyph(checkState()).text; }
    QColor checkColor() const { return checkBoxGlyph(checkState()).color; }
    double checkOpacity() const { return checkBoxGlyph(checkState()).opacity; }
    bool selectAllEnabled() const { return checkState() != PickerCheckState::empty; }
    QString selectAllHelp() const;
    static QString placeholder() { return QStringLiteral("Search categories"); }

    // The ids of the listed categories that resolve in the session, in settings order.
    std::vector<std::string> shownCategoryIDs() const;

    // A click on the row (or its default accessibility action): adds or removes the category.
    // Rows that do not resolve, rows out of range and the whole-mix draft do nothing.
    Q_INVOKABLE void toggle(int row);
    // The select-all box: removes the shown resolvable categories when all are added, else adds them.
    Q_INVOKABLE void toggleShown();
    Q_INVOKABLE void clearFilter() { setFilter(QString()); }
    // The pointer entered (true) or left (false) the row.
    Q_INVOKABLE void setRowHovered(int row, bool hovered);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void sheetChanged();
    void filterChanged();
    void hoveredCategoryChanged();
    void stateChanged();

private:
    struct Row {
        ExportCategory category;
        bool offerable = false;
        QString caption;
        QString help;
    };
    void rebuild();
    void hoverMoved();
    bool isAdded(const Row& row) const;

    QPointer<PrintEditorSheetState> sheet_;
    std::vector<QMetaObject::Connection> connections_;
    QString hovered_;                        // the hovered id last reported to the rows
    std::vector<ExportCategory> categories_; // every category, in settings order
    std::vector<Row> rows_;                  // the listed ones
};

} // namespace quenda::exportscreens
