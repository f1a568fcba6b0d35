#pragma once

// The Shortcuts pane: the global print shortcuts and the timeline editor's keys. Activating a
// key cap records the next key press in this window as its entry's shortcut; while a print
// shortcut is recorded the global hot keys are kept from printing. Both tables live in the user
// defaults; the main window registers the print shortcuts and tells why one was refused, the
// editor screen reads the editor's overrides. Main thread.

#include <Quenda2/platform/hotkeys/PrintShortcutBindings.h>

#include <vEditorEngine/document/KeyBindings.h>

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
    // Per editor category: header and rows (action, title, keyText, recording, showsReset).
    Q_PROPERTY(QVariantList editorSections READ editorSections NOTIFY changed)
    // "Reset all shortcuts" shows only while the editor has overrides.
    Q_PROPERTY(bool showsResetAllEditorShortcuts READ showsResetAllEditorShortcuts NOTIFY changed)
    // The line under the global shortcuts.
    Q_PROPERTY(QString globalFootnote READ globalFootnote CONSTANT)

public:
    ShortcutsSettingsPaneModel(sk::UserDefaults& defaults, PrintShortcutRefusals& refusals,
                               std::function<void(bool)> suspendDispatch, QObject* parent = nullptr);
    ~ShortcutsSettingsPaneModel() override;

    QVariantList globalRows() const;
    // The desktop asks no permission for a key grab, unlike the Mac's Accessibility access.
    static QString globalFootnote()
    {
        return QStringLiteral("These work while Pro Tools is in front. They don't need any extra permission.");
    }
    bool showsRestoreDefaults() const;
    QVariantList editorSections() const;
    bool showsResetAllEditorShortcuts() const;
    std::optional<PrintShortcutAction> recordingGlobal() const { return recordingGlobal_; }
    std::optional<ve::TimelineShortcut> recordingEditor() const { return recording_; }
    const QString& captureMessage() const { return captureMessage_; }

    // Starts recording the action, or stops when it is the one being recorded.
    Q_INVOKABLE void toggleGlobalRecording(const QString& action);
    Q_INVOKABLE void stopRecording();
    Q_INVOKABLE void resetGlobalShortcut(const QString& action);
    Q_INVOKABLE void restoreGlobalDefaults();
    Q_INVOKABLE void toggleEditorRecording(const QString& action);
    Q_INVOKABLE void resetEditorShortcut(const QString& action);
    Q_INVOKABLE void resetAllEditorShortcuts();

    // A key press of the window being recorded in; false lets it through.
    bool handleGlobalKey(QWindow* window, const KeyPress& press);
    bool handleEditorKey(QWindow* window, const ve::KeyDownEvent& event);

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PrintShortcutBindings bindings() const;
    void store(const PrintShortcutBindings& bindings);
    void commitGlobalCombination(const KeyCombination& combination, PrintShortcutAction action);
    void startFiltering();
    std::string editorJson() const;
    void storeEditorJson(const std::string& json);

    sk::UserDefaults& defaults_;
    PrintShortcutRefusals& refusals_;
    std::function<void(bool)> suspendDispatch_;
    std::optional<PrintShortcutAction> recordingGlobal_;
    std::optional<ve::TimelineShortcut> recording_;
    QPointer<QWindow> recordingWindow_;
    bool filtering_ = false;
    QString captureMessage_;
};

} // namespace quenda::settingswindow
