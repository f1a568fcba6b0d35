import QtQuick
import QtQuick.Layouts
import Quenda.UI
import Quenda.Export

// The sheet in which a print is created or edited: the header with the title and the favourite
// star, the editor column beside (regular width) or above (compact, narrow) the category and track
// panes, and the footer with Cancel and the save button. It is built anew for each presentation,
// from the export model whose draft store holds the draft.
Item {
    id: root

    property ProToolsExportSessionViewModel model: null
    // The window's width class (a LayoutWidth value).
    property int layoutWidth: LayoutWidth.Regular
    readonly property PrintEditorSheetModel editor: sheetModel
    readonly property PrintEditorSheetState sheet: sheetModel.state

    signal closeRequested()

    objectName: "printEditorSheet"
    implicitWidth: sheetModel.idealWidth
    implicitHeight: sheetModel.idealHeight

    PrintEditorSheetModel {
        id: sheetModel
        viewModel: root.model
        layoutWidth: root.layoutWidth
        escapeAsksHome: root.UiEnvironment.escapeAsksHome
    }

    function save() {
        sheetModel.save()
        root.closeRequested()
    }
    function cancel() {
        sheetModel.cancel()
        root.closeRequested()
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.dialogBackground
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        visible: root.sheet !== null

        PrintEditorSectionHeader {
            Layout.fillWidth: true
            editor: sheetModel
        }

        PrintEditorSectionDivider {
            Layout.fillWidth: true
            visible: sheetModel.isSideBySide
        }

        Loader {
            id: body
            objectName: "printEditorBody"
            Layout.fillWidth: true
            Layout.fillHeight: true
            active: root.sheet !== null
            sourceComponent: sheetModel.isSideBySide ? regularBody : stackedBody
        }

        PrintEditorSectionDivider {
            Layout.fillWidth: true
        }

        PrintEditorSectionFooter {
            Layout.fillWidth: true
            editor: sheetModel
            onSaveRequested: root.save()
            onCancelRequested: root.cancel()
        }
    }

    Component {
        id: regularBody

        RowLayout {
            spacing: 0

            PrintEditorSectionScroll {
                objectName: "printEditorColumnScroll"
                Layout.fillHeight: true
                // Between 200 and 360, ideally 300; beside panes that take any width it gets
                // its maximum, as the less flexible of the two.
                Layout.minimumWidth: 200
                Layout.preferredWidth: 360
                Layout.maximumWidth: 360
                editor: sheetModel
            }

            PrintEditorSectionDivider {
                Layout.fillHeight: true
                vertical: true
            }

            PrintEditorSectionPanes {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumWidth: 500
                sheet: root.sheet
                layoutWidth: root.layoutWidth
                OnboardingAnchor.name: "printEditorTracks"
            }
        }
    }

    Component {
        id: stackedBody

        Flickable {
            id: stack
            clip: true
            contentWidth: width
            contentHeight: stackColumn.implicitHeight
            boundsBehavior: Flickable.StopAtBounds

            ColumnLayout {
                id: stackColumn
                width: stack.width
                spacing: 0

                PrintEditorSectionColumn {
                    Layout.fillWidth: true
                    Layout.leftMargin: 20
                    Layout.rightMargin: 20
                    editor: sheetModel
                }

                PrintEditorSectionDivider {
                    Layout.fillWidth: true
                    Layout.topMargin: root.sheet ? root.sheet.majorPadding : 0
                }

                PrintEditorSectionPanes {
                    Layout.fillWidth: true
                    Layout.preferredHeight: Math.max(implicitHeight, stack.height * 0.6)
                    sheet: root.sheet
                    layoutWidth: root.layoutWidth
                }
            }
        }
    }

    PrintEditorSectionFavoriteAlert {
        editor: sheetModel
    }
}
