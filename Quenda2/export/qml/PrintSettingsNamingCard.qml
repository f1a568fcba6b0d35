import QtQuick
import Quenda.UI
import Quenda.Export

// "Naming": the base file name and suffix as typed, and the casing applied to the files' names.
PrintSettingsCard {
    id: card

    required property PrintSettingsModel settings
    property int layoutWidth: LayoutWidth.Regular

    title: "Naming"
    panelSpacing: 14
    OnboardingAnchor.name: "exportSettingsNaming"

    PrintSettingsTextRow {
        objectName: "baseFileNameRow"
        width: card.panelWidth
        label: "Base filename"
        placeholder: "Song name"
        text: card.settings.baseFileName
        onEdited: (text) => card.settings.baseFileName = text
    }
    PrintSettingsDivider {}
    PrintSettingsTextRow {
        objectName: "fileSuffixRow"
        width: card.panelWidth
        label: "Suffix"
        placeholder: "e.g. _master"
        text: card.settings.fileSuffix
        onEdited: (text) => card.settings.fileSuffix = text
    }
    PrintSettingsDivider {}
    VPicker {
        objectName: "casingPicker"
        width: card.panelWidth
        title: "Casing"
        items: card.settings.namingStyleItems
        selectedItem: card.settings.namingStyle
        itemTitle: (style) => card.settings.namingStyleTitle(style)
        layoutWidth: card.layoutWidth
        onSelectedItemWritten: (style) => card.settings.namingStyle = style
    }
}
