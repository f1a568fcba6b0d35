import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Quenda.UI
import Quenda.Settings

// The settings window's content: the sidebar and the chosen section's pane. The Import & Organize
// and Export panes stay once made, shown only while their section is chosen. The root is the bare
// template of a control: it hands its font and palette down without a style of its own.
T.Control {
    id: content
    required property SettingsWindowModel model

    implicitWidth: 880
    implicitHeight: 620
    padding: 0
    font: Theme.bodyFont
    background: Rectangle {
        color: Theme.windowBackground
    }
    // The controls inside take the dark palette, as the main window's do.
    palette.window: Theme.windowBackground
    palette.windowText: Theme.textPrimary
    palette.base: Theme.textFieldBackground
    palette.text: Theme.textPrimary
    palette.button: Theme.controlBackground
    palette.buttonText: Theme.textPrimary
    palette.highlight: Theme.controlAccent
    palette.highlightedText: Theme.textPrimary
    palette.light: Theme.controlBackground
    palette.mid: Theme.separator
    palette.dark: Theme.separator
    palette.placeholderText: Theme.textTertiary

    // Escape closes the window once nothing inside took it: a shown confirmation or pop-up list
    // closes itself first, a recording shortcut ends, and a field that handles the key keeps it.
    // The content holds the window's focus, so the key comes here from wherever it went unused.
    focus: true
    Keys.onEscapePressed: content.model.closeWindow()

    Component.onCompleted: content.model.prepareOnAppear()
    Component.onDestruction: content.model.contentDisappeared()

    contentItem: RowLayout {
        spacing: 0

        SettingsSidebar {
            Layout.fillHeight: true
            Layout.preferredWidth: 215
            model: content.model
            onManualChosen: content.model.openManual()
        }
        Rectangle {
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            color: Theme.separator
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            RowLayout {
                Layout.margins: 16
                Layout.fillWidth: true
                // The title stays where it is when the toolbar item comes and goes.
                Layout.minimumHeight: resetAllShortcuts.implicitHeight
                spacing: 12
                Text {
                    objectName: "settingsTitle"
                    Layout.fillWidth: true
                    text: content.model.windowTitle
                    textFormat: Text.PlainText
                    font: Theme.headlineFont
                    color: Theme.textPrimary
                }
                // The Shortcuts pane's toolbar item, while the editor has shortcuts of the user's.
                Button {
                    id: resetAllShortcuts
                    objectName: "resetAllShortcuts"
                    visible: paneArea.current === "shortcuts" && content.model.shortcutsPane !== null
                             && content.model.shortcutsPane.showsResetAllEditorShortcuts
                    text: "Reset all shortcuts"
                    contentItem: Row {
                        spacing: 6
                        Text {
                            text: Theme.symbol("arrow.uturn.backward")
                            textFormat: Text.PlainText
                            font.family: Theme.iconFontFamily
                            color: Theme.textPrimary
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            text: "Reset all shortcuts"
                            font: Theme.bodyFont
                            color: Theme.textPrimary
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    ToolTip.visible: hovered
                    ToolTip.delay: Theme.toolTipDelay
                    ToolTip.text: "Puts every editor shortcut back to its default. Nothing else in the app is affected."
                    onClicked: content.model.shortcutsPane.resetAllEditorShortcuts()
                }
            }
            // While the settings cannot be written: why, and a way to try at once.
            InlineWarningBanner {
                objectName: "settingsSaveFailure"
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.bottomMargin: visible ? 12 : 0
                messages: content.model.saveStatus !== null ? content.model.saveStatus.messages : []
                action: InlineWarningAction {
                    title: content.model.saveStatus !== null ? content.model.saveStatus.tryAgainTitle : ""
                    help: content.model.saveStatus !== null ? content.model.saveStatus.tryAgainHelp : ""
                    onPerformed: content.model.saveStatus.tryAgain()
                }
            }
            Item {
                id: paneArea
                Layout.fillWidth: true
                Layout.fillHeight: true
                readonly property string current: content.model.section.length > 0 ? content.model.section : "imports"

                // Each pane's type is loaded only when its section is first shown.
                SettingsPaneLoader {
                    objectName: "importsPaneLoader"
                    anchors.fill: parent
                    wanted: content.model.importsPane !== null
                    visible: paneArea.current === "imports"
                    enabled: visible
                    file: "ImportSettingsPane.qml"
                    paneProperties: function() { return { model: content.model.importsPane, window: content.model } }
                }
                SettingsPaneLoader {
                    objectName: "exportPaneLoader"
                    anchors.fill: parent
                    wanted: content.model.exportPane !== null
                    visible: paneArea.current === "export"
                    enabled: visible
                    file: "ExportSettingsPane.qml"
                    paneProperties: function() { return { model: content.model.exportPane, window: content.model } }
                }
                SettingsPaneLoader {
                    anchors.fill: parent
                    wanted: paneArea.current === "general" && content.model.generalPane !== null
                    file: "GeneralSettingsPane.qml"
                    paneProperties: function() { return { model: content.model.generalPane } }
                }
                SettingsPaneLoader {
                    anchors.fill: parent
                    wanted: paneArea.current === "account" && content.model.accountPane !== null
                    file: "AccountSettingsPane.qml"
                    paneProperties: function() { return { model: content.model.accountPane } }
                }
                SettingsPaneLoader {
                    anchors.fill: parent
                    wanted: paneArea.current === "visualizer" && content.model.visualizerPane !== null
                    file: "VisualizerSettingsPane.qml"
                    paneProperties: function() { return { model: content.model.visualizerPane } }
                }
                SettingsPaneLoader {
                    anchors.fill: parent
                    wanted: paneArea.current === "shortcuts" && content.model.shortcutsPane !== null
                    file: "ShortcutsSettingsPane.qml"
                    paneProperties: function() { return { model: content.model.shortcutsPane } }
                }
                SettingsPaneLoader {
                    anchors.fill: parent
                    wanted: paneArea.current === "onboarding"
                    file: "OnboardingSettingsPane.qml"
                    paneProperties: function() { return { window: content.model } }
                }
                // The hosted forms' web view is a module of its own, loaded by address only here:
                // only a window that shows a form starts the web engine.
                Loader {
                    objectName: "formPaneLoader"
                    anchors.fill: parent
                    readonly property EmbeddedFormModel form: content.model.formPane
                    onFormChanged: {
                        if (form)
                            setSource("qrc:/qt/qml/Quenda/SettingsFormView/HostedFormView.qml", { model: form })
                        else
                            source = ""
                    }
                }
                SettingsPaneLoader {
                    anchors.fill: parent
                    wanted: paneArea.current === "about"
                    file: "AboutSettingsPane.qml"
                    paneProperties: function() { return { window: content.model } }
                }
            }
            Loader {
                objectName: "presetBarLoader"
                Layout.fillWidth: true
                // The bar's height is told outright and the loader stays in the layout: a bar made
                // after the window's first layout then still takes its place at the bottom.
                Layout.preferredHeight: item ? item.implicitHeight : 0
                active: content.model.showsPresetBar && content.model.presetBar !== null
                sourceComponent: PresetBar {
                    model: content.model.presetBar
                }
            }
        }
    }

    // Each confirmation is made while it is asked only.
    Loader {
        active: content.model.templateAwaitingConfirmation
        sourceComponent: SettingsConfirmation {
            objectName: "templateReadConfirmation"
            shown: true
            title: "Read this template in Pro Tools?"
            message: "Your open session closes and reopens."
            acceptText: "Read template"
            onConfirmed: content.model.readConfirmedTemplate()
            onCancelled: content.model.cancelTemplateRead()
        }
    }
    Loader {
        active: content.model.decisionPresented
        sourceComponent: SettingsConfirmation {
            objectName: "categoryDecision"
            shown: true
            title: content.model.decisionTitle
            message: "The template is loaded either way — its routing sources and its tracks stay available. This is only about the category table."
            acceptText: content.model.generateLabel
            rejectText: content.model.keepLabel
            onConfirmed: content.model.generateCategories()
            onCancelled: content.model.keepCategories()
        }
    }
}
