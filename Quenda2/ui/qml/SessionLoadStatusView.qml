import QtQuick
import Quenda.UI
import QtQuick.Templates as T

// Laid over the screen that shows a session: a progress pill at the bottom edge while the session
// opens or its tracks are analysed, a centred failure card when the open failed, or nothing (the
// screen below then gets every input). What shows, and every text, comes from
// SessionLoadStatusModel over `source` (a SessionLoadStatusSource).
Item {
    id: root

    property QtObject source: null
    // Space the screen keeps free at its bottom edge (a bar or a toolbar).
    property real bottomInset: 0
    // For the gallery's fixtures: the pill drawn as though its phase had lasted 8 seconds.
    property bool previewTakingLong: false
    readonly property SessionLoadStatusModel model: statusModel
    readonly property bool reduceMotion: root.UiEnvironment.reduceMotion

    // Leave the screen: after Cancel or Back to Home.
    signal leave()

    SessionLoadStatusModel {
        id: statusModel
        source: root.source
        bottomInset: root.bottomInset
        onLeave: root.leave()
    }

    // The progress pill, at the bottom centre; it slides up and fades in (fades only with reduced
    // motion).
    Item {
        id: pill
        objectName: "pill"
        readonly property real contentWidth: Math.min(statusModel.pillMaximumWidth,
                                                      Math.max(0, root.width - 2 * statusModel.pillHorizontalPadding))
        readonly property real slide: statusModel.showsPill || root.reduceMotion ? 0 : height + statusModel.pillBottomPadding

        enabled: statusModel.showsPill
        visible: opacity > 0
        opacity: statusModel.showsPill ? 1 : 0
        width: contentWidth + 2 * statusModel.pillHorizontalPadding
        height: Math.max(header.implicitHeight, cancelButton.visible ? cancelButton.implicitHeight : 0)
                + 2 * statusModel.pillVerticalPadding
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.height - height - statusModel.pillBottomPadding + slideOffset

        property real slideOffset: slide
        Behavior on slideOffset {
            NumberAnimation {
                duration: statusModel.transitionSeconds * 1000
                easing.type: Easing.BezierSpline
                easing.bezierCurve: Theme.easeOutCurve
            }
        }
        Behavior on opacity {
            NumberAnimation {
                duration: statusModel.transitionSeconds * 1000
                easing.type: Easing.BezierSpline
                easing.bezierCurve: Theme.easeOutCurve
            }
        }

        Rectangle {
            objectName: "pillBackground"
            anchors.fill: parent
            radius: height / 2
            color: statusModel.materialFill
            antialiasing: true
        }

        // The sweep that rides around the pill's outline.
        IntelligenceSweep {
            objectName: "pillSweep"
            anchors.fill: parent
            borderColor: Theme.textPrimary
            blurRadius: statusModel.sweepBlurRadius
            lineWidth: statusModel.sweepLineWidth
            sweepSpan: statusModel.sweepSpan
            sweepOffset: statusModel.sweepOffset
        }

        OperationProgressHeader {
            id: header
            objectName: "header"
            x: statusModel.pillHorizontalPadding
            y: statusModel.pillVerticalPadding
            width: pill.contentWidth - (cancelButton.visible ? cancelButton.width + statusModel.pillSpacing : 0)
            phase: statusModel.phase
            fraction: statusModel.fraction
            elaboration: statusModel.elaboration
            active: statusModel.showsPill
            previewTakingLong: root.previewTakingLong
        }

        // Plain: no bezel, the secondary foreground.
        T.Button {
            id: cancelButton
            objectName: "cancelButton"
            visible: statusModel.showsCancel
            x: pill.width - statusModel.pillHorizontalPadding - width
            y: statusModel.pillVerticalPadding
            text: statusModel.cancelTitle
            implicitWidth: implicitContentWidth
            implicitHeight: implicitContentHeight
            padding: 0
            background: null
            contentItem: Text {
                text: cancelButton.text
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.calloutFontSize
            }
            onClicked: statusModel.cancel()
        }
    }

    // The failure card, centred; it fades in and out.
    FocusScope {
        id: card
        objectName: "card"
        enabled: statusModel.showsCard
        focus: statusModel.showsCard
        visible: opacity > 0
        opacity: statusModel.showsCard ? 1 : 0
        width: Math.min(statusModel.cardMaximumWidth, root.width)
        height: cardContent.y + cardContent.height + statusModel.cardPadding
        anchors.centerIn: parent

        Behavior on opacity {
            NumberAnimation {
                duration: statusModel.transitionSeconds * 1000
                easing.type: Easing.BezierSpline
                easing.bezierCurve: Theme.easeOutCurve
            }
        }

        Rectangle {
            objectName: "cardBackground"
            anchors.fill: parent
            radius: statusModel.cardCornerRadius
            color: statusModel.materialFill
            antialiasing: true
        }

        Column {
            id: cardContent
            x: statusModel.cardPadding
            y: statusModel.cardPadding
            width: card.width - 2 * statusModel.cardPadding
            spacing: statusModel.cardSpacing

            Text {
                objectName: "failureSymbol"
                anchors.horizontalCenter: parent.horizontalCenter
                text: Theme.symbol(statusModel.failureSymbol)
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.family: Theme.iconFontFamily
                font.pixelSize: Theme.title2FontSize
                Accessible.ignored: true
            }

            Text {
                objectName: "failureTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: statusModel.failureTitle
                textFormat: Text.PlainText
                color: Theme.textPrimary
                font: Theme.headlineFont
            }

            OperationFailureActions {
                id: actions
                objectName: "failureActions"
                width: parent.width
                focus: true
                message: statusModel.failureMessage
                reassurance: statusModel.reassurance
                isRecoverable: statusModel.isRecoverable
                backTitle: statusModel.backTitle
                onRetry: statusModel.retry()
                onBack: statusModel.back()
            }
        }
    }
}
