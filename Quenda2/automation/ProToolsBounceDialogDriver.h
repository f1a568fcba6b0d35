#pragma once

// Drives Pro Tools' Bounce Mix dialog through accessibility: brings Pro Tools forward, selects the
// whole session when no range is given, opens the dialog from the File menu, fills its controls
// from a plan (each read back), confirms it and waits for the bounce progress to go. Keeps
// nothing between calls. Main thread.

#include <Quenda2/automation/ProToolsBounceDialogDriving.h>

#include <SystemKit/time/Sleeper.h>
#include <SystemKit/workspace/Workspace.h>

namespace quenda {

class AXUIAutomator;

class ProToolsBounceDialogDriver final : public ProToolsBounceDialogDriving {
public:
    explicit ProToolsBounceDialogDriver(AXUIAutomator& ui, sk::Sleeper& sleeper = sk::systemSleeper(),
                                        sk::Workspace& workspace = sk::Workspace::shared());

    QCoro::Task<std::vector<std::string>> bounce(ProToolsBounceDialogPlan plan, std::stop_token stop = {}) override;
    QCoro::Task<void> turnOffAddMp3() override;
    QCoro::Task<void> cancelBounceProgress() override;

private:
    AXUIAutomator& ui_;
    sk::Sleeper& sleeper_;
    sk::Workspace& workspace_;
};

} // namespace quenda
