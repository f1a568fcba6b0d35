import QtQuick
import QtQuick.Controls

// The queue button's spinner: the style's busy indicator, loaded only once the queue processes.
BusyIndicator {}
