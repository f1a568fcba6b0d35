#pragma once

// The single "Settings" window (identifier "preferences"): the first `open` makes it from its
// component (or, without one, from the file `windowSource` names, loaded then, so that the
// window's types are not loaded before it is first asked for), every later one shows and raises
// the same window. Main thread only.

#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QUrl>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

namespace quenda::shell {

class SettingsWindowController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        QQmlComponent* windowComponent READ windowComponent WRITE setWindowComponent NOTIFY windowComponentChanged)
    Q_PROPERTY(QUrl windowSource READ windowSource WRITE setWindowSource NOTIFY windowSourceChanged)
    Q_PROPERTY(QWindow* window READ window NOTIFY windowChanged)

public:
    static inline const QString identifier = QStringLiteral("preferences");
    static inline const QString title = QStringLiteral("Settings");

    explicit SettingsWindowController(QObject* parent = nullptr);
    ~SettingsWindowController() override;

    QQmlComponent* windowComponent() const { return component_; }
    void setWindowComponent(QQmlComponent* component);
    QUrl windowSource() const { return source_; }
    void setWindowSource(const QUrl& source);
    QWindow* window() const { return window_; }

    Q_INVOKABLE void open();

signals:
    void windowComponentChanged();
    void windowSourceChanged();
    void windowChanged();

private:
    QPointer<QQmlComponent> component_;
    QUrl source_;
    QPointer<QWindow> window_;
};

} // namespace quenda::shell
