import QtQuick

// A row's fade as its track comes: from transparent to opaque over 0.22 s, eased out; at once with
// reduced motion. The row binds its opacity to `face.opacity`. The fade writes only to that item,
// which has no properties of its own, so a row rebuilt while it runs is left alone.
QtObject {
    id: fade
    property bool reduceMotion: false
    property string animationName

    readonly property Item face: Item {}
    readonly property NumberAnimation animation: NumberAnimation {
        objectName: fade.animationName
        target: fade.face
        property: "opacity"
        from: 0
        to: 1
        duration: 220
        easing.type: Easing.OutCubic
    }

    function start() {
        if (reduceMotion)
            return
        face.opacity = 0
        animation.start()
    }
}
