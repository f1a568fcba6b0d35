#pragma once

// The routing actions above the import and organise screens: the selection counter, select-all
// (Command-A) and the assign-bus menu.

#include <Quenda2/model/ImportRoutingSource.h>
#include <Quenda2/model/RouteOutput.h>

#include <vEditorEngine/document/MultiTrackEngine.h>

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <set>
#include <vector>

namespace quenda::ui {

// "<n> selected", shown while anything is selected.
class RoutingSelectionCounterModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quenda::ImportRoutingSource* source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QString text READ text NOTIFY stateChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY stateChanged)

public:
    explicit RoutingSelectionCounterModel(QObject* parent = nullptr);

    ImportRoutingSource* source() const { return source_; }
    void setSource(ImportRoutingSource* source);
    QString text() const;
    bool hasSelection() const;

Q_SIGNALS:
    void sourceChanged();
    void stateChanged();

private:
    QPointer<ImportRoutingSource> source_;
};

// Select All / Deselect All over the editor's tracks. Which one the label shows depends on
// whether everything is selected; what a click does depends only on whether anything is.
class SelectAllRoutingButtonModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quenda::ImportRoutingSource* source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(ve::MultiTrackEngine* engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(bool allSelected READ allSelected NOTIFY stateChanged)
    Q_PROPERTY(QString title READ title NOTIFY stateChanged)
    Q_PROPERTY(QString symbol READ symbol NOTIFY stateChanged)
    Q_PROPERTY(bool isEnabled READ isEnabled NOTIFY stateChanged)
    Q_PROPERTY(QString shortcut READ shortcut CONSTANT)

public:
    explicit SelectAllRoutingButtonModel(QObject* parent = nullptr);

    ImportRoutingSource* source() const { return source_; }
    void setSource(ImportRoutingSource* source);
    ve::MultiTrackEngine* engine() const { return engine_; }
    void setEngine(ve::MultiTrackEngine* engine);

    // At least one track, and as many selected as there are tracks.
    bool allSelected() const;
    QString title() const;
    QString symbol() const;
    // Disabled without tracks.
    bool isEnabled() const;
    QString shortcut() const { return QStringLiteral("Ctrl+A"); }

    // The click or the shortcut. `focusItem` is the window's active focus item: a text field or
    // text area being edited gets its text selected instead, and the routing selection is left
    // alone. Otherwise a selection is cleared, or an empty one becomes every track; the range
    // anchor is cleared in both cases.
    Q_INVOKABLE void trigger(QObject* focusItem = nullptr);

    // Whether the object is an editable text item that Command-A should select in.
    static bool isTextEditor(const QObject* item);

Q_SIGNALS:
    void sourceChanged();
    void engineChanged();
    void stateChanged();

private:
    std::vector<QUuid> trackIDs() const;

    QPointer<ImportRoutingSource> source_;
    QPointer<ve::MultiTrackEngine> engine_;
};

// The "Assign Bus" menu: "Clear Routing", then one item per route choice in Finder's order of
// the routes' cleaned names. Rows are the route items.
class AssignBusMenuModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quenda::ImportRoutingSource* source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString symbol READ symbol CONSTANT)
    Q_PROPERTY(QString clearTitle READ clearTitle CONSTANT)
    Q_PROPERTY(QString clearSymbol READ clearSymbol CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY stateChanged)
    Q_PROPERTY(bool isEnabled READ isEnabled NOTIFY stateChanged)
    Q_PROPERTY(QString toolTip READ toolTip NOTIFY stateChanged)

public:
    enum Roles { TitleRole = Qt::UserRole + 1 };

    explicit AssignBusMenuModel(QObject* parent = nullptr);

    ImportRoutingSource* source() const { return source_; }
    void setSource(ImportRoutingSource* source);

    QString title() const { return QStringLiteral("Assign Bus"); }
    QString symbol() const { return QStringLiteral("cable.connector"); }
    QString clearTitle() const { return QStringLiteral("Clear Routing"); }
    QString clearSymbol() const { return QStringLiteral("xmark.circle"); }
    int count() const { return static_cast<int>(choices_.size()); }
    // Disabled with nothing selected or nothing to offer.
    bool isEnabled() const;
    QString toolTip() const;

    const std::vector<RouteOutput>& choices() const { return choices_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE void clearRouting();
    // Assigns the route of that row to the selection; a row out of range does nothing.
    Q_INVOKABLE void assign(int row);

    // The choices in menu order: ascending cleaned names, digit runs by value, case ignored.
    static std::vector<RouteOutput> sortedChoices(std::vector<RouteOutput> routes);

Q_SIGNALS:
    void sourceChanged();
    void stateChanged();

private:
    void reloadChoices();

    QPointer<ImportRoutingSource> source_;
    std::vector<RouteOutput> choices_;
};

} // namespace quenda::ui
