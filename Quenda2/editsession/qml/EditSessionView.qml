import QtQuick
import Quenda.UI
import Quenda.EditSession
import VEditor
import VEditor.Waveforms

// The editor page of an organise or import pass: the control bar between two dividers above the
// canvas, whose track menu adds the settings' categories, the reorder by category and Rename
// Tracks…, whose "+" and Add Audio Files… open the audio file dialog, the batch rename sheet
// while the model has one, and the marker rename field when the ruler asks to rename a marker. The canvas fits the document when the page opens on tracks and while a
// load's batches keep arriving (the model's zoom-to-fit counter). Over the canvas the session
// status panel shows the session's open, its tracks' analysis or a failed open, and its way back
// leaves for the dashboard. The zoom values are the host's: the canvas follows them and reports
// its own changes (keys, pinches) through the two signals.
Item {
    id: page

    required property EditSessionModel model
    required property QtObject engine
    property real pointsPerSecond: 25
    property real verticalZoom: 1
    property bool reduceMotion: false
    property real bottomInset: 0
    // Space the status panel keeps free at the bottom: the host's navigation bar and a margin.
    property real hudBottomInset: 0
    readonly property alias canvas: canvasItem

    signal pointsPerSecondEdited(real value)
    signal verticalZoomEdited(real value)

    objectName: "editSessionView"

    Column {
        id: controlBlock
        anchors.left: parent.left
        anchors.right: parent.right
        Rectangle { width: parent.width; height: 1; color: Theme.separator }
        MultiTrackControlBar {
            width: parent.width
            engine: page.engine
            seekInterval: 10
            enableMarkers: false
            showsZoomSliders: false
            pointsPerSecond: canvasItem.pointsPerSecond
            verticalZoom: canvasItem.verticalZoom
            verticalZoomTo: 4
            reduceMotion: page.reduceMotion
        }
        Rectangle { width: parent.width; height: 1; color: Theme.separator }
    }

    // Its cards draw their clips' waveforms with the backend resolved for the canvas.
    WaveformMultiTrackCanvas {
        id: canvasItem
        KeyRouting.isEditorView: true
        anchors.top: controlBlock.bottom
        anchors.topMargin: 12
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: page.bottomInset
        engine: page.engine
        reduceMotion: page.reduceMotion
        keyBindings: page.model.keyBindings
        minMaxOnly: page.model.minMaxWaveforms
        trackCategories: page.model.trackCategories
        trackMenuActions: page.model.trackMenuActions
        offersBatchRename: true
        offersAddTrack: true
        onAddTrackRequested: page.model.addAudioFiles(page)
        onTrackMenuActionChosen: (index, trackId) => page.model.runTrackMenuAction(index)
        onRenameMultipleTracksRequested: trackIds => page.model.requestBatchRename(trackIds)
        onRenameMarkerRequested: markerId => page.model.noteMarkerRename(markerId)
        onPointsPerSecondChanged: if (pointsPerSecond !== page.pointsPerSecond) page.pointsPerSecondEdited(pointsPerSecond)
        onVerticalZoomChanged: if (verticalZoom !== page.verticalZoom) page.verticalZoomEdited(verticalZoom)
        // The panel opens as wide as the user last left it, and each later change of its width
        // is kept; the width it opened at (the stored one within the panel's limits) is not
        // stored over the user's.
        property real openedPanelWidth: NaN
        onGutterWidthChanged: {
            if (isNaN(openedPanelWidth) || gutterWidth === openedPanelWidth)
                return
            openedPanelWidth = -1
            page.model.trackPanelWidth = gutterWidth
        }
        Component.onCompleted: {
            gutterWidth = page.model.trackPanelWidth
            openedPanelWidth = gutterWidth
            pointsPerSecond = page.pointsPerSecond
            verticalZoom = page.verticalZoom
            forceActiveFocus()
            page.model.fitOnAppear()
        }
    }

    // Over the canvas down to the page's bottom edge, under the host's bar: the panel keeps its
    // own inset free of the bar.
    SessionLoadStatusView {
        objectName: "sessionStatusOverlay"
        anchors.top: canvasItem.top
        anchors.left: canvasItem.left
        anchors.right: canvasItem.right
        anchors.bottom: parent.bottom
        source: page.model.loadStatus
        bottomInset: page.hudBottomInset
        onLeave: page.model.leave()
    }

    // The guided tour's anchors over the canvas: the track headers' column (reaching below the
    // canvas by the tour's margin) and the timeline right of the headers.
    Item {
        OnboardingAnchor.name: "vizTrackHeaders"
        x: canvasItem.x + 6
        y: canvasItem.y + 6
        width: Math.max(56, canvasItem.gutterWidth - 6)
        height: Math.max(160, canvasItem.height + 49)
    }
    Item {
        OnboardingAnchor.name: "vizTimeline"
        x: canvasItem.x + Math.max(70, canvasItem.gutterWidth + 10)
        y: canvasItem.y
        width: Math.max(0, canvasItem.width - Math.max(70, canvasItem.gutterWidth + 10))
        height: canvasItem.height
    }

    // The host's values, from its zoom chip or handed back from the canvas.
    onPointsPerSecondChanged: if (canvasItem.pointsPerSecond !== pointsPerSecond) canvasItem.pointsPerSecond = pointsPerSecond
    onVerticalZoomChanged: if (canvasItem.verticalZoom !== verticalZoom) canvasItem.verticalZoom = verticalZoom

    Connections {
        target: page.model
        // After the current layout pass: a page just made has no viewport width yet.
        function onZoomToFitTickChanged() { Qt.callLater(canvasItem.zoomToFit) }
    }

    MarkerRenamePopup {
        model: page.model
        onClosed: canvasItem.forceActiveFocus()
    }

    TrackBatchRenamePopup {
        sheet: page.model.renameSheet
        onClosed: {
            page.model.dismissBatchRename()
            canvasItem.forceActiveFocus()
        }
    }
}
