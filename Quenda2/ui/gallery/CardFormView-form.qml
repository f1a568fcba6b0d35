import QtQuick
import QtQuick.Layouts
import Quenda.UI

// A form card with a heading, two stretched fields and a centred line under them.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 420
    implicitHeight: 260

    CardFormView {
        x: 30; y: 30; width: 360
        cornerRadius: 20
        spacing: 14
        padding: 20

        Text { text: "Sign In"; font: Theme.headlineFont; color: Theme.textPrimary }
        Rectangle { Layout.fillWidth: true; implicitHeight: 32; radius: 8; color: Theme.quaternaryFill }
        Rectangle { Layout.fillWidth: true; implicitHeight: 32; radius: 8; color: Theme.quaternaryFill }
        Text { text: "Don't have an account? Sign up"; font: Theme.footnoteFont; color: Theme.textSecondary }
    }
}
