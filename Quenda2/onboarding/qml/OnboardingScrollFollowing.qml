import QtQuick
import Quenda.Onboarding

// Put inside a Flickable (or give it one): scrolls the current tour step's anchor into view,
// easing in and out over 0.45 s. Anchored items carry `OnboardingAnchor.name`.
//     Flickable { id: pane; ... OnboardingScrollFollowing { flickable: pane; state: tour } }
Item {
    id: root

    property Item flickable: null
    property QtObject state: null

    OnboardingScrollFollower {
        id: follower
        state: root.state
        flickable: root.flickable
        onScrollRequested: (x, y) => {
            move.stop();
            moveX.to = x;
            moveY.to = y;
            move.start();
        }
    }

    ParallelAnimation {
        id: move
        NumberAnimation { id: moveX; target: root.flickable; property: "contentX"; duration: 450; easing.type: Easing.InOutQuad }
        NumberAnimation { id: moveY; target: root.flickable; property: "contentY"; duration: 450; easing.type: Easing.InOutQuad }
    }
}
