import QtQuick
import Quenda.UI
import Quenda.Shell

// The application's one main window: the root scene in its content, the menu bar above it, the
// login or dashboard size the root scene asks for (`rootScene.windowSizeClass`), and the single
// "Settings" window the menu opens. A plain window with the bar above its content: an
// application window of Quick Controls would load its style's documents for itself and its bar.
Window {
    id: mainWindow
    objectName: "main"

    required property QtObject rootScene
    // The signed-in content's view model and the window as that content sees it; without them
    // (the gallery, tests) the main content is a placeholder.
    property QtObject contentModel: null
    property MainContentWindow contentWindow: null
    // The root scene's file, relative to this module; tests give a stand-in.
    property url sceneSource: Qt.resolvedUrl("AuthenticationView.qml")
    readonly property alias sizing: sizing
    readonly property alias settingsWindow: settings
    readonly property alias editCommands: editCommands

    title: "Quenda"
    visible: true
    color: Theme.windowBackground
    UiEnvironment.usesPanelChrome: false

    palette.window: Theme.windowBackground
    palette.windowText: Theme.textPrimary
    palette.base: Theme.controlBackground
    palette.text: Theme.textPrimary
    palette.button: Theme.controlBackground
    palette.buttonText: Theme.textPrimary
    palette.highlight: Theme.controlAccent
    palette.highlightedText: Theme.textPrimary
    palette.light: Theme.controlBackground
    palette.mid: Theme.separator
    palette.dark: Theme.separator

    MainWindowMenuBar {
        id: menus
        width: parent.width
        editCommands: editCommands
        onSettingsChosen: settings.open()
        onQuitChosen: Qt.quit()
    }

    WindowSizingModel {
        id: sizing
        objectName: "windowSizing"
        windowSizeClass: mainWindow.rootScene.windowSizeClass ?? WindowSizingModel.login
        // The sign-in screens (the unauthenticated state) may make the login window taller.
        loginHeightAllowed: mainWindow.rootScene.authState === 4
        reduceMotion: mainWindow.UiEnvironment.reduceMotion
        chromeHeight: menus.height
    }

    EditCommandsModel {
        id: editCommands
    }

    // Loaded on the first open: the main window's start loads none of the settings' types.
    SettingsWindowController {
        id: settings
        windowSource: Qt.resolvedUrl("SettingsWindow.qml")
    }
    Connections {
        target: settings.window
        ignoreUnknownSignals: true
        function onMainWindowRequested() {
            mainWindow.show()
            mainWindow.raise()
            mainWindow.requestActivate()
        }
    }
    // The tour's settings steps draw over the Settings window once it exists.
    Binding {
        target: settings.window
        property: "tour"
        value: mainWindow.contentModel !== null ? mainWindow.contentModel.tour : null
        when: settings.window !== null
    }

    // The sign-in screens report the content height they need.
    Connections {
        target: mainWindow.rootScene
        ignoreUnknownSignals: true
        function onLoginContentHeightReported(height) {
            sizing.fitLoginHeight(height)
        }
    }

    MainWindowProbe {
        objectName: "mainWindowProbe"
        anchors.fill: contentArea
        onAdopted: window => {
            sizing.adoptWindow(window)
            if (mainWindow.contentWindow !== null)
                mainWindow.contentWindow.adoptWindow(window)
        }
    }

    Binding {
        when: mainWindow.contentWindow !== null
        target: mainWindow.contentWindow
        property: "chromeHeight"
        value: menus.height
    }
    Binding {
        when: mainWindow.contentWindow !== null
        target: mainWindow.contentWindow
        property: "framesHeld"
        value: sizing.hasFrozenSize
    }

    // The signed-in content asks for the settings window, and sets the window's minimum.
    Connections {
        target: mainWindow.contentWindow
        function onSettingsRequested() {
            settings.open()
        }
    }
    Connections {
        target: mainWindow.contentModel
        ignoreUnknownSignals: true
        function onMinimumContentSizeChanged() {
            mainWindow.reportContentMinimum()
        }
    }
    function reportContentMinimum() {
        if (contentModel === null)
            return
        sizing.reportDashboardMinWidth(contentModel.minimumContentWidth)
        sizing.reportDashboardMinHeight(contentModel.minimumContentHeight)
    }

    MainWindowContent {
        id: contentArea
        objectName: "mainWindowContent"
        anchors.top: menus.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        rootScene: mainWindow.rootScene
        contentModel: mainWindow.contentModel
        sceneSource: mainWindow.sceneSource
        frozenContentSize: sizing.frozenContentSize
    }

    Component.onCompleted: {
        // Opened at the login size (assigned once: the sizing moves the window from here on).
        width = sizing.loginContentSize.width
        height = sizing.loginContentSize.height + menus.height
        reportContentMinimum()
        AppDelegate.applicationDidFinishLaunching()
    }
}
