import QtQuick
import QtQuick.Controls
import Quenda.UI
import Quenda.Dashboard

// The card of the session open in Pro Tools: a status dot before its title, live or not. Only a
// live card runs its action; a card that is not live is dimmed and never lights.
PressableCardButtonStyle {
    id: card

    required property CurrentSessionActionModel model

    isEnabled: model.isLive
    opacity: model.opacity
    onClicked: card.model.activate()

    Accessible.name: model.title
    Accessible.description: model.subtitle
    ToolTip.visible: hoverWatch.hovered && model.help.length > 0
    ToolTip.text: model.help
    ToolTip.delay: Theme.toolTipDelay

    label: DashboardCardBody {
        symbolName: card.model.icon
        iconAccent: card.model.iconAccent
        iconPadding: card.model.iconPadding
        verticalPadding: card.model.verticalPadding
        fillOpacity: card.model.fillOpacity
        outlineLit: card.model.outlineLit
        title: card.model.title
        subtitle: card.model.subtitle
        titleElide: Text.ElideMiddle
        showsDot: true
        dotLit: card.model.dotLit
    }

    HoverHandler {
        id: hoverWatch
        onHoveredChanged: card.model.isHover = hovered
    }
}
