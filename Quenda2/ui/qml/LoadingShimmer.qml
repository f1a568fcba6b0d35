import QtQuick
import Quenda.UI

// A shimmer over content that is still loading. While `active`, the content's placeholders
// (LoadingShimmerPlaceholder items naming this shimmer) show grey rounded shapes in place of
// their text and images, and a light band sweeps across them again and again (not with reduce
// motion); the whole is hidden from accessibility. Inactive, the content shows unchanged.
//     LoadingShimmer {
//         id: loading
//         active: viewModel.isLoadingSources
//         LoadingShimmerPlaceholder { shimmer: loading; Text { text: viewModel.sourceName } }
//     }
// The band is drawn inside each placeholder, lighting only the placeholder shapes; it is a plain
// light gradient over them (Qt Quick has no additive blend mode).
Item {
    id: shimmer

    property bool active: false
    readonly property LoadingShimmerModel viewModel: shimmerModel
    readonly property bool redacted: shimmerModel.redacted
    readonly property bool showsBand: shimmerModel.showsBand
    readonly property real bandX: shimmerModel.bandX
    readonly property real bandWidth: shimmerModel.bandWidth
    readonly property alias phaseAnimation: phaseAnimation
    default property alias content: contentArea.data

    implicitWidth: contentArea.childrenRect.x + contentArea.childrenRect.width
    implicitHeight: contentArea.childrenRect.y + contentArea.childrenRect.height

    Accessible.ignored: shimmerModel.redacted

    LoadingShimmerModel {
        id: shimmerModel
        active: shimmer.active
        reduceMotion: shimmer.UiEnvironment.reduceMotion
        width: shimmer.width
    }

    NumberAnimation {
        id: phaseAnimation
        objectName: "shimmerPhaseAnimation"
        target: shimmerModel
        property: "phase"
        from: shimmerModel.startPhase
        to: shimmerModel.endPhase
        duration: shimmerModel.phaseDuration
        easing.type: Easing.Linear
        loops: Animation.Infinite
    }

    // The sweep starts as the shimmer appears; a later change of reduce motion only hides the band.
    function appear() {
        if (shimmerModel.animatesOnAppear())
            phaseAnimation.restart()
    }

    onActiveChanged: active ? appear() : phaseAnimation.stop()
    Component.onCompleted: if (active) appear()

    Item {
        id: contentArea
        anchors.fill: parent
    }
}
