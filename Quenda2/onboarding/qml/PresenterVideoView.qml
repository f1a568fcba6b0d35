import QtQuick
import QtMultimedia
import Quenda.Onboarding

// One presenter clip filling its frame, cropped as needed; played once. While the view is in no
// window the player is dropped, and the clip starts over when it returns.
Item {
    id: root

    property url url
    property bool muted: false
    property int restartToken: 0

    signal ended()
    signal time(real seconds)
    signal progress(real fraction)

    clip: true

    VideoOutput {
        id: output
        anchors.fill: parent
        fillMode: VideoOutput.PreserveAspectCrop
    }

    PresenterVideoPlayer {
        id: player
        source: root.url
        muted: root.muted
        restartToken: root.restartToken
        videoSink: output.videoSink
        active: root.Window.window !== null
        onEnded: root.ended()
        onTime: seconds => root.time(seconds)
        onProgress: fraction => root.progress(fraction)
    }
}
