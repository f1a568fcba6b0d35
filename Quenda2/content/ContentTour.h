#pragma once

// The guided tour as the main window sees it: whether anything of it is on screen, the flow
// break through which it asks before an action would leave it, and the notes it takes of the
// window's moves. The onboarding model implements it; without a tour (NoContentTour) nothing is
// ever on screen and every note is dropped. Main thread only.

#include <Quenda2/content/ContentScreens.h>

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace quenda::content {

// A pending request to leave the tour: the words of the action ("Go Home", "Open the Queue",
// "Open Settings") and the action, run once the tour has been finished.
struct TourFlowBreak {
    QString destination;
    std::function<void()> action;
};

class ContentTour : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~ContentTour() override = default;

    // An active block, the hub, the finale, a prompt or a pending flow break.
    virtual bool isOnScreen() const = 0;
    virtual bool hasActiveBlock() const = 0;
    // On screen, and its hub hidden or its opening page seen.
    virtual bool offersEndOnboarding() const = 0;
    // The current step waits for the Settings window to open / names a settings section.
    virtual bool currentStepOpensSettings() const = 0;
    virtual bool currentStepNamesSettingsSection() const = 0;

    virtual void requestFlowBreak(TourFlowBreak flowBreak) = 0;
    virtual void finishTour() = 0;
    virtual void advanceStep() = 0;
    virtual void noteNavigation(AppState screen) = 0;
    virtual void noteImportPane(ImportScreens::Value pane) = 0;
    virtual void noteExportPane(ExportScreens::Value pane) = 0;
    // A run of the queue ended: a step gated on it moves on.
    virtual void noteQueueFinished() = 0;
    // A pass went to the queue instead of to the processing screen: a block whose current step
    // waits for that screen is complete.
    virtual void noteQueuedInsteadOfProcessing() = 0;
    // The user opened a track's route picker or picked an output for it on the session-settings
    // page: a step that counts routing picks counts one.
    virtual void noteRoutingInteraction() = 0;

Q_SIGNALS:
    // Any of the states above changed.
    void changed();
};

// No tour: nothing on screen, every note dropped; a flow break runs nothing.
class NoContentTour final : public ContentTour {
    Q_OBJECT

public:
    using ContentTour::ContentTour;

    bool isOnScreen() const override { return false; }
    bool hasActiveBlock() const override { return false; }
    bool offersEndOnboarding() const override { return false; }
    bool currentStepOpensSettings() const override { return false; }
    bool currentStepNamesSettingsSection() const override { return false; }
    void requestFlowBreak(TourFlowBreak) override {}
    void finishTour() override {}
    void advanceStep() override {}
    void noteNavigation(AppState) override {}
    void noteImportPane(ImportScreens::Value) override {}
    void noteExportPane(ExportScreens::Value) override {}
    void noteQueueFinished() override {}
    void noteQueuedInsteadOfProcessing() override {}
    void noteRoutingInteraction() override {}
};

} // namespace quenda::content
