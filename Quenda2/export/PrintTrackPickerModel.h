#pragma once

// The track pane of the print editor: the session's track tree under the chosen visibility,
// filtered by name in C++ and folded by folder, one row per shown track with its three-state
// check box, colour, indentation and folder chevron; the pane's header with the counts and the
// All / Active / Hidden choice; the "select everything shown" box. It changes the draft only
// through the export model's operations; the filter, the hovered row and the collapsed folders
// are the sheet's.
//
// Built for sessions of hundreds of tracks: a keystroke in the filter or a fold removes and
// inserts only the rows that come or go (the shown rows are always a subsequence of the outline),
// and a change of the draft reports only the rows whose check box changed.

// QML_FOREIGN in the model types needs the full QML registration header.
#include <QtQml/qqml.h>

#include <Quenda2/export/ExportModelTypes.h>
#include <Quenda2/export/PickerCheckState.h>
#include <Quenda2/export/PrintEditorSheetState.h>

#include <QAbstractListModel>
#include <QColor>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quenda::exportscreens {

class PrintTrackPickerModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quenda::exportscreens::PrintEditorSheetState* sheet READ sheet WRITE setSheet NOTIFY sheetChanged)
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(bool showsClearButton READ showsClearButton NOTIFY filterChanged)
    Q_PROPERTY(bool isFilterActive READ isFilterActive NOTIFY filterChanged)
    Q_PROPERTY(QString hoveredTrack READ hoveredTrack NOTIFY hoveredTrackChanged)
    // The header.
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY stateChanged)
    Q_PROPERTY(QString headerHelp READ headerHelp NOTIFY stateChanged)
    Q_PROPERTY(bool showsVisibilityChoice READ showsVisibilityChoice NOTIFY stateChanged)
    // [{value, title, help, isCurrent}] in the order All, Active, Hidden.
    Q_PROPERTY(QVariantList visibilityChoices READ visibilityChoices NOTIFY stateChanged)
    // The list.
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
    Q_PROPERTY(double checkboxInset READ checkboxInset CONSTANT)
    Q_PROPERTY(double depthIndent READ depthIndent CONSTANT)

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        DotColorRole,
        DepthRole,
        IsExpandableFolderRole,
        IsCollapsedRole,
        IsSelectedRole,
        IsPartiallySelectedRole,
        IsHiddenTrackRole,
        CheckGlyphRole,
        CheckColorRole,
        CheckOpacityRole,
        DescendantCountRole,
        ChevronAccessibleNameRole,
        AccessibleNameRole,
        AccessibleValueRole,
        FillRole,
    };
    Q_ENUM(Role)

    explicit PrintTrackPickerModel(QObject* parent = nullptr);

    PrintEditorSheetState* sheet() const { return sheet_; }
    void setSheet(PrintEditorSheetState* sheet);
    ProToolsExportSessionViewModel* model() const { return sheet_ ? sheet_->viewModel() : nullptr; }
    QString filter() const { return filter_; }
    void setFilter(const QString& filter);
    bool showsClearButton() const { return !filter_.isEmpty(); }
    bool isFilterActive() const { return pickerFilterIsActive(filterText_); }
    QString hoveredTrack() const { return hovered_ ? QString::fromStdString(*hovered_) : QString(); }

    static QString title() { return QStringLiteral("Tracks"); }
    QString subtitle() const;
    QString headerHelp() const;
    bool showsVisibilityChoice() const;
    QVariantList visibilityChoices() const;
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
    static QString placeholder() { return QStringLiteral("Search tracks"); }
    static double checkboxInset() { return 20; }
    static double depthIndent() { return 16; }

    // The names of the shown tracks, top to bottom.
    std::vector<std::string> shownTracks() const;
    const std::set<std::string>& collapsedFolders() const { return collapsed_; }

    // A click on the row; with `extend` (Shift held) it extends from the anchor over the shown
    // order. Ignored for rows out of range and while the draft is the whole mix.
    Q_INVOKABLE void clickRow(int row, bool extend);
    // The select-all box: deselects the shown tracks when all are ticked, else ticks them.
    Q_INVOKABLE void toggleShown();
    // The chevron: folds or unfolds an expandable folder; any other row does nothing.
    Q_INVOKABLE void toggleFolder(int row);
    // A visibility button (an ExportTrackVisibility value); written also when already current.
    Q_INVOKABLE void chooseVisibility(int visibility);
    Q_INVOKABLE void clearFilter() { setFilter(QString()); }
    Q_INVOKABLE void setRowHovered(int row, bool hovered);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void sheetChanged();
    void filterChanged();
    void hoveredTrackChanged();
    void stateChanged();

private:
    // The check flags of one shown row.
    enum CheckFlags : std::uint8_t { unchecked = 0, selected = 1, partial = 2 };

    void outlineChanged();  // the base rows changed: the list starts over
    void updateShownRows(); // filter or folding changed: only the difference moves
    void draftChanged();    // ticks changed: only the rows whose box changed
    std::vector<int> computeShown() const;
    std::uint8_t flagsOf(int outlineIndex) const;
    bool isExpandableFolder(const TrackOutlineRow& row) const;
    const TrackOutlineRow& rowAt(int row) const { return outline_[static_cast<std::size_t>(shown_[row])]; }
    void filterMoved();  // the sheet's filter text changed
    void foldingMoved(); // the sheet's collapsed folders changed
    void hoverMoved();   // the sheet's hovered track changed
    void emitRowRuns(const std::vector<int>& changedRows, const QList<int>& roles);

    QPointer<PrintEditorSheetState> sheet_;
    std::vector<QMetaObject::Connection> connections_;
    QString filter_; // mirrors of the sheet's values, to tell what moved
    std::string filterText_;
    std::optional<std::string> hovered_;
    std::set<std::string> collapsed_;
    std::vector<TrackOutlineRow> outline_; // the model's draftTrackOutline
    std::vector<int> shown_;               // indices into outline_, increasing
    std::vector<std::uint8_t> flags_;      // per shown row
};

} // namespace quenda::exportscreens
