import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Quenda.UI
import Quenda.Pickers

// One editor track of the routing step: its category dot, name and planned stereo conversion,
// then where it goes (a route from the popover, or a template track or track preset). A click
// reports the gesture's modifiers; a right click offers "Change Category". Opening the picker and
// picking from it are told to the routing model, which the guided tour listens to.
Rectangle {
    id: card

    required property QtObject routing
    required property int row
    required property string name
    required property color categoryColor
    required property string categoryName
    required property string conversionLabel
    required property string conversionTooltip
    required property var route
    required property string routeTooltip
    required property string templateSelection
    required property bool isSelected
    required property string fallbackTooltip
    property bool narrow: false
    // The tour points at this card's picker (the first card's).
    property bool isOnboardingTarget: false
    readonly property bool hovered: hover.hovered

    implicitHeight: layout.implicitHeight + 8
    radius: 8
    // The selected look springs in and out with the selection and the hover look eases, both at
    // once when motion is reduced; the background blends the two looks.
    property real selectedLook: isSelected ? 1 : 0
    Behavior on selectedLook {
        enabled: !card.UiEnvironment.reduceMotion
        SpringAnimation { id: selectionSpring; spring: Theme.quickSpring.spring; damping: Theme.quickSpring.damping; mass: Theme.quickSpring.mass; epsilon: 0.005 }
    }
    property real hoverLook: hovered ? 1 : 0
    Behavior on hoverLook {
        enabled: !card.UiEnvironment.reduceMotion
        NumberAnimation { duration: Theme.quickEaseOutDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.easeOutCurve }
    }
    readonly property bool springing: selectionSpring.running
    color: {
        const s = Math.max(0, Math.min(1, card.selectedLook))
        const rest = Theme.withOpacity(Theme.textPrimary, 0.05 * card.hoverLook)
        const picked = Theme.withOpacity(Theme.ember, 0.16 + 0.04 * card.hoverLook)
        const a = rest.a * (1 - s) + picked.a * s
        if (a <= 0) {
            return "transparent"
        }
        const mix = (r, p) => (r * rest.a * (1 - s) + p * picked.a * s) / a
        return Qt.rgba(mix(rest.r, picked.r), mix(rest.g, picked.g), mix(rest.b, picked.b), a)
    }
    Accessible.role: Accessible.ListItem
    Accessible.name: card.name
    Accessible.selected: card.isSelected

    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: mouse => {
            if (mouse.button === Qt.RightButton) {
                if (card.routing.categoryNames.length > 0) {
                    card.showCategoryMenu()
                }
                return
            }
            card.routing.click(card.row, mouse.modifiers)
        }
    }

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.leftMargin: 5
        anchors.rightMargin: 5
        anchors.topMargin: 4
        anchors.bottomMargin: 4
        spacing: 8

        RowLayout {
            objectName: "routingHeader"
            Layout.fillWidth: true
            Layout.minimumWidth: card.narrow ? 96 : 150
            spacing: 8
            // The whole name on hover, however much of it the row shows; over a shown conversion
            // label that label's own tooltip speaks instead.
            HoverHandler { id: headerHover }
            ToolTip.text: card.name
            ToolTip.visible: headerHover.hovered && !(conversionHover.hovered && card.conversionTooltip.length > 0)
            ToolTip.delay: Theme.toolTipDelay
            Rectangle {
                objectName: "categoryDot"
                visible: card.routing.kind !== "trackPreset"
                implicitWidth: 12
                implicitHeight: 12
                radius: 6
                color: card.categoryColor
                border.width: 0.5
                border.color: Theme.withOpacity(Theme.textPrimary, 0.15)
                Accessible.ignored: true
            }
            Text {
                objectName: "trackName"
                Layout.fillWidth: true
                elide: Text.ElideMiddle
                font: Theme.bodyFont
                color: Theme.textPrimary
                text: card.name
                textFormat: Text.PlainText
            }
            Text {
                objectName: "conversionLabel"
                Layout.preferredWidth: 72
                horizontalAlignment: Text.AlignRight
                font: Theme.captionFont
                color: Theme.textSecondary
                opacity: text.length > 0 ? 1 : 0
                text: card.conversionLabel
                textFormat: Text.PlainText
                Accessible.ignored: text.length === 0
                HoverHandler { id: conversionHover }
                ToolTip.text: card.conversionTooltip
                ToolTip.visible: conversionHover.hovered && card.conversionTooltip.length > 0
                ToolTip.delay: Theme.toolTipDelay
            }
        }

        LoadingShimmer {
            id: loading
            objectName: "pickerArea"
            Layout.preferredWidth: 190
            Layout.preferredHeight: 28
            active: card.routing.isLoadingRoutes
            enabled: !card.routing.isLoadingRoutes

            LoadingShimmerPlaceholder {
                shimmer: loading
                width: 190
                height: 28
                // Only the picker of the destination kind is made: a card is one of many rows.
                Loader {
                    anchors.fill: parent
                    sourceComponent: card.routing.kind === "templateTrack" ? templateTrackPicker
                                     : card.routing.kind === "trackPreset" ? trackPresetPicker : routePicker
                }
                // Only the tour's card reports its picker's place: an anchor watches every item
                // above it, which the many rows would pay for at each layout.
                Loader {
                    anchors.fill: parent
                    active: card.isOnboardingTarget
                    sourceComponent: Item { OnboardingAnchor.name: "importRoutingPicker" }
                }
            }
        }

        // Made for a row whose route fell back only.
        Loader {
            active: card.routing.kind === "output" && card.fallbackTooltip.length > 0
            visible: active
            sourceComponent: fallbackIcon
        }
    }

    Component {
        id: fallbackIcon
        Text {
            objectName: "fallbackIcon"
            font.family: Theme.iconFontFamily
            font.pixelSize: Theme.captionFontSize
            color: Theme.systemYellow
            text: Theme.symbol("exclamationmark.triangle.fill")
            textFormat: Text.PlainText
            Accessible.name: "Warning. " + card.fallbackTooltip
            HoverHandler { id: fallbackHover }
            ToolTip.text: card.fallbackTooltip
            ToolTip.visible: fallbackHover.hovered
            ToolTip.delay: Theme.toolTipDelay
        }
    }

    Component {
        id: routePicker
        RouteDestinationPicker {
            objectName: "routePicker"
            options: card.routing.routeOptions
            selection: card.route
            loadingRoutes: card.routing.isLoadingRoutes
            faceToolTip: card.routeTooltip
            onPicked: route => card.routing.pickRoute(card.row, route)
            onIsPresentedChanged: if (isPresented) card.routing.notePickerOpened(card.row)
        }
    }
    Component {
        id: templateTrackPicker
        TemplateTrackPicker {
            objectName: "templateTrackPicker"
            tracks: card.routing.templateTrackItems
            storedName: card.templateSelection
            onChosen: name => card.routing.chooseTemplateDestination(card.row, name)
            onIsPresentedChanged: if (isPresented) card.routing.notePickerOpened(card.row)
        }
    }
    Component {
        id: trackPresetPicker
        TrackPresetPicker {
            objectName: "trackPresetPicker"
            presets: card.routing.trackPresetItems
            storedName: card.templateSelection
            onChosen: name => card.routing.chooseTemplateDestination(card.row, name)
            onIsPresentedChanged: if (isPresented) card.routing.notePickerOpened(card.row)
        }
    }

    // The category menu is made the first time it is asked for.
    property Menu categoryMenu: null
    function showCategoryMenu() {
        if (card.categoryMenu === null) {
            card.categoryMenu = categoryMenuComponent.createObject(card)
        }
        card.categoryMenu.popup()
    }
    Component {
        id: categoryMenuComponent
        Menu {
            objectName: "categoryMenu"
            Menu {
                id: categories
                objectName: "changeCategoryMenu"
                title: "Change Category"
                Instantiator {
                    model: card.routing.categoryNames
                    delegate: MenuItem {
                        required property string modelData
                        required property int index
                        objectName: "category_" + modelData
                        text: modelData
                        checkable: true
                        checked: modelData === card.categoryName
                                 && Qt.colorEqual(card.routing.categoryColors[index], card.categoryColor)
                        onTriggered: card.routing.changeCategory(card.row, index)
                    }
                    onObjectAdded: (index, item) => categories.insertItem(index, item)
                    onObjectRemoved: (index, item) => categories.removeItem(item)
                }
            }
        }
    }
}
