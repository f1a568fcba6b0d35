import QtQuick
import QtQuick.Layouts
import Quenda.UI
import Quenda.SignIn

// The sign-in flow: one screen at a time at the top of a 340-point column, the footer at the
// bottom of the window. A switch slides the new screen in and the old one out in the direction
// of the flow (a fade alone with reduced motion). Reports the height it needs and "signed in".
Item {
    id: root

    // A quenda::AuthManaging*.
    required property QtObject authManager
    readonly property SignInFlowModel flowModel: flow
    readonly property real flowWidth: 340
    readonly property real inset: 23
    readonly property real stackSpacing: 8
    property Item currentSlot: null
    property int shownKey: -1

    // A screen signed the user in.
    signal authenticated()
    // The height the flow needs; the window follows it.
    signal contentHeight(real height)

    implicitWidth: flowWidth
    implicitHeight: 2 * inset + screenArea.height + 2 * stackSpacing + footer.implicitHeight

    SignInFlowModel {
        id: flow
        authManager: root.authManager
        reduceMotion: root.UiEnvironment.reduceMotion
        onAuthenticated: root.authenticated()
        onContentHeightReported: (height) => root.contentHeight(height)
        onCurrentScreenChanged: root.showCurrentScreen()
    }

    Component.onCompleted: {
        root.showCurrentScreen();
        flow.appear();
    }

    function componentFor(screen) {
        switch (screen) {
        case SignInFlowModel.SignIn: return signInComponent;
        case SignInFlowModel.VerifyEmail: return flow.showsVerifyScreen ? verifyComponent : missingAddressComponent;
        case SignInFlowModel.ForgotPassword: return forgotComponent;
        default: return signUpComponent;
        }
    }

    function showCurrentScreen() {
        const key = flow.currentScreen * 2 + (flow.showsVerifyScreen ? 1 : 0);
        if (key === root.shownKey) {
            return;
        }
        root.shownKey = key;
        const old = root.currentSlot;
        // The stand-in of a missing address leaves at once, as it came.
        const animated = old !== null && !old.isPlaceholder;
        const slot = slotComponent.createObject(screenArea, {
            screen: root.componentFor(flow.currentScreen),
            isPlaceholder: flow.currentScreen === SignInFlowModel.VerifyEmail && !flow.showsVerifyScreen,
            animates: animated,
            x: animated ? flow.insertionOffset : 0,
            opacity: animated ? 0 : 1
        });
        root.currentSlot = slot;
        if (old !== null) {
            old.leave(animated ? flow.removalOffset : 0);
        }
        slot.x = 0;
        slot.opacity = 1;
    }

    Item {
        id: screenArea
        objectName: "screenArea"
        x: (root.width - root.flowWidth) / 2 + root.inset
        y: root.inset
        width: root.flowWidth - 2 * root.inset
        height: root.currentSlot ? root.currentSlot.implicitHeight : 0
        onHeightChanged: flow.reportScreenHeight(height)
    }

    ColumnLayout {
        id: footer
        objectName: "footer"
        x: screenArea.x
        width: screenArea.width
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.inset
        spacing: 7
        onHeightChanged: flow.reportFooterHeight(height)

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 8
            Repeater {
                model: [flow.texts.privacyPolicy, flow.texts.bullet, flow.texts.termsOfService]
                Text {
                    required property string modelData
                    text: modelData
                    textFormat: Text.PlainText
                    color: Theme.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.subheadlineFontSize
                }
            }
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: flow.texts.legalNotice
            textFormat: Text.PlainText
            color: Theme.textTertiary
            font.family: Theme.fontFamily
            font.pixelSize: Theme.footnoteFontSize
            font.weight: Font.Light
        }
    }

    Component {
        id: slotComponent
        Item {
            id: slot
            property Component screen
            property bool isPlaceholder: false
            property bool animates: true
            property bool leaving: false

            width: screenArea.width
            implicitHeight: loader.item ? loader.item.implicitHeight : 0
            height: implicitHeight
            enabled: !leaving

            function leave(offset) {
                leaving = true;
                if (!animates) {
                    slot.destroy();
                    return;
                }
                x = offset;
                opacity = 0;
            }

            onOpacityChanged: {
                if (leaving && opacity < 0.02) {
                    slot.destroy();
                }
            }

            Behavior on x {
                enabled: slot.animates
                SpringAnimation {
                    spring: Theme.quickSpring.spring
                    damping: Theme.quickSpring.damping
                    mass: Theme.quickSpring.mass
                    epsilon: 0.25
                }
            }
            Behavior on opacity {
                enabled: slot.animates
                SpringAnimation {
                    spring: Theme.quickSpring.spring
                    damping: Theme.quickSpring.damping
                    mass: Theme.quickSpring.mass
                    epsilon: 0.005
                }
            }

            Loader {
                id: loader
                width: parent.width
                sourceComponent: slot.screen
            }
        }
    }

    Component {
        id: signInComponent
        SignInView { flowModel: flow }
    }
    Component {
        id: signUpComponent
        SignUpView { flowModel: flow }
    }
    Component {
        id: verifyComponent
        VerifyCodeView { flowModel: flow }
    }
    Component {
        id: forgotComponent
        ForgotPasswordView { flowModel: flow }
    }
    Component {
        id: missingAddressComponent
        Item {
            objectName: "missingAddress"
            Component.onCompleted: Qt.callLater(flow.verifyScreenWithoutAddressAppeared)
        }
    }
}
