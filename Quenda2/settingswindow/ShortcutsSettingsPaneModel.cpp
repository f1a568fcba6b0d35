/*
 * Turns the stored shortcut tables into rows for the pane and records new shortcuts from key
 * presses. A toggle method sets the action being recorded and calls startFiltering; eventFilter
 * then passes each usable press to handleGlobalKey or handleEditorKey, which stores the result and
 * ends through stopRecording. At most one recording runs at a time, because both toggles stop the
 * current one before starting another. The tables are not cached: rows are rebuilt from the user
 * defaults on each read, and the one signal changed tells the pane to read them again.
 */
#include <Quenda2/settingswindow/ShortcutsSettingsPaneModel.h>

#include <Quenda2/settingswindow/SettingsText.h>
#include <Quenda2/platform/hotkeys/PrintShortcutRefusals.h>
#include <Quenda2/editsession/EditorPreferences.h>

#include <vEditorEngine/document/KeyBindings.h>

#include <SystemKit/coding/EnumCoding.h>
#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/events/KeyEvent.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QVariantMap>

#include <array>

namespace quenda::settingswindow {

namespace {

// The editor's own reader and writer of the stored overrides, so that the pane shows what the
// editor does.
namespace EditorKeyBindings = editsession::EditorKeyBindings;
constexpr std::string_view editorKeyBindingsKey = editsession::EditorPreferences::editorKeyBindingsKey;

// Sets the order of the rows in globalRows. It is also the list actionNamed searches, so an action
// left out here has no row and can't be recorded or reset by name.
constexpr std::array<PrintShortcutAction, 4> actions{PrintShortcutAction::soloSelection,
                                                     PrintShortcutAction::muteSelection,
                                                     PrintShortcutAction::soloIndividualTracks,
                                                     PrintShortcutAction::fullMix};

// macOS virtual key codes, matched without regard to modifiers. Either delete key clears a print
// shortcut being recorded, and Escape abandons a recording of either kind, so none of these can be
// recorded as a print shortcut, even with Ctrl held.
constexpr std::int64_t deleteKey = 51;
constexpr std::int64_t forwardDeleteKey = 117;
constexpr std::int64_t escapeKey = 53;

std::string_view explanation(PrintShortcutAction action)
{
    switch (action) {
    case PrintShortcutAction::soloSelection:
        return "Creates a print from the tracks selected in Pro Tools, soloed.";
    case PrintShortcutAction::muteSelection:
        return "The same, isolated by muting everything else instead of soloing.";
    case PrintShortcutAction::soloIndividualTracks:
        return "One file per selected track, soloed.";
    case PrintShortcutAction::fullMix:
        return "Creates a full-mix print: nothing soloed or muted, over the selected range if there is one.";
    }
    // Reached only by a value outside the enumerators, which gets an empty explanation.
    return {};
}

// An unknown name gives nullopt, on which the callers return without changing anything.
std::optional<ve::TimelineShortcut> editorActionNamed(const QString& raw)
{
    return ve::TimelineShortcuts::fromRawValue(raw.toStdString());
}

// A press of Shift, Ctrl, Alt or Meta alone names no key: the recording waits for the key itself.
bool namesAKey(const ve::KeyDownEvent& event)
{
    // Either sign is enough: a special key counts by its code even when it carries no characters,
    // any other key by its characters.
    return ve::KeyShortcut::specialKey(event.keyCode).has_value() || !event.charactersIgnoringModifiers.empty();
}

// Compares the name with the raw value of each listed action, the same text globalRows puts under
// "action", so a row's name always finds its way back.
std::optional<PrintShortcutAction> actionNamed(const QString& raw)
{
    for (PrintShortcutAction action : actions) {
        if (settingsText(sk::coding::rawValue(action)) == raw) {
            return action;
        }
    }
    return std::nullopt;
}

// Nullopt means that the action has no shortcut in these bindings, which the rows show as "None".
std::optional<KeyCombination> combinationOf(const PrintShortcutBindings& bindings, PrintShortcutAction action)
{
    const auto found = bindings.combinations.find(action);
    return found == bindings.combinations.end() ? std::nullopt : std::optional(found->second);
}

// Qt's key press in this system's key space, as the editor's key bindings read it.
std::optional<KeyPress> keyPressOf(const QKeyEvent& event)
{
    const std::optional<ve::KeyDownEvent> down = ve::keyDownEvent(event);
    // Key code 0 alone proves nothing, since it is the A key on a Mac; only together with empty
    // characters does it mean that no key was named.
    if (!down || (down->keyCode == 0 && down->charactersIgnoringModifiers.empty())) {
        return std::nullopt;
    }
    // KeyCombination has the last word on what can be a print shortcut. A press it turns down
    // gives nullopt, and eventFilter then keeps the recording open for another try.
    const std::optional<KeyCombination> combination =
        KeyCombination::fromEvent(sk::KeyEvent{sk::EventType::keyDown, down->keyCode, down->modifierFlags});
    if (!combination) {
        return std::nullopt;
    }
    return KeyPress{combination->keyCode, combination->normalizedModifiers};
}

} // namespace

ShortcutsSettingsPaneModel::ShortcutsSettingsPaneModel(sk::UserDefaults& defaults, PrintShortcutRefusals& refusals,
                                                       std::function<void(bool)> suspendDispatch, QObject* parent)
    : QObject(parent)
    , defaults_(defaults)
    , refusals_(refusals)
    , suspendDispatch_(std::move(suspendDispatch))
{
    // Writes to either table made elsewhere refresh the pane; other keys in the user defaults are
    // ignored. Passing this as the context ends the connection together with the model.
    connect(&defaults, &sk::UserDefaults::changed, this, [this](const QString& key) {
        if (key == settingsText(PrintShortcutBindings::defaultsKey) ||
            key == settingsText(editorKeyBindingsKey)) {
            emit changed();
        }
    });
    connect(&refusals, &PrintShortcutRefusals::reasonsChanged, this, &ShortcutsSettingsPaneModel::changed);
}

// Leaving the pane lets the registered shortcuts print again.
ShortcutsSettingsPaneModel::~ShortcutsSettingsPaneModel()
{
    // Runs while the members are still alive: it takes the filter off the application and may emit
    // changed once more.
    stopRecording();
}

PrintShortcutBindings ShortcutsSettingsPaneModel::bindings() const
{
    return PrintShortcutBindings::read(defaults_);
}

// Writes the whole set, so callers start from a fresh bindings() and change one entry in it;
// otherwise they would drop the other actions' shortcuts.
void ShortcutsSettingsPaneModel::store(const PrintShortcutBindings& bindings)
{
    bindings.write(defaults_);
    emit changed();
}

QVariantList ShortcutsSettingsPaneModel::globalRows() const
{
    const PrintShortcutBindings current = bindings();
    const PrintShortcutBindings defaults = PrintShortcutBindings::defaults();
    QVariantList rows;
    for (PrintShortcutAction action : actions) {
        const std::optional<KeyCombination> combination = combinationOf(current, action);
        // An empty optional equals no action, so this is false for every row while nothing is
        // recorded.
        const bool recording = recordingGlobal_ == action;
        QString message;
        // While a row is being recorded, its message is the refusal of the last press, or empty
        // before there is one. The reason why the stored shortcut could not be registered returns
        // once the recording stops.
        if (recording) {
            message = captureMessage_;
        } else if (const auto reason = refusals_.reasons().find(action); reason != refusals_.reasons().end()) {
            message = QString::fromStdString(reason->second);
        }
        const QString title = settingsText(quenda::title(action));
        const QString keys = combination ? QString::fromStdString(combination->fullText()) : QStringLiteral("None");
        // The reset button compares optionals, so a cleared shortcut counts as changed: with a
        // default combination and nothing stored, keyText is "None" and showsReset is true. With
        // neither a default nor a stored combination, showsReset is false.
        rows << QVariantMap{
            {QStringLiteral("action"), settingsText(sk::coding::rawValue(action))},
            {QStringLiteral("title"), title},
            {QStringLiteral("explanation"), settingsText(explanation(action))},
            {QStringLiteral("keyText"), recording ? QStringLiteral("Press keys…") : keys},
            {QStringLiteral("recording"), recording},
            {QStringLiteral("message"), message},
            {QStringLiteral("messageIsCapture"), recording},
            {QStringLiteral("showsReset"), combination != combinationOf(defaults, action)},
            {QStringLiteral("accessibleName"),
             combination ? title + QStringLiteral(", ") + keys + QStringLiteral(". Activate to change it.")
                         : title + QStringLiteral(", no shortcut. Activate to record one.")},
        };
    }
    return rows;
}

bool ShortcutsSettingsPaneModel::showsRestoreDefaults() const
{
    return bindings() != PrintShortcutBindings::defaults();
}

// A key that was never stored reads as an empty string, the same text resetAllEditorShortcuts
// writes.
std::string ShortcutsSettingsPaneModel::editorJson() const
{
    return defaults_.string(editorKeyBindingsKey).value_or(std::string());
}

void ShortcutsSettingsPaneModel::storeEditorJson(const std::string& json)
{
    defaults_.setString(std::string(editorKeyBindingsKey), json);
    emit changed();
}

QVariantList ShortcutsSettingsPaneModel::editorSections() const
{
    const std::string json = editorJson();
    const EditorKeyBindings::Overrides overrides = EditorKeyBindings::load(json);
    // Two views of the same JSON: the bindings with the overrides applied supply the key texts,
    // while the overrides alone decide which rows offer a reset.
    const ve::TimelineKeyBindings bindings = EditorKeyBindings::applyToEngine(json);
    const std::vector<ve::TimelineKeyBindings::DocumentedShortcut> documented = bindings.documented();
    // The key cap names every key that does the action on this keyboard: the Mac's delete key is
    // the PC's Backspace, and the PC's Delete key beside it does the same while it is free.
    const auto keysText = [&bindings](const ve::TimelineKeyBindings::DocumentedShortcut& entry) {
        // Joins the keys with " or ": an entry shown as X that a second key Y also reaches reads
        // "X or Y".
        std::string text = entry.displayString;
        for (const ve::KeyShortcut& other : bindings.otherKeysReaching(entry.action)) {
            text += " or " + other.displayString();
        }
        return QString::fromStdString(text);
    };
    QVariantList sections;
    // Sections follow the order of allCategories and rows the order of documented. A category
    // without entries still gets a section, with an empty row list.
    for (ve::TimelineShortcutCategory category : ve::TimelineShortcuts::allCategories) {
        QVariantList rows;
        for (const ve::TimelineKeyBindings::DocumentedShortcut& entry : documented) {
            if (entry.category != category) {
                continue;
            }
            const bool recording = recording_ == entry.action;
            // Unlike the print rows, showsReset asks whether an override exists, not whether it
            // differs from the default, so recording the default key again still shows the button.
            rows << QVariantMap{
                {QStringLiteral("action"), settingsText(ve::TimelineShortcuts::rawValue(entry.action))},
                {QStringLiteral("title"), QString::fromStdString(entry.title)},
                {QStringLiteral("keyText"),
                 recording ? QStringLiteral("Press keys…") : keysText(entry)},
                {QStringLiteral("recording"), recording},
                {QStringLiteral("showsReset"), overrides.contains(entry.action)},
            };
        }
        sections << QVariantMap{
            {QStringLiteral("category"), settingsText(ve::TimelineShortcuts::rawValue(category))},
            {QStringLiteral("header"), settingsText(ve::TimelineShortcuts::title(category))},
            {QStringLiteral("rows"), rows},
        };
    }
    return sections;
}

bool ShortcutsSettingsPaneModel::showsResetAllEditorShortcuts() const
{
    return !EditorKeyBindings::load(editorJson()).empty();
}

// Callers set the action being recorded first, because the changed signal at the end makes the
// pane read its rows again, and they must already show "Press keys…".
void ShortcutsSettingsPaneModel::startFiltering()
{
    // Presses count only in the window that had the focus when the recording began. QPointer turns
    // null if that window is destroyed, and then no later press at a window matches it.
    recordingWindow_ = QGuiApplication::focusWindow();
    // This program's own keys, before they reach their window, only while a recording runs.
    if (QCoreApplication::instance() != nullptr) {
        // A filter on the application object sees events before their receivers do. The flag lets
        // stopRecording remove only a filter that was installed.
        QCoreApplication::instance()->installEventFilter(this);
        filtering_ = true;
    }
    emit changed();
}

void ShortcutsSettingsPaneModel::toggleEditorRecording(const QString& raw)
{
    const std::optional<ve::TimelineShortcut> action = editorActionNamed(raw);
    if (!action) {
        return;
    }
    // A second click on the same key cap cancels its recording; a click on another falls through
    // and moves the recording there.
    if (recording_ == action) {
        stopRecording();
        return;
    }
    stopRecording();
    recording_ = action;
    startFiltering();
}

// Returns true when the press was meant for this recording, which then ends in every case: with a
// new shortcut, on Escape, or on a press that forms no shortcut. Print shortcuts differ, since a
// refused press keeps their recording open.
bool ShortcutsSettingsPaneModel::handleEditorKey(QWindow* window, const ve::KeyDownEvent& event)
{
    if (!recording_ || window != recordingWindow_.data()) {
        return false;
    }
    if (event.keyCode != escapeKey) {
        if (const std::optional<ve::KeyShortcut> shortcut = ve::KeyShortcut::fromEvent(event)) {
            // Starts from the overrides as stored now, so the other entries survive; an earlier
            // override of the same action is replaced. This must come before stopRecording, which
            // empties recording_.
            EditorKeyBindings::Overrides overrides = EditorKeyBindings::load(editorJson());
            overrides.insert_or_assign(*recording_, *shortcut);
            storeEditorJson(EditorKeyBindings::jsonString(overrides));
        }
    }
    stopRecording();
    return true;
}

void ShortcutsSettingsPaneModel::resetEditorShortcut(const QString& raw)
{
    const std::optional<ve::TimelineShortcut> action = editorActionNamed(raw);
    if (!action) {
        return;
    }
    // Erasing the override gives the action its default key back; an action without one leaves the
    // set as it was.
    EditorKeyBindings::Overrides overrides = EditorKeyBindings::load(editorJson());
    overrides.erase(*action);
    storeEditorJson(EditorKeyBindings::jsonString(overrides));
}

void ShortcutsSettingsPaneModel::resetAllEditorShortcuts()
{
    storeEditorJson(std::string());
}

void ShortcutsSettingsPaneModel::toggleGlobalRecording(const QString& raw)
{
    const std::optional<PrintShortcutAction> action = actionNamed(raw);
    if (!action) {
        return;
    }
    if (recordingGlobal_ == action) {
        stopRecording();
        return;
    }
    // The order matters when the recording moves from one print action to another: stopping the
    // first calls suspendDispatch_(false), and the call below then suspends again. The other way
    // round, the hot keys would print during the new recording.
    stopRecording();
    recordingGlobal_ = action;
    // The callback is optional, and calling an empty std::function would throw.
    if (suspendDispatch_) {
        suspendDispatch_(true);
    }
    startFiltering();
}

// Can be called at any time: with nothing being recorded it emits no signal. Methods that store a
// shortcut call it last, and both toggles call it first.
void ShortcutsSettingsPaneModel::stopRecording()
{
    if (filtering_ && QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
    filtering_ = false;
    recordingWindow_.clear();
    // Taken before the fields are cleared, since it decides below whether the rows have changed.
    const bool wasRecording = captureMessage_.size() > 0 || recordingGlobal_.has_value() || recording_.has_value();
    captureMessage_.clear();
    recording_.reset();
    // Only a print recording suspends the hot keys, so ending an editor recording leaves the
    // callback alone.
    if (recordingGlobal_) {
        recordingGlobal_.reset();
        if (suspendDispatch_) {
            suspendDispatch_(false);
        }
    }
    if (wasRecording) {
        emit changed();
    }
}

// Returning true swallows the event and false lets it go on to its receiver. Anything but a key
// press passes, and so does every press while nothing is recorded.
bool ShortcutsSettingsPaneModel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || (!recordingGlobal_ && !recording_)) {
        return false;
    }
    // A key event reaches the window first, then the items inside it: take it once, at the window.
    auto* window = qobject_cast<QWindow*>(watched);
    if (window == nullptr) {
        return false;
    }
    if (recording_) {
        const std::optional<ve::KeyDownEvent> down = ve::keyDownEvent(*static_cast<QKeyEvent*>(event));
        // A modifier alone is swallowed in the recorded window and the recording goes on; in other
        // windows it passes. Pressing Shift and then K therefore records on the K press.
        if (!down || !namesAKey(*down)) {
            return window == recordingWindow_.data();
        }
        return handleEditorKey(window, *down);
    }
    const std::optional<KeyPress> press = keyPressOf(*static_cast<QKeyEvent*>(event));
    if (!press) {
        return window == recordingWindow_.data();
    }
    return handleGlobalKey(window, *press);
}

