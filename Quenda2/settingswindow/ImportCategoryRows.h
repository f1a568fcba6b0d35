#pragma once

// The import categories as the Import & Organize table's rows, a row per id, and the table's
// row operations: rename, colour, destination by the import mode, strip silence over the
// selection, add, remove (never the last category) and moves. Main thread.

#include <Quenda2/model/RouteOutput.h>

#include <QAbstractListModel>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <set>
#include <string>
#include <vector>

namespace quenda {
class SettingsStore;
}

namespace quenda::settingswindow {

class ImportCategoryRows : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role {
        idRole = Qt::UserRole + 1,
        nameRole,
        colorRole,
        elementCountRole,
        elementsHelpRole,
        routeValueRole,
        routeOptionsRole,
        templateTrackRole,
        trackPresetRole,
        stripSilenceRole,
    };

    explicit ImportCategoryRows(QObject* parent = nullptr) : QAbstractListModel(parent) {}
    void setStore(SettingsStore* store);
    // The routes the table offers (before a row's own stored route is added).
    void setRouteOptions(std::vector<RouteOutput> options);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // A row's route picker: the offered routes, and the stored route last when none of them
    // carries it (case ignored), so that it stays shown; its selection.
    static std::vector<RouteOutput> routePickerOptions(const std::vector<RouteOutput>& offered, const std::string& route);
    static std::optional<RouteOutput> routeSelection(const std::vector<RouteOutput>& offered, const std::string& route);

    // The Elements cell's help: an empty category is told it catches no track.
    static QString elementsHelp(std::size_t count);

private:
    void storeChanged();

    QPointer<SettingsStore> store_;
    std::vector<std::string> ids_;
    std::vector<RouteOutput> routeOptions_;
};

} // namespace quenda::settingswindow
