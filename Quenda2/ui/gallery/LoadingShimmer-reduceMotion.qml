import QtQuick
import Quenda.UI

// The loading rows with reduce motion: the placeholders only, no band.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 340
    implicitHeight: 140

    LoadingShimmer {
        id: loadingRows
        x: 20
        y: 20
        width: 300
        height: 100
        active: true
        UiEnvironment.reduceMotion: true


        Column {
            spacing: 14
            Repeater {
                model: ["Main Mix (Stereo)", "Drum Bus", "Vocals Stem"]
                delegate: Row {
                    spacing: 10
                    required property string modelData
                    LoadingShimmerPlaceholder {
                        shimmer: loadingRows
                        Text { textFormat: Text.PlainText; text: Theme.symbol("waveform"); font.family: Theme.iconFontFamily; font.pixelSize: 16; color: Theme.textSecondary }
                    }
                    LoadingShimmerPlaceholder {
                        shimmer: loadingRows
                        Text { textFormat: Text.PlainText; text: modelData; font: Theme.bodyFont; color: Theme.textPrimary }
                    }
                }
            }
        }
    }
}
