#pragma once

// An invisible item the main scene places behind its content. Once it is in a window (one turn
// after it was made or moved, so that it has been placed), it offers that window to MainWindow;
// when adopted, `adopted` carries the window (the sizing takes it from there). A probe never
// offers the same window twice.

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

namespace quenda::shell {

class MainWindowProbe : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit MainWindowProbe(QQuickItem* parent = nullptr);

    // Runs the check now (the scheduled turn calls it).
    void check();

signals:
    void adopted(QQuickWindow* window);

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void scheduleCheck();
    QPointer<QQuickWindow> processedWindow_;
};

} // namespace quenda::shell