// Tests the action and the window itself, since it is public and can be called without
// eventFilter. A press in another window is let through and the recording stays open.
bool ShortcutsSettingsPaneModel::handleGlobalKey(QWindow* window, const KeyPress& press)
{
    if (!recordingGlobal_ || window != recordingWindow_.data()) {
        return false;
    }
    const PrintShortcutAction action = *recordingGlobal_;
    if (press.keyCode == deleteKey || press.keyCode == forwardDeleteKey) {
        PrintShortcutBindings current = bindings();
        // Nullopt leaves the action without a shortcut, which is a stored choice of its own and
        // not a return to the default.
        current.setCombination(action, std::nullopt);
        store(current);
        stopRecording();
    } else if (press.keyCode == escapeKey) {
        stopRecording();
    } else {
        commitGlobalCombination(KeyCombination{press.keyCode, press.modifiers}, action);
    }
    return true;
}

void ShortcutsSettingsPaneModel::commitGlobalCombination(const KeyCombination& combination, PrintShortcutAction action)
{
    PrintShortcutBindings current = bindings();
    // A refusal leaves the recording running and the hot keys suspended, so the user can read the
    // reason in the row and press other keys at once. Nothing has been stored by then.
    if (const std::optional<std::string> refusal = current.validate(combination, action)) {
        captureMessage_ = QString::fromStdString(*refusal);
        emit changed();
        return;
    }
    current.setCombination(action, combination);
    store(current);
    stopRecording();
}

// Ends any recording first, even that of another action or when the name turns out to be unknown.
void ShortcutsSettingsPaneModel::resetGlobalShortcut(const QString& raw)
{
    stopRecording();
    const std::optional<PrintShortcutAction> action = actionNamed(raw);
    if (!action) {
        return;
    }
    const std::optional<KeyCombination> fallback = combinationOf(PrintShortcutBindings::defaults(), *action);
    // An action without a default keeps the shortcut it has.
    if (!fallback) {
        return;
    }
    PrintShortcutBindings current = bindings();
    if (current.validate(*fallback, *action)) {
        return; // another action holds the default
    }
    current.setCombination(*action, fallback);
    store(current);
}

// Replaces the whole table at once, so no single default can collide with a changed shortcut, as
// it can in resetGlobalShortcut.
void ShortcutsSettingsPaneModel::restoreGlobalDefaults()
{
    stopRecording();
    store(PrintShortcutBindings::defaults());
}

} // namespace quenda::settingswindow
