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

    // Declared before the output, so that it goes first: it hands the clip's pictures on to the
    // output's sink, and clears that sink as it goes. (The player draws into a sink of its own: a
    // video output destroyed while it is still a media player's sink corrupts the heap in Qt
    // Multimedia 6.4.)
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

    VideoOutput {
        id: output
        anchors.fill: parent
        fillMode: VideoOutput.PreserveAspectCrop
    }
}
