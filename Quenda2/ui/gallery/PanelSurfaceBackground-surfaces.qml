import QtQuick
import Quenda.UI

// The two panel surfaces side by side, dark then light: screen and settings.
Grid {
    columns: 2
    Repeater {
        model: [
            { surface: PanelSurfaceBackgroundModel.Screen, scheme: PanelSurfaceBackgroundModel.Dark, name: "Screen, dark" },
            { surface: PanelSurfaceBackgroundModel.Settings, scheme: PanelSurfaceBackgroundModel.Dark, name: "Settings, dark" },
            { surface: PanelSurfaceBackgroundModel.Screen, scheme: PanelSurfaceBackgroundModel.Light, name: "Screen, light" },
            { surface: PanelSurfaceBackgroundModel.Settings, scheme: PanelSurfaceBackgroundModel.Light, name: "Settings, light" }
        ]
        delegate: PanelSurfaceBackground {
            id: surfaceTile
            required property var modelData
            width: 180
            height: 90
            surface: modelData.surface
            colorScheme: modelData.scheme
            Text {
                x: 12
                y: 12
                text: surfaceTile.modelData.name
                textFormat: Text.PlainText
                font: Theme.bodyFont
                color: surfaceTile.modelData.scheme === PanelSurfaceBackgroundModel.Dark ? Theme.textPrimary : Theme.windowBackground
            }
        }
    }
}
