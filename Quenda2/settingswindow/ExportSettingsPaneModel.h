#pragma once

// The Export pane: where export categories take their audio from, the category table with its
// bus and folder choices, and the two actions that rebuild the table. Everything it shows lives
// in the settings store; the pane keeps only the table's selection. Main thread.

#include <QAbstractListModel>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <Quenda2/model/RouteOutput.h>
#include <Quenda2/settingswindow/CategorySelection.h>
#include <Quenda2/settingswindow/RouteSourceCaption.h>

#include <string>
#include <vector>

namespace sk {
class UserDefaults;
}

namespace quenda {
class SessionRouteCatalogue;
class SettingsStore;
} // namespace quenda

namespace quenda::settingswindow {

// The export categories as the table's rows; a row keeps its delegate while its id stays.
class ExportCategoryRows : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role { idRole = Qt::UserRole + 1, nameRole, colorRole, routeRole, foldersRole, foldersTextRole, routeValueRole };

    explicit ExportCategoryRows(QObject* parent = nullptr) : QAbstractListModel(parent) {}
    void setStore(SettingsStore* store);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void storeChanged();

    QPointer<SettingsStore> store_;
    std::vector<std::string> ids_;
};

class ExportSettingsPaneModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")
    Q_PROPERTY(ExportCategoryRows* rows READ rows CONSTANT)
    Q_PROPERTY(CategorySelection* selection READ selection CONSTANT)
    Q_PROPERTY(int modeIndex READ modeIndex WRITE setModeIndex NOTIFY changed)
    Q_PROPERTY(QString modeFootnote READ modeFootnote NOTIFY changed)
    Q_PROPERTY(QString tableFootnote READ tableFootnote NOTIFY changed)
    Q_PROPERTY(QString tableTooltip READ tableTooltip NOTIFY changed)
    Q_PROPERTY(QString sourceHeader READ sourceHeader NOTIFY changed)
    Q_PROPERTY(QString arrowLabel READ arrowLabel NOTIFY changed)
    Q_PROPERTY(QStringList routeOptions READ routeOptions NOTIFY changed)
    // The route choices as the route picker takes them.
    Q_PROPERTY(QVariantList routeChoiceList READ routeChoiceList NOTIFY changed)
    Q_PROPERTY(QStringList folderOptions READ folderOptions NOTIFY changed)
    Q_PROPERTY(bool showsRegenerate READ showsRegenerate NOTIFY changed)
    Q_PROPERTY(bool showsReset READ showsReset NOTIFY changed)
    Q_PROPERTY(QString captionSymbol READ captionSymbol NOTIFY changed)
    Q_PROPERTY(QString captionText READ captionText NOTIFY changed)
    Q_PROPERTY(int tableHeight READ tableHeight NOTIFY changed)
    Q_PROPERTY(int rowHeight MEMBER rowHeightValue CONSTANT)

public:
    static constexpr int rowHeight = 36;
    int rowHeightValue = rowHeight;

    // `defaults` null: the template panel remembers no folder.
    explicit ExportSettingsPaneModel(SettingsStore& store, SessionRouteCatalogue& catalogue,
                                     sk::UserDefaults* defaults = nullptr, QObject* parent = nullptr);

    ExportCategoryRows* rows() { return &rows_; }
    CategorySelection* selection() { return &selection_; }
    int modeIndex() const;
    void setModeIndex(int index);
    QString modeFootnote() const;
    QString tableFootnote() const;
    QString tableTooltip() const;
    QString sourceHeader() const;
    QString arrowLabel() const;
    QStringList routeOptions() const;
    QVariantList routeChoiceList() const;
    QStringList folderOptions() const;
    bool showsRegenerate() const;
    bool showsReset() const;
    QString captionSymbol() const;
    QString captionText() const;
    int tableHeight() const;

    Q_INVOKABLE void setName(const QString& id, const QString& name);
    // The route of that name among the choices; the empty name: none.
    Q_INVOKABLE void setRoute(const QString& id, const QString& routeName);
    Q_INVOKABLE void toggleFolder(const QString& id, const QString& folder);
    // A route picker's choice (undefined: none) and a folder picker's whole selection.
    Q_INVOKABLE void setRouteValue(const QString& id, const QVariant& route);
    Q_INVOKABLE void setFolders(const QString& id, const QStringList& folders);
    Q_INVOKABLE void setColor(const QString& id, quint32 argb);
    Q_INVOKABLE void addCategory();
    Q_INVOKABLE bool canRemove(const QStringList& ids) const;
    // Nothing when that would remove every category; the removed ones leave the selection.
    Q_INVOKABLE void remove(const QStringList& ids);
    Q_INVOKABLE void regenerate();
    Q_INVOKABLE void reset();

    // The template panel opens in the folder remembered for Pro Tools templates, the one the
    // Import & Organize pane's template panel shares (empty: the panel's own choice); a pick
    // remembers the folder that holds it.
    Q_INVOKABLE QUrl templatePanelFolder() const;
    Q_INVOKABLE void rememberTemplateFolder(const QUrl& pickedFile);

    std::vector<RouteOutput> routeChoices() const;

signals:
    void changed();

private:
    RouteSourceCaption captionFor() const;

    SettingsStore& store_;
    SessionRouteCatalogue& catalogue_;
    sk::UserDefaults* defaults_;
    ExportCategoryRows rows_;
    CategorySelection selection_;
    mutable std::optional<QStringList> routeOptions_; // until the categories, routes or template change
};

} // namespace quenda::settingswindow
