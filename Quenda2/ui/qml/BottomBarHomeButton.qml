import QtQuick
import Quenda.UI

// The bar's home button, built from the window's back-to-dashboard contract; nothing while the
// contract does not offer going home.
HomeExitConfirmationButton {
    id: control

    readonly property BottomBarHomeButtonModel homeModel: BottomBarHomeButtonModel {
        homeExit: control.UiEnvironment.homeExit
    }

    // False where the bar has no place for it; it then stays hidden whatever the contract says.
    property bool requested: true

    objectName: "bottomBarHomeButton"
    buttonModel: homeModel.button
    visible: requested && homeModel.isShown
}
