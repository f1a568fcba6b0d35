#pragma once

#include <ProToolsSimulator/simulator/BounceRun.h>
#include <ProToolsSimulator/ui/BounceMixDialog.h>
#include <ProToolsSimulator/ui/EditableText.h>
#include <ProToolsSimulator/ui/SessionWindows.h>

#include <SystemKit/accessibility/TreeBackend.h>
#include <SystemKit/events/EventPosting.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ptsim {

// One interface's Bounce Mix dialog, under one lock. The tree's actions and writes, the interface's
// key and mouse handlers and its late changes call in with no other lock held; beneath its own lock
// it takes only the interface's, the tree's, ProTools' and the bounce runner's, which never call
// back into it. Starting a bounce and running a menu command happen after it is released.
class BounceMixState final : public std::enable_shared_from_this<BounceMixState> {
public:
    explicit BounceMixState(ProToolsInterface& ui) : ui_(ui) {}

    // Shows the chosen menu spelling, wires the items' presses (BounceMixDialog.cpp).
    void setBehaviour(BounceMixBehaviour behaviour);
    void bounceItemPressed();
    void selectAllPressed();
    std::optional<sk::ax::ElementId> open();
    std::optional<sk::ax::ElementId> window();
    // The confirmed dialog's bounce: its settings over the timeline selection, else the session's
    // clips from the start. No lock held.
    void startConfirmedBounce(const BounceMixSettings& settings);

    // While the dialog is open it holds the keyboard and the mouse (BounceMixControls.cpp).
    bool key(const sk::PostedEvent& event);
    bool mouse(const sk::PostedEvent& event, sk::ax::ElementId window);

private:
    enum class PopUpKind { fileType, fileFormat, bitDepth, sampleRate, mixSource };
    struct PopUp {
        PopUpKind kind = PopUpKind::fileType;
        sk::ax::ElementId element = 0;
        std::vector<std::string> items;
        std::optional<sk::ax::ElementId> menu;
        bool menuComing = false; // pressed, its menu not shown yet
    };
    struct CheckBox {
        std::string name; // "Offline", "Add MP3", "Bypass Effects"
        sk::ax::ElementId element = 0;
        CheckBoxShown shown = CheckBoxShown::shown;
    };
    struct Dialog {
        std::uint64_t generation = 0;
        sk::ax::ElementId window = 0;
        sk::ax::ElementId field = 0;
        WindowFrame fieldFrame;
        EditableText text;
        bool focused = false;
        std::vector<PopUp> popUps;
        std::vector<CheckBox> boxes;
        sk::ax::ElementId confirm = 0;
        sk::ax::ElementId cancel = 0;
        sk::ax::ElementId close = 0;
    };
    enum class Ending { confirmed, dismissed };

    // Everything below runs under mutex_.
    // BounceMixDialog.cpp: the window and its buttons.
    bool openLocked();
    sk::ax::ElementId addGroup(sk::ax::ElementId parent, const std::string& title, const WindowFrame& frame);
    void addButtons(sk::ax::ElementId parent, const WindowFrame& frame);
    // The dialog closes, unless its behaviour keeps it; the settings to bounce with when confirmed.
    std::optional<BounceMixSettings> endLocked(Ending ending);
    bool isOpenLocked();
    std::optional<sk::ax::ElementId> menuItemElementLocked(const std::vector<std::string>& path);

    // BounceMixControls.cpp: the field, the pop-ups, the checkboxes.
    void addField(sk::ax::ElementId parent, const WindowFrame& frame, const std::string& name);
    void showFieldLocked();
    sk::ax::Status writeField(std::uint64_t generation, std::string_view attribute, const sk::ax::Value& value);
    void addPopUp(sk::ax::ElementId parent, PopUpKind kind, const WindowFrame& frame, const BounceMixSettings& now);
    void pressPopUp(std::uint64_t generation, std::size_t index);
    void showMenuLocked(std::size_t index);
    void closeMenusLocked();
    void pressItem(std::uint64_t generation, std::size_t index, const std::string& title);
    void addCheckBox(sk::ax::ElementId parent, const std::string& name, const WindowFrame& frame, bool ticked);
    void pressCheckBox(std::uint64_t generation, std::size_t index);
    bool typeLocked(const sk::PostedEvent& event);

    ProToolsInterface& ui_;
    mutable std::mutex mutex_;
    BounceMixBehaviour behaviour_;
    std::optional<Dialog> dialog_;
    bool opening_ = false;
    std::uint64_t generations_ = 0;
    // The File and Edit menu items it wired, by path (a hidden item has no title to find it by).
    std::map<std::vector<std::string>, sk::ax::ElementId> menuItems_;
};

// Pro Tools' kept settings as the dialog's pop-ups word them, and back (BounceMixControls.cpp).
std::string fileTypeLabel(AudioContainer container);
std::string fileFormatLabel(BounceLayout layout);
std::string bitDepthLabel(SampleFormat format);
std::string sampleRateLabel(int rate);

} // namespace ptsim
