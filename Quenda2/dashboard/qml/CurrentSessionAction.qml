import QtQuick
import QtQuick.Templates as T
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
    // The templates' attached tooltip: the style's one is made on its first show.
    T.ToolTip.visible: hoverWatch.hovered && model.help.length > 0
    T.ToolTip.text: model.help
    T.ToolTip.delay: Theme.toolTipDelay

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
