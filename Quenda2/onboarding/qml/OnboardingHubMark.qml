import QtQuick
import Quenda.UI

// The application's mark as the hub shows it: the accent tile with the waveform, `size` points.
Rectangle {
    property real size: 60
    width: size
    height: size
    radius: size * 0.23
    gradient: Gradient {
        GradientStop { position: 0; color: Qt.rgba(1, 0.52, 0.34, 1) }
        GradientStop { position: 1; color: Qt.rgba(0.86, 0.32, 0.16, 1) }
    }
    Accessible.ignored: true
    Text {
        anchors.centerIn: parent
        text: Theme.symbol("waveform")
        textFormat: Text.PlainText
        font.family: Theme.iconFontFamily
        font.pixelSize: parent.size * 0.52
        color: "white"
    }
}
