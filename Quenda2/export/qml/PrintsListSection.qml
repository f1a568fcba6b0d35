import QtQuick
import Quenda.UI
import Quenda.Export

// One section of the prints list: its table header, then its rows (and, for the custom
// section, the create row) in a part that folds away when the section is collapsed.
Column {
    id: section

    required property PrintsListViewModel viewModel
    required property PrintsListRows rows
    property string title
    property string accessibleLabel
    property bool expanded: true
    property bool showsCreateRow: false
    property real createRowTopPadding: 0
    // The band of the section the list's viewport shows, in the section's own coordinates.
    property real visibleTop: -Infinity
    property real visibleBottom: Infinity

    signal toggled()
    signal createRequested()

    spacing: 0

    // The row item of `printID`, or null.
    function rowFor(printID) {
        for (let i = 0; i < rowRepeater.count; ++i) {
            const row = rowRepeater.itemAt(i)
            if (row && row.printId === printID)
                return row
        }
        return null
    }

    PrintsListHeader {
        objectName: "sectionHeader"
        width: section.width
        viewModel: section.viewModel
        title: section.title
        accessibleLabel: section.accessibleLabel
        expanded: section.expanded
        onToggled: section.toggled()
    }

    Collapsible {
        id: fold
        objectName: "sectionFold"
        // Only folding and unfolding spring; rows coming and going change the height at once.
        property bool folding: false
        width: section.width
        expanded: section.expanded
        onExpandedChanged: folding = !section.viewModel.reduceMotion
        Behavior on implicitHeight {
            enabled: fold.folding
            SpringAnimation {
                spring: Theme.quickSpring.spring
                damping: Theme.quickSpring.damping
                mass: Theme.quickSpring.mass
                epsilon: 0.25
                onRunningChanged: if (!running) fold.folding = false
            }
        }
        content: Item {
            implicitWidth: rowsColumn.implicitWidth
            implicitHeight: rowsColumn.implicitHeight

            // The rows' stripes and highlights, then the shapes their controls draw texts on, all
            // beneath all the rows: between the rows they would part the rows' texts and shapes of
            // one kind into a draw of their own per row.
            Item {
                id: backdrops
                objectName: "rowBackdrops"
                width: parent.width
                height: rowsColumn.height
            }
            Item {
                id: controlShapes
                objectName: "rowShapeLayer"
                width: parent.width
                height: rowsColumn.height
            }

            Column {
                id: rowsColumn
                width: parent.width
                spacing: 0

                Repeater {
                    id: rowRepeater
                    model: section.rows
                    // A row the repeater lets go of (deleted, moved to the other section, the rows
                    // rebuilt) leaves the list at once but is deleted only later, its bindings
                    // stopped: what it draws in the layers beneath would stay at its old place in
                    // the frames until then. It takes it back now.
                    onItemRemoved: (index, item) => item.leaveSectionLayers()
                    delegate: PrintRowView {
                        width: section.width
                        viewModel: section.viewModel
                        backdropLayer: backdrops
                        shapeLayer: controlShapes
                        // A row out of the viewport keeps its place but is not drawn, where a long
                        // list would otherwise render every row in each frame of a scroll.
                        drawn: fold.y + y + height >= section.visibleTop && fold.y + y <= section.visibleBottom
                    }
                }
                Item {
                    width: section.width
                    height: section.createRowTopPadding
                    visible: section.showsCreateRow
                }
                CreateCustomPrintRow {
                    objectName: section.showsCreateRow ? "createRow" : ""
                    width: section.width
                    visible: section.showsCreateRow
                    onCreate: section.createRequested()
                    OnboardingAnchor.name: section.showsCreateRow ? "exportCreatePrint" : ""
                }
            }
        }
    }
}
