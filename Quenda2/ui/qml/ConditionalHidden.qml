import QtQuick
import Quenda.UI

// Hides or removes its content by two flags. Hidden: the content is built and keeps its space in
// the layout, but is not drawn and takes no clicks (they reach what lies beneath). Removed: the
// content is not built and the item takes no space, so the neighbours close the gap.
//     ConditionalHidden { isHidden: !showDetails; remove: true; sourceComponent: DetailsRow {} }
Loader {
    id: root

    property bool isHidden: false
    property bool remove: false
    readonly property int presentation: ConditionalModifiers.hiddenPresentation(isHidden, remove)

    active: presentation !== ConditionalModifiers.Removed
    // Positioners and layouts skip an invisible item: the removed form gives up its space and
    // spacing, the hidden form keeps both (only its content goes invisible).
    visible: presentation !== ConditionalModifiers.Removed

    Binding {
        target: root.item
        when: root.item !== null
        property: "visible"
        value: root.presentation === ConditionalModifiers.Shown
    }
}
