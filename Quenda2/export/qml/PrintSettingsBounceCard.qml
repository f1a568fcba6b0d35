import QtQuick
import Quenda.UI
import Quenda.Export

// "Bounce": the run's mix source (shimmering and closed while the routes load), its warning
// when the session does not use it, and the bounce method.
PrintSettingsCard {
    id: card

    required property PrintSettingsModel settings
    property int layoutWidth: LayoutWidth.Regular

    title: "Bounce"
    panelSpacing: 14
    OnboardingAnchor.name: "exportSettingsBounce"

    LoadingShimmer {
        id: mixSourceLoading
        objectName: "mixSourceShimmer"
        width: card.panelWidth
        active: card.settings.mixSourceLoading

        LoadingShimmerPlaceholder {
            shimmer: mixSourceLoading
            width: card.panelWidth

            VPicker {
                objectName: "mixSourcePicker"
                width: card.panelWidth
                enabled: !card.settings.mixSourceLoading
                title: "Mix source"
                items: card.settings.mixSourceItems
                selectedItem: card.settings.mixSourceIndex
                // A new function whenever the titles change, so that the menu reads them afresh.
                itemTitle: {
                    const titles = card.settings.mixSourceTitles
                    return (index) => titles[index]
                }
                layoutWidth: card.layoutWidth
                onSelectedItemWritten: (index) => card.settings.chooseMixSource(index)
            }
        }
    }
    InlineWarningLabel {
        objectName: "mixSourceWarning"
        width: card.panelWidth
        visible: card.settings.hasMixSourceWarning
        message: card.settings.mixSourceWarning
    }
    PrintSettingsDivider {}
    VPicker {
        objectName: "methodPicker"
        width: card.panelWidth
        title: "Method"
        items: card.settings.methodItems
        selectedItem: card.settings.method
        itemTitle: (method) => card.settings.methodTitle(method)
        layoutWidth: card.layoutWidth
        onSelectedItemWritten: (method) => card.settings.method = method
    }
}
