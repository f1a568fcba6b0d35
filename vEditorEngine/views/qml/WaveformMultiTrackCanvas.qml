import QtQuick
import VEditor
import VEditor.Waveforms

// The multitrack canvas with its clips' waveforms, drawn by the backend resolved once for it: the
// GPU overlay under the lanes, fed the body's offsets and scale, or a shape canvas inside each card
// where the window does not draw through the GPU renderer.
MultiTrackCanvas {
    id: canvas

    readonly property string waveformBackend: clipWaveforms.backend
    // The lighter min/max envelope without the RMS core, whichever backend draws.
    property bool minMaxOnly: false

    WaveformTimelineModel {
        id: clipWaveforms
        engine: canvas.engine
    }

    // Always made: it resolves the backend when it reaches the window, and draws only as "metal".
    laneUnderlay: Component {
        WaveformOverlayItem {
            objectName: "waveformOverlay"
            timeline: clipWaveforms
            visible: clipWaveforms.backend === "metal"
            contentOffsetX: canvas.scrollX
            contentOffsetY: canvas.scrollY
            pointsPerSecond: canvas.pointsPerSecond
            rowHeight: canvas.rowHeight
            cardTintOpacity: EditorInk.cardTintOpacity
            minMaxOnly: canvas.minMaxOnly
            synchronousPresentation: canvas.waveformSynchronousPresentation
        }
    }

    // Over the overlay, the debug overlay has the cards draw theirs too, at half opacity, to compare.
    clipWaveform: clipWaveforms.backend === "shape" || clipWaveforms.debugOverlay ? shapeWaveform : null
    gpuWaveforms: clipWaveforms.backend === "metal"
    // The overlay draws each card's tinted fill under its waveform.
    clipCardsFill: clipWaveforms.backend !== "metal" || clipWaveforms.debugOverlay
    clipContentOpacity: clipWaveforms.cardContentOpacity

    // The overlay draws a moved clip where the drag puts it, and holds it there while the edit lands.
    onClipDragChanged: {
        if (clipDragMoves)
            clipWaveforms.previewClipMove(clipDragId, clipDragX, clipDragY)
    }
    onClipMoveEnded: released => clipWaveforms.endClipPreview(released)
    // And a trimmed clip as the edge drag trims it.
    onClipTrimPreviewed: (clipId, startTime, duration, sourceStart) =>
                         clipWaveforms.previewClipTrim(clipId, startTime, duration, sourceStart)
    onClipTrimEnded: released => clipWaveforms.endClipPreview(released)
    // A card put down is drawn where its spring or glide puts it until it reaches its place, a
    // reordered row where its glide puts it and a lane fading in at its opacity.
    onClipReturnMoved: (clipId, startTime, dx, dy) => clipWaveforms.previewClipReturn(clipId, startTime, dx, dy)
    onClipReturnEnded: clipId => clipWaveforms.endClipReturn(clipId)
    onRowShifted: (row, dy) => clipWaveforms.shiftRow(row, dy)
    onRowFaded: (row, opacity) => clipWaveforms.fadeRow(row, opacity)

    Component {
        id: shapeWaveform
        WaveformCanvas {
            readonly property int snapshot: clipWaveforms.rowCount >= 0 ? clipWaveforms.indexOfClip(parent.clipId) : -1
            objectName: "clipWaveform"
            timeline: clipWaveforms
            clipIndex: snapshot
            samplesPerPixel: parent.pointsPerSecond > 0
                             ? clipWaveforms.sampleRateOfClip(snapshot) / parent.pointsPerSecond : 0
            waveformColor: parent.ink
            minMaxOnly: canvas.minMaxOnly
            visibleLeft: parent.visibleLeft
            visibleRight: parent.visibleRight
        }
    }
}
