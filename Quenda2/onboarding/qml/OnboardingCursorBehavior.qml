import QtQuick

// Plays a change of the demo pointer's state as its model says: {kind, duration, damping}, where
// kind is none, easeInOut, easeOut or spring (a spring's duration is its response).
NumberAnimation {
    property var spec: ({ kind: "none", duration: 0, damping: 1 })
    duration: spec.kind === "none" ? 0 : Math.max(0, spec.duration * 1000)
    easing.type: spec.kind === "easeOut" ? Easing.OutCubic
               : spec.kind === "spring" ? (spec.damping < 1 ? Easing.OutBack : Easing.OutCubic)
               : Easing.InOutCubic
    easing.overshoot: spec.kind === "spring" ? Math.max(0, (1 - spec.damping) * 3) : 1.70158
}
