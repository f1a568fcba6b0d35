import QtQuick

// The pointing hand while the pointer is over the parent; put it inside a control and bind
// `enabled` to whether the control is. A handler sets no cursor once it is gone, so nothing stays
// pushed.
HoverHandler {
    cursorShape: Qt.PointingHandCursor
}
