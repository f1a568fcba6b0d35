import QtQuick
import Quenda.UI

// Three loading rows of a source picker, redacted, with the band caught mid-sweep.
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

        Component.onCompleted: {
            loadingRows.phaseAnimation.stop()
            loadingRows.viewModel.phase = 0.25
        }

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
