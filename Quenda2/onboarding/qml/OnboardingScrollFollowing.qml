import QtQuick
import Quenda.Onboarding

// Put inside a Flickable (or give it one): scrolls the current tour step's anchor into view,
// easing in and out over 0.45 s. Anchored items carry `OnboardingAnchor.name`.
//     Flickable { id: pane; ... OnboardingScrollFollowing { flickable: pane; state: tour } }
// Or give it a `scope` in place of the flickable: the step's anchor is looked for anywhere in it
// and scrolls in the nearest Flickable around it that declares `followsTour: true`.
Item {
    id: root

    property Item flickable: null
    property Item scope: null
    property QtObject state: null

    OnboardingScrollFollower {
        id: follower
        state: root.state
        flickable: root.flickable
        scope: root.scope
        onScrollRequested: (x, y, target) => {
            move.stop();
            moveX.target = target;
            moveY.target = target;
            moveX.to = x;
            moveY.to = y;
            move.start();
        }
    }

    ParallelAnimation {
        id: move
        NumberAnimation { id: moveX; property: "contentX"; duration: 450; easing.type: Easing.InOutQuad }
        NumberAnimation { id: moveY; property: "contentY"; duration: 450; easing.type: Easing.InOutQuad }
    }
}
