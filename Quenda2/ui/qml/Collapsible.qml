import QtQuick
import Quenda.UI

// A section that opens to its content's natural height and closes to no height, clipping what
// does not fit; its top edge stays put, so a closing section loses its lower part first. It draws
// and animates nothing itself: the screen toggles `expanded` and, for a smooth change, puts its
// own animation on the height:
//     Collapsible { expanded: open; content: TrackList { ... }
//                   Behavior on implicitHeight { SpringAnimation { ... } } }
Item {
    id: root

    property bool expanded: true
    property Item content: null
    readonly property CollapsibleModel viewModel: collapsibleModel

    CollapsibleModel {
        id: collapsibleModel
        expanded: root.expanded
        // The content is laid out at its ideal height, whatever the frame below allows; it keeps
        // being measured while the section is closed.
        measuredHeight: root.content ? root.content.implicitHeight : 0
    }

    implicitWidth: content ? content.implicitWidth : 0
    implicitHeight: collapsibleModel.frameHeight
    clip: true

    onContentChanged: if (content) content.parent = root

    Binding {
        target: root.content
        when: root.content !== null
        property: "width"
        value: root.width
    }
    Binding {
        target: root.content
        when: root.content !== null
        property: "height"
        value: root.content ? root.content.implicitHeight : 0
    }
    Binding {
        target: root.content
        when: root.content !== null
        property: "y"
        value: 0
    }
}
