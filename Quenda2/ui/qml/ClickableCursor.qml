import QtQuick
import Quenda.UI

// The pointing hand over a clickable thing (a row, a card, a small button): put it inside the
// clickable item. The cursor belongs to the item under the pointer, so nested clickables each
// show their own hand, and an item that goes away under the pointer takes its cursor with it.
//     Rectangle { ...; TapHandler { onTapped: ... }; ClickableCursor {} }
HoverHandler {
    cursorShape: Qt.PointingHandCursor
}
