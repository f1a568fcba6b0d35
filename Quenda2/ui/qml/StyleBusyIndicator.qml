import QtQuick
import QtQuick.Controls

// The style's busy indicator, for the spinners that load it only once they first run.
BusyIndicator {}
