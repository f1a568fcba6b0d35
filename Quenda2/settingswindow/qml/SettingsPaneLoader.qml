import QtQuick

// A pane made by its file's address while it is wanted, with the properties it starts from: a
// window that never shows the pane never loads its type, nor the types the pane itself uses.
Loader {
    id: loader
    // The pane's file, beside this one.
    property string file
    // A function giving the properties the pane starts from, called when it is made (so that it
    // reads them as they are then); the pane keeps its own bindings from then on.
    property var paneProperties: function() { return {} }
    property bool wanted: false

    function refresh() {
        const address = Qt.resolvedUrl(file).toString()
        if (!wanted)
            source = ""
        else if (source.toString() !== address)
            setSource(address, paneProperties())
    }
    onWantedChanged: refresh()
    Component.onCompleted: refresh()
}
