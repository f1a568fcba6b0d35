import QtQuick
import VEditor

// Stop, back, play or pause, forward and loop.
ControlSegment {
    id: segment

    required property MultiTrackControlBarModel bar

    BarIconButton {

        reduceMotion: segment.bar.reduceMotion
        objectName: "stopButton"
        symbol: "stop.fill"
        tooltip: "Stop"
        enabled: segment.bar.stopEnabled
        onClicked: segment.bar.stop()
    }
    BarIconButton {
        reduceMotion: segment.bar.reduceMotion
        objectName: "backButton"
        symbol: "backward.fill"
        tooltip: segment.bar.backTooltip
        enabled: segment.bar.backEnabled
        onClicked: segment.bar.seekBack()
    }
    BarIconButton {
        reduceMotion: segment.bar.reduceMotion
        objectName: "playPauseButton"
        symbol: segment.bar.playPauseSymbol
        tooltip: segment.bar.playPauseTooltip
        onClicked: segment.bar.playPause()
    }
    BarIconButton {
        reduceMotion: segment.bar.reduceMotion
        objectName: "forwardButton"
        symbol: "forward.fill"
        tooltip: segment.bar.forwardTooltip
        enabled: segment.bar.forwardEnabled
        onClicked: segment.bar.seekForward()
    }
    BarIconButton {
        reduceMotion: segment.bar.reduceMotion
        objectName: "loopToggle"
        symbol: "repeat"
        tooltip: segment.bar.loopTooltip
        isOn: segment.bar.isLooping
        enabled: segment.bar.loopEnabled
        onClicked: segment.bar.toggleLoop()
    }
}
