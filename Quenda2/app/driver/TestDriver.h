#pragma once

// The test driver: lets a test that started this process drive its windows as a person would, so
// that the whole application can be run against the simulators and checked from outside. Only
// the tests' build of the application, quenda-driven, carries it (QUENDA_TEST_DRIVER).
//
//   quenda-driven --test-driver <absolute socket path>
//
// The process connects to the Unix-domain socket the test listens on, in a folder only its user
// may enter (0700, owned by us), and speaks with it only when the listener is the same user. On
// the connection, newline-ended JSON both ways:
//
//   → {"id": 1, "op": "wait", "object": "signUpView/emailField", "timeout": 10000}
//   ← {"id": 1, "ok": true}                      (or "ok": false with an "error" sentence)
//
// An object is named by a path of objectNames, each segment searched inside the first visible
// match of the one before it (items through the scene, other objects through their owners); a
// segment "[property=value]" names an object by a property's text instead ("[text=Open]").
// Ops: "wait" (until the object exists and is visible; with "property" and "equals", until that
// property equals the value; a property may name one of an object a property holds, as
// "viewModel.trackCount"; with "absent": true, until no visible object has that path), "click"
// (a press and release at its centre, once its window is on the screen and the item is shown,
// enabled, inside the views that clip it and at the same place at two animation ticks in a row,
// else it fails after "timeout" milliseconds, 10000 unless told; "doubleClick" twice; "button": "right" for the right
// button; "modifiers": ["Ctrl", "Shift"], also "Alt" and "Meta", for the keys held through it),
// "drag" (a press at its centre, the pointer moved by "dx" and "dy" a few points at a time, the
// release there), "drop" (the files at the paths "files" dragged in from the desktop and dropped
// on its centre; "accepted" tells whether a drop area took them), "type" (focus it and type
// "text" key by key), "key" (focus it and press "key": "Return", "Tab", "Escape",
// "Backspace", "Delete", "Space", "Up", "Down", "Left", "Right" or one letter or digit, with
// "modifiers" held, through the desktop's way in, so that the window's shortcuts see it first;
// with "times", that many presses one after another before anything else runs, as a person's
// double press that no timer can come between; with "read": {"object", "property"}, that
// property's value as "value", read once the work the presses queued for the loop's next turn
// has run and before anything it started to wait for can run out (for what a key shows only
// for a while); "type" and "key" on a window type where its
// focus already is), "read" (its
// "property", default "text"), "scrollTo" (moves its scrolling view, as the scroll bar would,
// until it is in the window), "close" (its window, as the title bar closes it), "move" (its
// window's top-left corner to "x", "y", as a drag of the title bar moves it; the window's "x"
// and "y" follow once the desktop has moved it), "trigger" (an Action's trigger()), "grab" (the
// window into the PNG at "path"), "loadedModules" (the files of Qt's QML modules loaded so far,
// as "value"). A request with a value of the wrong type is answered "ok": false. The process
// tells the test, unasked:
// {"event": "firstFrame"} when its first window has shown its first frame.

#include <QString>

#include <memory>

class QQmlApplicationEngine;

namespace quenda::app {

class TestDriver {
public:
    // The socket path of "--test-driver <path>" among the arguments, or an empty string.
    static QString socketArgument(const QStringList& arguments);

    // Connects to the test; returns null (after a line on standard error) when the path is not
    // absolute or not in a private folder of ours, nothing listens there, or the listener is another user.
    static std::unique_ptr<TestDriver> connect(const QString& socketPath);

    ~TestDriver();
    TestDriver(const TestDriver&) = delete;
    TestDriver& operator=(const TestDriver&) = delete;

    // Drives the windows of this engine (its root objects), from now on.
    void attach(QQmlApplicationEngine& engine);

    class Connection;

private:
    explicit TestDriver(std::unique_ptr<Connection> connection);
    std::unique_ptr<Connection> connection_;
};

} // namespace quenda::app
