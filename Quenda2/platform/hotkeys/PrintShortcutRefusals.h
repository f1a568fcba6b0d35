#pragma once

#include <Quenda2/platform/hotkeys/GlobalHotKeys.h>

#include <QObject>
#include <QString>
#include <QVariantMap>

namespace quenda {

// Why the system did not take each refused print shortcut, for the shortcuts pane. Main thread.
class PrintShortcutRefusals : public QObject {
    Q_OBJECT
    // Refusal texts keyed by the actions' raw values ("soloSelection", ...); refused actions only.
    Q_PROPERTY(QVariantMap reasons READ reasonsMap NOTIFY reasonsChanged)

public:
    explicit PrintShortcutRefusals(QObject* parent = nullptr);

    static PrintShortcutRefusals& shared();

    const GlobalHotKeys::Refusals& reasons() const { return reasons_; }
    QVariantMap reasonsMap() const;
    // Replaces the reasons; equal reasons publish nothing.
    void setReasons(GlobalHotKeys::Refusals reasons);
    // The action's refusal text (its raw value); empty when it was not refused.
    Q_INVOKABLE QString reason(const QString& action) const;

signals:
    void reasonsChanged();

private:
    GlobalHotKeys::Refusals reasons_;
};

} // namespace quenda
