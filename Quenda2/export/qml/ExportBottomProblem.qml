import QtQuick
import Quenda.UI
import Quenda.Export

// Above the bottom bar, after Print handed nothing to the queue: why, with a way to close it.
InlineWarningBanner {
    id: problem

    required property ExportScreenController controller

    messages: controller.handOffProblem.length > 0 ? [controller.handOffProblem] : []
    action: InlineWarningAction {
        title: "OK"
        onPerformed: problem.controller.dismissHandOffProblem()
    }
}
