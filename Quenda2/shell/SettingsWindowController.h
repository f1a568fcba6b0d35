#pragma once

// The single "Settings" window (identifier "preferences"): the first `open` makes it from its
// component, every later one shows and raises the same window. Main thread only.

#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

namespace quenda::shell {

class SettingsWindowController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        QQmlComponent* windowComponent READ windowComponent WRITE setWindowComponent NOTIFY windowComponentChanged)
    Q_PROPERTY(QWindow* window READ window NOTIFY windowChanged)

public:
    static inline const QString identifier = QStringLiteral("preferences");
    static inline const QString title = QStringLiteral("Settings");

    explicit SettingsWindowController(QObject* parent = nullptr);
    ~SettingsWindowController() override;

    QQmlComponent* windowComponent() const { return component_; }
    void setWindowComponent(QQmlComponent* component);
    QWindow* window() const { return window_; }

    Q_INVOKABLE void open();

signals:
    void windowComponentChanged();
    void windowChanged();

private:
    QPointer<QQmlComponent> component_;
    QPointer<QWindow> window_;
};

} // namespace quenda::shell
