#pragma once

// The Edit menu's Undo and Redo: their titles and where a choice goes. A text field being edited
// in the focused window takes the command first (its own undo history); otherwise the focused
// timeline's undo state (`TimelineUndoActions`, published by the session edit screen through
// `TimelineUndoRegistry`); otherwise the command goes on unhandled. The model keeps no state of
// its own: every title and every dispatch reads the focused value at that moment. The items are
// never disabled. Main thread only.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QQuickItem;
class QQmlEngine;
class QJSEngine;

namespace quenda::shell {

// The timeline's undo state as the focused edit screen publishes it.
class TimelineUndoActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool canUndo READ canUndo WRITE setCanUndo NOTIFY changed)
    Q_PROPERTY(bool canRedo READ canRedo WRITE setCanRedo NOTIFY changed)
    // Absent (undefined) unless set.
    Q_PROPERTY(QVariant undoActionName READ qmlUndoActionName WRITE setQmlUndoActionName NOTIFY changed)
    Q_PROPERTY(QVariant redoActionName READ qmlRedoActionName WRITE setQmlRedoActionName NOTIFY changed)

public:
    explicit TimelineUndoActions(QObject* parent = nullptr);

    bool canUndo() const { return canUndo_; }
    void setCanUndo(bool value);
    bool canRedo() const { return canRedo_; }
    void setCanRedo(bool value);
    const std::optional<QString>& undoActionName() const { return undoActionName_; }
    void setUndoActionName(std::optional<QString> name);
    const std::optional<QString>& redoActionName() const { return redoActionName_; }
    void setRedoActionName(std::optional<QString> name);
    QVariant qmlUndoActionName() const;
    void setQmlUndoActionName(const QVariant& name);
    QVariant qmlRedoActionName() const;
    void setQmlRedoActionName(const QVariant& name);

    // The screen's own steps (C++ hosts), then the signal for screens written in QML.
    void setActions(std::function<void()> undo, std::function<void()> redo);
    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();

signals:
    void changed();
    void undoRequested();
    void redoRequested();

private:
    bool canUndo_ = false;
    bool canRedo_ = false;
    std::optional<QString> undoActionName_;
    std::optional<QString> redoActionName_;
    std::function<void()> undo_;
    std::function<void()> redo_;
};

// The focused-value slot: the edit screen writes its actions while it has the focus and clears
// them when it loses it (or goes away: the slot holds it weakly).
class TimelineUndoRegistry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(quenda::shell::TimelineUndoActions* timelineUndo READ timelineUndo WRITE setTimelineUndo NOTIFY
                   timelineUndoChanged)

public:
    explicit TimelineUndoRegistry(QObject* parent = nullptr);
    static TimelineUndoRegistry* shared();
    static TimelineUndoRegistry* create(QQmlEngine*, QJSEngine*);

    TimelineUndoActions* timelineUndo() const { return timelineUndo_; }
    void setTimelineUndo(TimelineUndoActions* actions);

signals:
    void timelineUndoChanged();

private:
    QPointer<TimelineUndoActions> timelineUndo_;
};

// Puts `actions` in the shared slot while `active` and takes them out again when it ends or the
// publication goes: how a screen written in QML publishes its timeline's undo state.
class TimelineUndoPublication : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quenda::shell::TimelineUndoActions* actions READ actions WRITE setActions NOTIFY changed)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY changed)

public:
    explicit TimelineUndoPublication(QObject* parent = nullptr);
    ~TimelineUndoPublication() override;

    TimelineUndoActions* actions() const { return actions_; }
    void setActions(TimelineUndoActions* actions);
    bool active() const { return active_; }
    void setActive(bool active);

signals:
    void changed();

private:
    void update();

    QPointer<TimelineUndoActions> actions_;
    QPointer<TimelineUndoActions> published_;
    bool active_ = false;
};

class EditCommandsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString undoTitle READ undoTitle NOTIFY titlesChanged)
    Q_PROPERTY(QString redoTitle READ redoTitle NOTIFY titlesChanged)

public:
    // Where the command went.
    enum class Route { textEditing, timeline, unhandled };

    // The registry is the shared one unless a test gives its own; the text item under edit is the
    // focused window's active focus item unless a test gives a function.
    explicit EditCommandsModel(QObject* parent = nullptr);
    EditCommandsModel(TimelineUndoRegistry* registry, std::function<QQuickItem*()> focusedTextItem,
                      QObject* parent = nullptr);

    static QString titleFor(const QString& verb, const std::optional<QString>& actionName);
    QString undoTitle() const;
    QString redoTitle() const;

    Q_INVOKABLE void undo() { dispatchUndo(); }
    Q_INVOKABLE void redo() { dispatchRedo(); }
    Route dispatchUndo();
    Route dispatchRedo();

    // The focused window's single-line or multi-line text item that has the active focus, if any.
    static QQuickItem* focusedWindowTextItem();

signals:
    void titlesChanged();
    // Nothing took the command ("undo:" or "redo:").
    void unhandled(const QString& action);

private:
    Route dispatch(bool isUndo);
    void follow(TimelineUndoActions* actions);

    QPointer<TimelineUndoRegistry> registry_;
    std::function<QQuickItem*()> focusedTextItem_;
    QMetaObject::Connection followed_;
};

} // namespace quenda::shell
