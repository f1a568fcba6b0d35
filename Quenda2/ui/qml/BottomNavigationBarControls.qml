import QtQuick
import Quenda.UI
import QtQuick.Layouts

// The bar's controls, leading to trailing: the panel chrome's home button, the back slot (the way
// out of the flow, the previous step or the home button), the secondary button on the last page
// and the primary button. Everything it shows and does is decided by the bar's model.
RowLayout {
    id: controls

    required property BottomNavigationBarModel model

    spacing: model.metrics.controlsSpacing

    BottomBarHomeButton {
        objectName: "bottomBarLeadingHomeButton"
        requested: controls.model.showsLeadingHomeButton
    }

    BottomNavigationBarSlot {
        model: controls.model
        shown: controls.model.backSlot === BottomNavigationBarModel.ExitBack
               || controls.model.backSlot === BottomNavigationBarModel.PreviousStep

        BarIconButton {
            objectName: "bottomBarBackButton"
            systemImage: controls.model.backSystemImage
            name: controls.model.backName
            help: controls.model.backHelp
            onClicked: {
                if (controls.model.backSlot === BottomNavigationBarModel.ExitBack)
                    controls.model.exitBack()
                else
                    controls.model.back()
            }
        }
    }

    BottomNavigationBarSlot {
        model: controls.model
        shown: slotHome.requested && slotHome.homeModel.isShown

        BottomBarHomeButton {
            id: slotHome
            requested: controls.model.backSlot === BottomNavigationBarModel.Home
        }
    }

    BottomNavigationBarSlot {
        model: controls.model
        shown: controls.model.showsSecondaryButton

        QuendaButton {
            objectName: "bottomBarSecondaryButton"
            buttonStyle: controls.model.usesPanelChrome ? ButtonStyleModel.Primary : ButtonStyleModel.SystemBordered
            isPrimary: false
            text: controls.model.secondaryActionLabel
            enabled: !controls.model.isSecondaryDisabled
            onClicked: controls.model.secondary()
        }
    }

    PrimaryButtonStyleChoice {
        objectName: "bottomBarPrimaryButton"
        OnboardingAnchor.name: "wizardCommitBar"
        text: controls.model.primaryLabel
        enabled: !controls.model.isPrimaryDisabled
        onClicked: controls.model.forward()
    }
}
