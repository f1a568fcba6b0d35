import QtQuick
import Quenda.UI
import Quenda.Shell

// The root scene of the main window: the screen of the view model's state (checking, the
// relocation gate, the Accessibility gate, the sign-in screens or the main content) with its
// transition, and the password-reset sheet over it. Starting the scene starts the launch checks.
Item {
    id: root

    required property AuthenticationViewModel viewModel
    // The signed-in content's view model (ContentViewModel); none: a placeholder main content.
    property QtObject contentModel: null
    readonly property bool reduceMotion: UiEnvironment.reduceMotion
    readonly property int shownState: viewModel.authState
    // Changes between the login-sized screens fade over 0.3 s with reduced motion, else swap.
    readonly property int plainDuration: reduceMotion ? 300 : 0
    // Off in the gallery, which shows the password-reset sheet at rest.
    property bool sheetAnimated: true

    objectName: "authenticationView"
    implicitWidth: 340
    implicitHeight: 495
    clip: true
    Component.onCompleted: viewModel.start()

    Rectangle {
        anchors.fill: parent
        color: Theme.windowBackground
    }

    AuthenticationViewScreen {
        objectName: "checkingState"
        anchors.fill: parent
        shown: root.shownState === AuthenticationViewModel.Checking
        insertScale: root.reduceMotion ? 1 : 0.97
        insertDuration: root.plainDuration
        removeDuration: root.plainDuration
        insertEasing: Easing.InOutQuad
        removeEasing: Easing.InOutQuad
        content: AuthenticationViewChecking { text: root.viewModel.checkingText }
    }

    AuthenticationViewScreen {
        objectName: "relocationState"
        anchors.fill: parent
        shown: root.shownState === AuthenticationViewModel.NeedsRelocation && root.viewModel.relocationGate !== null
        insertScale: root.reduceMotion ? 1 : 0.97
        insertDuration: root.plainDuration
        removeDuration: root.plainDuration
        insertEasing: Easing.InOutQuad
        removeEasing: Easing.InOutQuad
        // The gates are loaded by address too: most starts show neither.
        content: Item {
            Loader {
                anchors.centerIn: parent
                Component.onCompleted: setSource(Qt.resolvedUrl("RelocationGateView.qml"),
                                                 { "model": root.viewModel.relocationGate })
            }
        }
    }

    AuthenticationViewScreen {
        objectName: "accessibilityState"
        anchors.fill: parent
        shown: root.shownState === AuthenticationViewModel.NeedsAccessibility && root.viewModel.accessibilityGate !== null
        insertScale: root.reduceMotion ? 1 : 0.97
        insertDuration: root.plainDuration
        insertEasing: Easing.InOutQuad
        // The gate's model goes with the state, so the gate leaves at once.
        removeDuration: 0
        content: Item {
            Loader {
                anchors.centerIn: parent
                Component.onCompleted: setSource(Qt.resolvedUrl("AccessibilityGateView.qml"),
                                                 { "model": root.viewModel.accessibilityGate })
            }
        }
    }

    AuthenticationViewScreen {
        id: signIn
        objectName: "signInState"
        anchors.fill: parent
        shown: root.shownState === AuthenticationViewModel.Unauthenticated
        readonly property bool fromDashboard: root.viewModel.loginArrivesFromDashboard && !root.reduceMotion
        insertScale: root.reduceMotion ? 1 : 0.97
        insertDuration: fromDashboard ? 280 : root.plainDuration
        insertDelay: fromDashboard ? 300 : 0
        insertEasing: fromDashboard ? Easing.OutCubic : Easing.InOutQuad
        removeDuration: fromDashboard ? 120 : root.plainDuration
        content: Item {
            id: signInHost
            Loader {
                id: signInFlow
                objectName: "signInFlowLoader"
                anchors.fill: parent
                Component.onCompleted: {
                    if (root.viewModel.signInFlowSource.toString().length > 0)
                        setSource(root.viewModel.signInFlowSource, { "authManager": root.viewModel.authManager })
                }
            }
            Connections {
                target: signInFlow.item
                ignoreUnknownSignals: true
                function onAuthenticated() { root.viewModel.signInCompleted() }
                function onContentHeight(height) { root.viewModel.reportLoginContentHeight(height) }
            }
        }
    }

    AuthenticationViewScreen {
        objectName: "mainContentState"
        anchors.fill: parent
        shown: root.shownState === AuthenticationViewModel.Authenticated
        insertScale: root.reduceMotion ? 1 : 0.96
        insertDuration: root.reduceMotion ? 120 : 550
        insertEasing: Easing.OutCubic
        removeDuration: 300
        removeEasing: root.reduceMotion ? Easing.InOutQuad : Easing.OutCubic
        // Loaded by address: the root scene's first frame loads none of the signed-in content's
        // types (the dashboard, the export and processing screens, the tour's layers).
        content: Item {
            Loader {
                id: mainContent
                anchors.fill: parent
                Component.onCompleted: setSource(Qt.resolvedUrl("AuthenticationViewMainContent.qml"),
                                                 { "viewModel": root.viewModel, "contentModel": root.contentModel })
            }
            Binding {
                target: mainContent.item
                property: "contentModel"
                value: root.contentModel
                when: mainContent.item !== null
            }
        }
    }

    // Over whatever is shown while a password-recovery link is being acted on.
    AuthenticationViewResetSheet {
        objectName: "resetPasswordSheet"
        viewModel: root.viewModel
        animated: root.sheetAnimated
    }
}
