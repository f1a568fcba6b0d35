/*
 * Routes Undo and Redo to the text item being edited, to the published timeline or to the
 * unhandled signal, and builds the menu titles. A TimelineUndoPublication writes its screen's
 * actions into the registry's single slot, and EditCommandsModel reads that slot for each title
 * and dispatch. Changes travel back as signals: the registry announces a new slot value, the model
 * then follows that object's own changes, and both end in titlesChanged.
 */
#include <Quenda2/shell/EditCommandsModel.h>

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace quenda::shell {

namespace {

// Undefined and null from QML both mean no name. An empty string stays a present name here, though
// titleFor later treats it like an absent one.
std::optional<QString> editCommandsName(const QVariant& value)
{
    if (!value.isValid() || value.isNull()) {
        return std::nullopt;
    }
    return value.toString();
}

// An absent name becomes an invalid QVariant, which QML sees as undefined and editCommandsName
// turns back into an absent name.
QVariant editCommandsQml(const std::optional<QString>& name)
{
    return name ? QVariant(*name) : QVariant();
}

// Compares class names through the meta-object, so Qt Quick's private headers are not needed and
// derived controls such as TextField and TextArea match too.
bool editCommandsIsTextItem(const QQuickItem* item)
{
    return item != nullptr && (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"));
}

} // namespace

TimelineUndoActions::TimelineUndoActions(QObject* parent) : QObject(parent) {}

void TimelineUndoActions::setCanUndo(bool value)
{
    if (value != canUndo_) {
        canUndo_ = value;
        emit changed();
    }
}

void TimelineUndoActions::setCanRedo(bool value)
{
    if (value != canRedo_) {
        canRedo_ = value;
        emit changed();
    }
}

// An absent name and an empty one compare as different, so going from one to the other emits
// changed although the title stays the same.
void TimelineUndoActions::setUndoActionName(std::optional<QString> name)
{
    if (name != undoActionName_) {
        undoActionName_ = std::move(name);
        emit changed();
    }
}

void TimelineUndoActions::setRedoActionName(std::optional<QString> name)
{
    if (name != redoActionName_) {
        redoActionName_ = std::move(name);
        emit changed();
    }
}

QVariant TimelineUndoActions::qmlUndoActionName() const
{
    return editCommandsQml(undoActionName_);
}

void TimelineUndoActions::setQmlUndoActionName(const QVariant& name)
{
    setUndoActionName(editCommandsName(name));
}

QVariant TimelineUndoActions::qmlRedoActionName() const
{
    return editCommandsQml(redoActionName_);
}

void TimelineUndoActions::setQmlRedoActionName(const QVariant& name)
{
    setRedoActionName(editCommandsName(name));
}

void TimelineUndoActions::setActions(std::function<void()> undo, std::function<void()> redo)
{
    undo_ = std::move(undo);
    redo_ = std::move(redo);
}

// The function and the signal both fire when a function is set, so a host that uses both would
// undo twice. canUndo is not checked here; dispatch does that before calling.
void TimelineUndoActions::undo()
{
    if (undo_) {
        undo_();
    }
    emit undoRequested();
}

void TimelineUndoActions::redo()
{
    if (redo_) {
        redo_();
    }
    emit redoRequested();
}

TimelineUndoRegistry::TimelineUndoRegistry(QObject* parent) : QObject(parent) {}

TimelineUndoRegistry* TimelineUndoRegistry::shared()
{
    static auto* registry = new TimelineUndoRegistry(); // lives for the process, like the menu bar
    return registry;
}

// QML gets the same object that C++ uses, so both see one slot. C++ ownership keeps the engine
// from deleting it when the engine goes.
TimelineUndoRegistry* TimelineUndoRegistry::create(QQmlEngine*, QJSEngine*)
{
    TimelineUndoRegistry* registry = shared();
    QQmlEngine::setObjectOwnership(registry, QQmlEngine::CppOwnership);
    return registry;
}

TimelineUndoPublication::TimelineUndoPublication(QObject* parent) : QObject(parent) {}

// With active_ off, update() wants nothing and so withdraws what was published. Otherwise actions
// that outlive the publication would stay in the slot.
TimelineUndoPublication::~TimelineUndoPublication()
{
    active_ = false;
    update();
}

void TimelineUndoPublication::setActions(TimelineUndoActions* actions)
{
    if (actions != actions_) {
        actions_ = actions;
        update();
        emit changed();
    }
}

void TimelineUndoPublication::setActive(bool active)
{
    if (active != active_) {
        active_ = active;
        update();
        emit changed();
    }
}

// Clears the slot only if it still holds what this publication put there. If screen A publishes,
// then screen B does, and A turns inactive afterwards, the slot holds B's actions and A leaves
// them alone. Swapping actions while active passes through null, so the registry signals twice.
void TimelineUndoPublication::update()
{
    TimelineUndoRegistry* registry = TimelineUndoRegistry::shared();
    TimelineUndoActions* wanted = active_ ? actions_.data() : nullptr;
    if (published_ && published_ != wanted && registry->timelineUndo() == published_) {
        registry->setTimelineUndo(nullptr);
    }
    published_ = wanted;
    if (wanted != nullptr) {
        registry->setTimelineUndo(wanted);
    }
}

void TimelineUndoRegistry::setTimelineUndo(TimelineUndoActions* actions)
{
    if (actions == timelineUndo_) {
        return;
    }
    if (timelineUndo_ != nullptr) {
        // Without this, the later destruction of a replaced object would still announce a change
        // of the slot.
        disconnect(timelineUndo_, nullptr, this, nullptr);
    }
    timelineUndo_ = actions;
    if (actions != nullptr) {
        // Qt clears QPointers before it emits destroyed, so listeners already read null from the
        // slot when this signal reaches them.
        connect(actions, &QObject::destroyed, this, &TimelineUndoRegistry::timelineUndoChanged);
    }
    emit timelineUndoChanged();
}

EditCommandsModel::EditCommandsModel(QObject* parent)
    : EditCommandsModel(TimelineUndoRegistry::shared(), &EditCommandsModel::focusedWindowTextItem, parent)
{
}

// The registry may be null: titles are then the bare verbs and dispatch skips the timeline step.
EditCommandsModel::EditCommandsModel(TimelineUndoRegistry* registry, std::function<QQuickItem*()> focusedTextItem,
                                     QObject* parent)
    : QObject(parent)
    , registry_(registry)
    , focusedTextItem_(std::move(focusedTextItem))
{
    if (registry_ != nullptr) {
        connect(registry_, &TimelineUndoRegistry::timelineUndoChanged, this, [this] {
            follow(registry_->timelineUndo());
            emit titlesChanged();
        });
        // The slot may have been filled before this model was made, and no signal will come for
        // that.
        follow(registry_->timelineUndo());
    }
}

void EditCommandsModel::follow(TimelineUndoActions* actions)
{
    // Drops the previous timeline, so its changes no longer refresh the titles. Disconnecting an
    // empty connection, as on the first call, does no harm.
    disconnect(followed_);
    if (actions != nullptr) {
        followed_ = connect(actions, &TimelineUndoActions::changed, this, &EditCommandsModel::titlesChanged);
    }
}

// "Undo" with "Move Clip" gives "Undo Move Clip"; an absent or empty name gives plain "Undo".
QString EditCommandsModel::titleFor(const QString& verb, const std::optional<QString>& actionName)
{
    if (actionName && !actionName->isEmpty()) {
        return verb + QLatin1Char(' ') + *actionName;
    }
    return verb;
}

QString EditCommandsModel::undoTitle() const
{
    const TimelineUndoActions* actions = registry_ != nullptr ? registry_->timelineUndo() : nullptr;
    return titleFor(QStringLiteral("Undo"), actions != nullptr ? actions->undoActionName() : std::nullopt);
}

QString EditCommandsModel::redoTitle() const
{
    const TimelineUndoActions* actions = registry_ != nullptr ? registry_->timelineUndo() : nullptr;
    return titleFor(QStringLiteral("Redo"), actions != nullptr ? actions->redoActionName() : std::nullopt);
}

EditCommandsModel::Route EditCommandsModel::dispatchUndo()
{
    return dispatch(true);
}

EditCommandsModel::Route EditCommandsModel::dispatchRedo()
{
    return dispatch(false);
}

// The order of the steps is the priority, and the returned route tells which one took the command.
EditCommandsModel::Route EditCommandsModel::dispatch(bool isUndo)
{
    // 1. Text editing owns the command while a text item has the focus, whatever its history holds.
    if (QQuickItem* text = focusedTextItem_ ? focusedTextItem_() : nullptr; editCommandsIsTextItem(text)) {
        // The item is driven by property and method name, as its class is private to Qt. With an
        // empty history nothing is invoked, yet the route is still textEditing, so undo in a fresh
        // field cannot reach the timeline.
        if (text->property(isUndo ? "canUndo" : "canRedo").toBool()) {
            QMetaObject::invokeMethod(text, isUndo ? "undo" : "redo");
        }
        return Route::textEditing;
    }
    // 2. The focused timeline, when it can.
    if (TimelineUndoActions* actions = registry_ != nullptr ? registry_->timelineUndo() : nullptr) {
        // A published timeline with nothing to undo or redo does not take the command; it falls
        // through to unhandled.
        if (isUndo ? actions->canUndo() : actions->canRedo()) {
            isUndo ? actions->undo() : actions->redo();
            return Route::timeline;
        }
    }
    // 3. Nobody else takes it.
    emit unhandled(isUndo ? QStringLiteral("undo:") : QStringLiteral("redo:"));
    return Route::unhandled;
}

// Gives null when no window has the focus, when the focused one is not a Qt Quick window, or when
// its active item is not a text item.
QQuickItem* EditCommandsModel::focusedWindowTextItem()
{
    auto* window = qobject_cast<QQuickWindow*>(QGuiApplication::focusWindow());
    QQuickItem* item = window != nullptr ? window->activeFocusItem() : nullptr;
    return editCommandsIsTextItem(item) ? item : nullptr;
}

} // namespace quenda::shell
