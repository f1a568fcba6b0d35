import QtQuick

// What stands under a pane's table, made once the window has shown its first frame or as soon as
// the pane is scrolled to it, whichever comes first: the window opens without waiting for it.
Loader {
    id: later
    // The pane's scrolling view.
    required property Flickable view
    // Until the layout has placed it, it stands at the top, in view of nothing.
    readonly property bool inView: y > 0 && view.contentY + view.height >= y

    active: false
    onInViewChanged: if (inView) active = true
    // Made on the next turn of the event loop rather than inside the swap's own signal, which
    // the render loop emits before it has finished with the frame.
    Connections {
        target: later.Window.window
        enabled: !later.active
        function onFrameSwapped() { Qt.callLater(later.makeNow) }
    }
    function makeNow() { active = true }
}
