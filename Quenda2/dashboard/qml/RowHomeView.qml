import QtQuick
import Quenda.UI
import Quenda.Dashboard

// A card for one workflow button ("Open a Session…"): its title, symbol and a subtitle for the
// open session. It lights on hover even when disabled; only an enabled row runs its click.
PressableCardButtonStyle {
    id: row

    required property RowHomeViewModel model

    isEnabled: model.isEnabled
    opacity: model.opacity
    onClicked: row.model.activate()
    Accessible.name: model.title

    label: DashboardCardBody {
        symbolName: row.model.systemImage
        iconAccent: row.model.iconAccent
        iconScales: row.model.iconScales
        iconPadding: row.model.iconPadding
        verticalPadding: row.model.verticalPadding
        fillOpacity: row.model.fillOpacity
        outlineLit: row.model.outlineLit
        title: row.model.title
        subtitle: row.model.subtitle
        titleElide: Text.ElideRight
    }

    HoverHandler {
        onHoveredChanged: row.model.isHover = hovered
    }
    Binding {
        target: row.model
        property: "reduceMotion"
        value: row.UiEnvironment.reduceMotion
    }
}
