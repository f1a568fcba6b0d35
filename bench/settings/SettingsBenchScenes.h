#pragma once

// The scenes the settings window's benchmarks open: the Import & Organize pane with 200
// categories, and its floor, a plain list of 200 text rows of the table rows' height in a window
// of the same size (the first frame's goal: the pane's median within 2x the list's).
namespace settingsbench {

inline constexpr const char* importsWindow200Qml = R"(
import QtQuick
import Quenda.Settings

SettingsWindowContent {
    width: 880
    height: 620
    SettingsWindowPreview { id: preview; state: "imports"; categoryCount: 200 }
    model: preview.model
}
)";

inline constexpr const char* plainRows200Qml = R"(
import QtQuick

ListView {
    width: 880
    height: 620
    model: 200
    delegate: Text {
        required property int index
        height: 36
        text: "Category " + index
    }
}
)";

} // namespace settingsbench
