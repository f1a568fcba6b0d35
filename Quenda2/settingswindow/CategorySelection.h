#pragma once

// A category table's selected rows, by id, in the order they were picked, and what the table's
// clicks do with them: a click on a row (with or without Shift or Ctrl) picks it or, when it is
// picked already, lets it go; a right-click acts on the whole selection when the row is one of
// several picked, else on that row alone. Removed rows leave the selection. Main thread.

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace quenda::settingswindow {

class CategorySelection : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("held by a settings pane's model")
    Q_PROPERTY(QStringList ids READ ids NOTIFY changed)

public:
    using QObject::QObject;

    const QStringList& ids() const { return ids_; }
    Q_INVOKABLE bool contains(const QString& id) const { return ids_.contains(id); }
    // A click on the row `id`.
    Q_INVOKABLE void click(const QString& id);
    // The rows a right-click on the row `id` acts on.
    Q_INVOKABLE QStringList menuTargets(const QString& id) const;
    // `removed` are no longer rows of the table.
    void forget(const QStringList& removed);

signals:
    void changed();

private:
    QStringList ids_;
};

} // namespace quenda::settingswindow
