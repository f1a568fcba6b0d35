#pragma once

// Drives Pro Tools' Bounce Mix dialog through accessibility: brings Pro Tools forward, selects the
// whole session when no range is given, opens the dialog from the File menu, fills its controls
// from a plan (each read back), confirms it and waits for the bounce progress to go. Keeps
// nothing between calls. Main thread.
//
// Keys (Escape, Command-A, the typed file name) go through the HID tap to whatever application
// is in front, so each burst is sent only while Pro Tools is frontmost, looked at just before.

#include <Quenda2/automation/export/ProToolsBounceDialogDriving.h>

#include <SystemKit/accessibility/Element.h>
#include <SystemKit/time/Sleeper.h>
#include <SystemKit/workspace/Workspace.h>

#include <optional>
#include <string_view>

namespace quenda {

class AXUIAutomator;

class ProToolsBounceDialogDriver final : public ProToolsBounceDialogDriving {
public:
    using Element = sk::ax::Element;
    enum class CheckboxState { ticked, unticked, unreadable };

    explicit ProToolsBounceDialogDriver(AXUIAutomator& ui, sk::Sleeper& sleeper = sk::systemSleeper(),
                                        sk::Workspace& workspace = sk::Workspace::shared());

    QCoro::Task<std::vector<std::string>> bounce(ProToolsBounceDialogPlan plan, std::stop_token stop = {}) override;
    QCoro::Task<void> turnOffAddMp3() override;
    QCoro::Task<void> cancelBounceProgress() override;

    // A static text reading "Bouncing" or "Time Remaining" (its value, else its title), any case.
    static bool isBounceProgressText(const Element& element);
    // A check box whose title contains one of the labels, any case.
    static bool isCheckbox(const Element& element, const std::vector<std::string>& labels);
    // The pop-up shows the label, or either text contains the other, any case.
    static bool popUpValueMatches(const Element& popUp, std::string_view wanted);
    // The value as a number: zero unticked, any other ticked.
    static CheckboxState checkboxValue(const Element& checkbox);
    // The first pop-up showing none of the file type, format, bit depth and sample rate values.
    static std::optional<Element> findMixSourcePopUp(const Element& dialog, std::stop_token stop = {});

private:
    // --- The dialog's way in and out ---
    QCoro::Task<std::optional<Element>> waitForProToolsMenuBar(int timeoutMs, int pollMs);
    QCoro::Task<Element> openBounceDialog(Element application);
    QCoro::Task<void> confirmDialog(Element dialog, Element application);
    QCoro::Task<void> waitForBounceProgress(Element application, std::stop_token stop);
    void cancelDialogAfterFailure(const Element& application);
    // The first window, Edit and Mix windows aside, that shows the bounce progress text.
    static std::optional<Element> progressPanel(const Element& application, std::stop_token stop = {});
    // Escape through the HID tap while Pro Tools is in front; otherwise skipped and logged.
    bool sendEscape(std::string_view purpose);
    // Three requests, each given 700 ms, checked every 100 ms: whether Pro Tools is in front.
    QCoro::Task<bool> bringProToolsForward(std::stop_token stop = {});

    // --- Filling it; each note is for the user ---
    QCoro::Task<std::vector<std::string>> configureDialog(Element dialog, ProToolsBounceDialogPlan plan,
                                                          std::stop_token stop);
    QCoro::Task<std::optional<std::string>> setFileName(std::string fileName, Element dialog, std::stop_token stop);
    QCoro::Task<void> setFileTypePopUp(Element dialog, std::string name, std::string label, std::stop_token stop);
    QCoro::Task<void> setFileFormatPopUp(Element dialog, std::string name, std::string label, std::stop_token stop);
    QCoro::Task<void> setBitDepthPopUp(Element dialog, std::string name, std::string label, std::stop_token stop);
    QCoro::Task<void> setSampleRatePopUp(Element dialog, std::string name, std::string label, std::stop_token stop);
    QCoro::Task<void> setPopUpInDomain(Element dialog, std::string name, std::string label,
                                       bool (*inDomain)(const std::string&), std::stop_token stop);
    QCoro::Task<void> selectPopUpItem(std::string label, Element popUp, std::string name, Element dialog);
    QCoro::Task<bool> popUpAttempt(std::string label, Element popUp, std::string name, int attempt);
    QCoro::Task<void> setCheckbox(Element checkbox, bool wanted, std::string name);
    QCoro::Task<void> setOffline(Element dialog, bool wanted, std::stop_token stop);
    QCoro::Task<std::optional<std::string>> turnOffAddMp3InDialog(Element dialog, std::stop_token stop);
    QCoro::Task<std::optional<std::string>> setBypassEffects(Element dialog, bool wanted, std::stop_token stop);

    AXUIAutomator& ui_;
    sk::Sleeper& sleeper_;
    sk::Workspace& workspace_;
};

} // namespace quenda
