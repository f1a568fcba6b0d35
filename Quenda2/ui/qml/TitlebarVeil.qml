import QtQuick
import Quenda.UI

// Put inside a modal popup's hierarchy (the notification popup puts it behind its dimming
// backdrop): while it exists, a band lies over the window's toolbar band, the top `toolbarHeight`
// of the window's content, that continues the popup backdrop's radial gradient of `colors` and
// takes every click and hover there. It fades in and out over 0.2 s (at once with reduce motion).
// `colors` and `reduceMotion` are read once, when the veil is created.
//     TitlebarVeil { colors: [centreColour, rimColour]; toolbarHeight: window.toolbarHeight }
TitlebarVeilProbeView {
    reduceMotion: UiEnvironment.reduceMotion
}
