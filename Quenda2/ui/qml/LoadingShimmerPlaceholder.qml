import QtQuick
import Quenda.UI

// Content (a text, an image) that a LoadingShimmer redacts: while the shimmer is
// active the content is hidden and a grey rounded shape of its size stands in for it, lit by the
// shimmer's band where the band crosses it.
Item {
    id: placeholder

    // The shimmer this content belongs to.
    property LoadingShimmer shimmer: null
    readonly property bool redacted: shimmer !== null && shimmer.redacted
    default property alias content: contentArea.data

    implicitWidth: contentArea.childrenRect.x + contentArea.childrenRect.width
    implicitHeight: contentArea.childrenRect.y + contentArea.childrenRect.height

    Item {
        id: contentArea
        objectName: "shimmerPlaceholderContent"
        anchors.fill: parent
        visible: !placeholder.redacted
    }

    Rectangle {
        objectName: "shimmerPlaceholderShape"
        anchors.fill: parent
        visible: placeholder.redacted
        radius: placeholder.shimmer ? placeholder.shimmer.viewModel.placeholderRadius : 0
        color: placeholder.shimmer ? placeholder.shimmer.viewModel.placeholderColor : "transparent"
        clip: true

        Rectangle {
            objectName: "shimmerBand"
            visible: placeholder.redacted && placeholder.shimmer.showsBand
            // The band's place in the shimmer, seen from this placeholder.
            x: placeholder.shimmer ? placeholder.shimmer.bandX - placeholder.mapToItem(placeholder.shimmer, 0, 0).x : 0
            width: placeholder.shimmer ? placeholder.shimmer.bandWidth : 0
            height: parent.height
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: placeholder.shimmer ? placeholder.shimmer.viewModel.bandClearColor : "transparent" }
                GradientStop { position: 0.5; color: placeholder.shimmer ? placeholder.shimmer.viewModel.bandPeakColor : "transparent" }
                GradientStop { position: 1; color: placeholder.shimmer ? placeholder.shimmer.viewModel.bandClearColor : "transparent" }
            }
        }
    }
}
