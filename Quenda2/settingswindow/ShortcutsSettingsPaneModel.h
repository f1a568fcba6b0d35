#pragma once

// The Shortcuts pane's global print shortcuts: one key cap per print action; activating it
// records the next key press in this window as the action's combination, while the global hot
// keys are kept from printing. The bindings live in the user defaults; the main window registers
// them and tells why one was refused. Main thread.

#include <Quenda2/platform/hotkeys/PrintShortcutBindings.h>

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <optional>

namespace sk {
class UserDefaults;
}

namespace quenda {
class PrintShortcutRefusals;
}

namespace quenda::settingswindow {

// A key press in this system's key space: a macOS virtual key code and Carbon modifier bits as
// KeyCombination keeps them (Ctrl as Command, Alt as Option, Meta as Control).
struct KeyPress {
    std::int64_t keyCode = 0;
    std::int64_t modifiers = 0;
};

class ShortcutsSettingsPaneModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")
    // Per action: action, title, explanation, keyText, recording, message, messageIsCapture,
    // showsReset, accessibleName.
    Q_PROPERTY(QVariantList globalRows READ globalRows NOTIFY changed)
    Q_PROPERTY(bool showsRestoreDefaults READ showsRestoreDefaults NOTIFY changed)

public:
    ShortcutsSettingsPaneModel(sk::UserDefaults& defaults, PrintShortcutRefusals& refusals,
                               std::function<void(bool)> suspendDispatch, QObject* parent = nullptr);
    ~ShortcutsSettingsPaneModel() override;

    QVariantList globalRows() const;
    bool showsRestoreDefaults() const;
    std::optional<PrintShortcutAction> recordingGlobal() const { return recordingGlobal_; }
    const QString& captureMessage() const { return captureMessage_; }

    // Starts recording the action, or stops when it is the one being recorded.
    Q_INVOKABLE void toggleGlobalRecording(const QString& action);
    Q_INVOKABLE void stopRecording();
    Q_INVOKABLE void resetGlobalShortcut(const QString& action);
    Q_INVOKABLE void restoreGlobalDefaults();

    // A key press of the window being recorded in; false lets it through.
    bool handleGlobalKey(QWindow* window, const KeyPress& press);

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PrintShortcutBindings bindings() const;
    void store(const PrintShortcutBindings& bindings);
    void commitGlobalCombination(const KeyCombination& combination, PrintShortcutAction action);

    sk::UserDefaults& defaults_;
    PrintShortcutRefusals& refusals_;
    std::function<void(bool)> suspendDispatch_;
    std::optional<PrintShortcutAction> recordingGlobal_;
    QPointer<QWindow> recordingWindow_;
    bool filtering_ = false;
    QString captureMessage_;
};

} // namespace quenda::settingswindow
