#pragma once

// Pro Tools' Bounce Mix dialog as the automation sees it: one bounce through the dialog, Add MP3
// switched off, and Cancel pressed on a running bounce's progress. Main thread.

#include <Quenda2/automation/export/ProToolsBounceRequest.h>

#include <QCoro/QCoroTask>

#include <stop_token>
#include <string>
#include <vector>

namespace quenda {

class ProToolsBounceDialogDriving {
public:
    virtual ~ProToolsBounceDialogDriving() = default;

    // Fills and confirms the dialog and waits for the bounce to finish; the notes for the user
    // (what was left undone or unverified). Throws CoreError automationFailed, or
    // sk::CancellationError once `stop` is requested (the dialog left closed, a running bounce
    // stopped).
    virtual QCoro::Task<std::vector<std::string>> bounce(ProToolsBounceDialogPlan plan, std::stop_token stop = {}) = 0;
    // Opens the dialog, unticks Add MP3 and closes it with Cancel. Throws CoreError automationFailed.
    virtual QCoro::Task<void> turnOffAddMp3() = 0;
    // Presses Cancel on the bounce progress, if there is one. Never throws.
    virtual QCoro::Task<void> cancelBounceProgress() = 0;
};

} // namespace quenda
