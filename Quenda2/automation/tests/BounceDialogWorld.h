/*
 * Each run first turns the public settings into a static element tree, and everything after that
 * happens in callbacks hung on its elements. Pressing a Bounce menu item adds the dialog window,
 * and pressing one of the dialog's buttons stores what its controls show, removes the window and,
 * unless the button is Cancel, puts up or schedules progress panels. Presses, focus writes and
 * posted events all end in one list of actions, which tests compare with the order they expect.
 * The menu and window settings must be in place before the first run, because the tree is built
 * only once.
 */
#pragma once

// A Pro Tools for the Bounce Mix dialog driver's unit tests: a synthetic element tree with an
// English menu bar, an Edit window, File menu spellings of Bounce Mix and a dialog built as the
// test describes it, opened when a Bounce menu item is pressed; a desktop on which Pro Tools is
// in front (or leaves it); and one log of what happened, in order, across presses, focus writes
// and posted events. Everything runs on the tree's virtual time.

#include "BounceDialogRun.h"
#include "SyntheticElementTree.h"

#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/accessibility/ProToolsAX.h>
#include <Quenda2/automation/accessibility/ProToolsAppIdentity.h>
#include <Quenda2/automation/export/ProToolsBounceDialogDriver.h>

#include <SystemKit/events/EventPosting.h>
#include <SystemKit/events/KeyboardLayout.h>
#include <SystemKit/logging/Logger.h>
#include <SystemKit/text/Text.h>
#include <SystemKit/workspace/Desktop.h>
#include <SystemKit/workspace/Workspace.h>

#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quenda::test::bouncedialog {

using namespace std::chrono_literals;
using Id = sk::ax::ElementId;
using Texts = std::vector<std::string>;

inline constexpr sk::ProcessId otherPid = 5151;

// Pro Tools and one other application; Pro Tools comes forward when asked unless it refuses.
class Desktop final : public sk::DesktopBackend {
public:
    std::vector<sk::DesktopApplication> applications() override
    {
        return {{SyntheticElementTree::pid, "com.avid.ProTools", "Pro Tools", false},
                {otherPid, "com.example.Other", "Other", false}};
    }
    std::optional<sk::ProcessId> frontmostApplication() override { return front; }
    // Reports success even when Pro Tools is refused the front, so a caller learns the truth only
    // by asking for the frontmost application afterwards. The refusal covers Pro Tools alone; any
    // other pid still takes the front.
    bool activate(sk::ProcessId pid) override
    {
        if (pid != SyntheticElementTree::pid || !refusesFront) {
            front = pid;
        }
        return true;
    }
    bool hide(sk::ProcessId) override { return true; }

    // Another application takes the front, and Pro Tools no longer comes back.
    void loseFront()
    {
        // Both fields are needed: with the front changed alone, the next activate call for Pro
        // Tools would bring it back.
        front = otherPid;
        refusesFront = true;
    }

    sk::ProcessId front = SyntheticElementTree::pid;
    bool refusesFront = false;
};

// Hands each posted event to a callback and ignores its target. The callback must be set before
// the first event, since calling an empty std::function throws; World sets it in its constructor.
class Sink final : public sk::EventSink {
public:
    void post(const sk::PostedEvent& event, const sk::EventTarget&) override { onEvent(event); }
    std::function<void(const sk::PostedEvent&)> onEvent;
};

struct PopUpSpec {
    std::string value;
    Texts items;
    // When false, the pick is still logged and the menu still closes, but the old value stays.
    bool takesPick = true; // a picked item shows as the value
    // When false, the press is logged but no menu is added, so there are no items to find.
    bool opens = true;     // a press shows the menu
};

struct CheckboxSpec {
    std::string title;
    double value = 0;
    // Ignored presses are logged too. With {"Add MP3", 1, 5}, two presses give two "press Add MP3"
    // actions, leave 3 still to be ignored, and the box still reads 1.
    int ignoredPresses = 0; // presses that change nothing before one toggles
};

// The dialog as it opens; the defaults fit the default plan, so that nothing needs setting.
struct DialogSpec {
    bool appears = true;
    bool hasField = true;
    bool fieldTakesWrites = true;
    bool fieldHasFrame = true;
    // What the field shows once typing starts; nothing leaves it as it is.
    std::function<void(SyntheticElementTree&, Id field)> afterTyping;
    // The keys serve the log and shownAtClose; they are not put into the tree, where the pop-ups
    // have empty titles. The map is walked in key order, so the dialog holds bit depth first and
    // sample rate last, whatever the order written here.
    std::map<std::string, PopUpSpec> popUps{
        {"file type", {"WAV", {"WAV", "AIFF", "MP3"}}},
        {"file format", {"Interleaved", {"Interleaved", "Multiple mono", "Mono"}}},
        {"bit depth", {"24 Bit", {"16 Bit", "24 Bit", "32 Bit Float"}}},
        {"sample rate", {"48 kHz", {"44.1 kHz", "48 kHz", "96 kHz"}}},
    };
    std::vector<CheckboxSpec> checkboxes{{"Offline", 0}, {"Add MP3", 0}, {"Bypass Effects", 1}};
    // Takes effect only with a button titled "Bounce": a dialog with just Cancel and OK has no
    // default button even when this is true.
    bool hasDefaultButton = true;
    Texts buttons{"Cancel", "Bounce"};
    // When the progress panel shows after the confirm press: [from, to) in ms, no end: until
    // its Cancel is pressed.
    std::vector<std::pair<int, std::optional<int>>> progress;
};

// Labels and checkbox states must match the defaults of DialogSpec; changing one side alone would
// add pop-up or checkbox actions to tests that expect none. The name differs on purpose from the
// field's initial "Untitled".
inline ProToolsBounceDialogPlan defaultPlan()
{
    ProToolsBounceDialogPlan plan;
    plan.fileName = "Song";
    plan.fileTypeLabel = "WAV";
    plan.fileFormatLabel = "Interleaved";
    plan.bitDepthLabel = "24 Bit";
    plan.sampleRateLabel = "48 kHz";
    plan.offline = false;
    plan.bypassEffects = true;
    // With a range given, the driver leaves the session's selection alone; tests that want Select
    // All reset both ends.
    plan.timelineStart = "00:00:01:00";
    plan.timelineStop = "00:00:09:00";
    return plan;
}

// The callbacks in the tree, the sink and the application lookup all hold this object's address,
// so it has to outlive every Running it hands out. Its destructor and its unique_ptr member rule
// out copying and moving.
class World {
public:
    World()
    {
        // Done at both ends of a world's life, so that an identifier remembered from one world's
        // applications does not reach the next test.
        ProToolsAX::forgetProToolsBundleIdentifier();
        previousLookup_ =
            AXUIAutomator::setRunningApplicationsLookup([this] { return workspace.runningApplications(); });
        sink->onEvent = [this](const sk::PostedEvent& event) { recordEvent(event); };
    }
    ~World()
    {
        // The installed lookup reads this world's workspace, so the earlier one goes back here,
        // before the members are destroyed. Worlds that overlap must therefore end in reverse
        // order of their creation.
        AXUIAutomator::setRunningApplicationsLookup(std::move(previousLookup_));
        ProToolsAX::forgetProToolsBundleIdentifier();
    }

    // --- Setting the scene before a run ---
    // The File menu's Bounce entries, each a path below "File".
    std::vector<Texts> bounceMenu{{"Bounce Mix\u2026"}};
    // Read late: whether it appears is checked at the menu press, its controls when it opens and
    // the progress times at the confirm press. Changes made after the tree is built but before
    // those moments still count.
    DialogSpec dialog;
    bool hasSelectAll = true;
    bool hasMenuBar = true;
    // The Bounce entries hang only below a title that is exactly "File", and Select All only below
    // "Edit"; under other titles the menus are empty.
    Texts menuBarTitles{"Pro Tools", "File", "Edit", "View", "Track", "Options", "Setup", "Window"};
    // A "Mix: " window whose static text reads "Bouncing".
    bool mixWindowReadsBouncing = false;

    // --- Running ---
    Running<std::vector<std::string>> startBounce(ProToolsBounceDialogPlan plan, std::stop_token stop = {})
    {
        // Must come before the driver is called, because a QCoro task starts running at once and
        // would otherwise meet an empty tree.
        build();
        Running<std::vector<std::string>> running(tree.time, driver.bounce(std::move(plan), std::move(stop)));
        running.describeWorld = [this] {
            return ": " + sk::text::joined(actions, ", ") + " / " + sk::text::joined(automationLines(), "\n");
        };
        return running;
    }
    Ended<std::vector<std::string>> bounce(ProToolsBounceDialogPlan plan)
    {
        return startBounce(std::move(plan)).finish();
    }
    Ended<bool> turnOffAddMp3()
    {
        build();
        // The driver's task has no result, so completion() gives it one: true means that it ended
        // without throwing.
        return Running<bool>(tree.time, completion(driver.turnOffAddMp3())).finish();
    }
    Ended<bool> cancelBounceProgress()
    {
        build();
        return Running<bool>(tree.time, completion(driver.cancelBounceProgress())).finish();
    }
    // Pro Tools has quit.
    void quitProTools() { registration_.reset(); }

    // --- Reading what happened ---
    std::chrono::milliseconds elapsed() const
    {
        // Virtual time since the world was constructed, not since the run began, so time passed
        // between the two counts as well.
        return std::chrono::duration_cast<std::chrono::milliseconds>(tree.time.monotonicNow() - start_);
    }
    Texts automationLines() const { return capture.lines("com.velto.Quenda2", "automation"); }
    // Matches a whole line exactly; part of a message is not enough.
    bool logged(const std::string& line) const
    {
        const Texts lines = automationLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    std::optional<sk::ax::Value> stored(Id id, std::string_view attribute) const
    {
        return tree.tree->storedAttribute(SyntheticElementTree::pid, id, attribute);
    }
    // The window's id is kept after closing, so the tree is asked whether the element still has a
    // role. False also before a dialog was ever opened.
    bool dialogOpen() const { return dialogWindow_ && stored(*dialogWindow_, "AXRole").has_value(); }
    // What the file name field ("file name") or a pop-up showed as the dialog closed.
    std::string shownAtClose(const std::string& control) const
    {
        // "-" means that nothing was stored under this name, as when no dialog button was pressed;
        // "?" means that the control was there but had no text value.
        const auto found = shownAtClose_.find(control);
        return found == shownAtClose_.end() ? std::string("-") : found->second;
    }

    // The order of these members matters: the driver refers to the tree's time, the automator and
    // the workspace, and the workspace lies in the temporary folder. Each is declared after what
    // it uses, so it is also destroyed first.
    SyntheticElementTree tree;
    sk::log::ScopedCapture capture;
    sk::ScopedKeyboardLayout layout{sk::KeyboardLayout::usAnsi()};
    QTemporaryDir folder;
    sk::Workspace workspace{std::filesystem::path(folder.path().toStdString())};
    std::shared_ptr<Desktop> desktop = std::make_shared<Desktop>();
    sk::ScopedDesktop installedDesktop{desktop};
    std::shared_ptr<Sink> sink = std::make_shared<Sink>();
    sk::ScopedEventSink installedSink{sink};
    AXUIAutomator ui;
    ProToolsBounceDialogDriver driver{ui, tree.time, workspace};
    // Presses, focus writes and posted events, in order: "menu File ▸ Bounce Mix…", "open file
    // type", "pick AIFF", "press Offline", "button Cancel", "progress Cancel", "focus file name",
    // "click 200,31", "⌘A", "Escape", "type" (a run of typed keys).
    Texts actions;
    // Called with each action as it is recorded (a front lost at that moment, a stop requested).
    std::function<void(const std::string&)> onAction;
    Id fieldId = 0;

    // Press handlers call this before they change the tree, so onAction sees the action in the
    // list but not yet its effect: at "button Bounce" the dialog is still open.
    void record(std::string action)
    {
        actions.push_back(action);
        if (onAction) {
            onAction(action);
        }
    }

private:
    void build()
    {
        // A second run in the same world goes on with the same tree, action log and clock.
        if (built_) {
            return;
        }
        built_ = true;
        const Id app = sk::ax::Element::applicationId;
        tree.add(app, {"AXWindow", "Edit: Song", {{"AXSubrole", "AXStandardWindow"}}});
        // This text reads much like the progress panel's, but its window is a standard window and
        // not a dialog, which lets tests check that it is not taken for a panel.
        if (mixWindowReadsBouncing) {
            const Id mix = tree.add(app, {"AXWindow", "Mix: Song", {{"AXSubrole", "AXStandardWindow"}}});
            tree.add(mix, {"AXStaticText", "", {{"AXValue", "Bouncing"}}});
        }
        if (!hasMenuBar) {
            return;
        }
        const Id bar = tree.add(app, {"AXMenuBar", ""});
        for (const std::string& title : menuBarTitles) {
            const Id item = tree.add(bar, {"AXMenuBarItem", title});
            const Id menu = tree.add(item, {"AXMenu", ""});
            if (title == "File") {
                for (const Texts& path : bounceMenu) {
                    addMenuPath(menu, path, {"File"});
                }
            } else if (title == "Edit" && hasSelectAll) {
                const Id selectAll = tree.add(menu, {"AXMenuItem", "Select All"});
                onPress(selectAll, [this] { record("menu Edit \u25b8 Select All"); });
            }
        }
    }

    // Adds one submenu for each part of the path but the last, which becomes the item to press.
    // {"Bounce to", "Disk…"} gives an item "Bounce to" with a menu holding "Disk…", logged as
    // "menu File ▸ Bounce to ▸ Disk…". The path must not be empty, since its last part is read
    // unconditionally.
    void addMenuPath(Id menu, const Texts& path, Texts above)
    {
        Id parent = menu;
        for (std::size_t level = 0; level + 1 < path.size(); ++level) {
            above.push_back(path[level]);
            const Id item = tree.add(parent, {"AXMenuItem", path[level]});
            parent = tree.add(item, {"AXMenu", ""});
        }
        above.push_back(path.back());
        const Id item = tree.add(parent, {"AXMenuItem", path.back()});
        onPress(item, [this, above] {
            record("menu " + sk::text::joined(above, " \u25b8 "));
            if (dialog.appears) {
                openDialog();
            }
        });
    }

    void onPress(Id id, std::function<void()> callback)
    {
        tree.tree->addAction(SyntheticElementTree::pid, id, "AXPress", std::move(callback));
    }

    void openDialog()
    {
        const Id window =
            tree.add(sk::ax::Element::applicationId, {"AXWindow", "Bounce Mix", {{"AXSubrole", "AXDialog"}}});
        dialogWindow_ = window;
        const Id group = tree.add(window, {"AXGroup", ""});
        if (dialog.hasField) {
            addField(group);
        }
        for (const auto& [name, spec] : dialog.popUps) {
            addPopUp(group, name, spec);
        }
        for (const CheckboxSpec& spec : dialog.checkboxes) {
            addCheckbox(group, spec);
        }
        for (const std::string& title : dialog.buttons) {
            const Id button = tree.add(window, {"AXButton", title});
            // The snapshot has to precede the removal, because the controls' values leave the tree
            // with the window. Any title but "Cancel" counts as confirming, so "OK" starts the
            // progress too.
            onPress(button, [this, title, window] {
                record("button " + title);
                snapshot();
                tree.tree->removeElement(SyntheticElementTree::pid, window);
                if (title != "Cancel") {
                    showProgress();
                }
            });
            if (title == "Bounce" && dialog.hasDefaultButton) {
                tree.tree->setAttribute(SyntheticElementTree::pid, window, "AXDefaultButton", tree.at(button));
            }
        }
    }

    // What the field and pop-ups show as the dialog closes.
    void snapshot()
    {
        const auto text = [this](Id id) {
            const auto value = stored(id, "AXValue");
            return value && value->text() ? *value->text() : std::string("?");
        };
        if (dialog.hasField) {
            shownAtClose_["file name"] = text(fieldId);
        }
        for (const auto& [name, id] : popUps_) {
            shownAtClose_[name] = text(id);
        }
    }

    void addField(Id parent)
    {
        const auto pid = SyntheticElementTree::pid;
        fieldId = tree.add(parent, {"AXTextField", "", {{"AXValue", "Untitled"}}});
        if (dialog.fieldHasFrame) {
            // The centre of this frame is 100 + 200 / 2 = 200 across and 20 + 22 / 2 = 31 down,
            // hence the logged "click 200,31".
            tree.tree->setAttribute(pid, fieldId, "AXPosition", sk::ax::Point{100, 20});
            tree.tree->setAttribute(pid, fieldId, "AXSize", sk::ax::Size{200, 22});
        }
        tree.tree->setSettable(pid, fieldId, "AXValue");
        tree.tree->setSettable(pid, fieldId, "AXFocused");
        if (!dialog.fieldTakesWrites) {
            // The write is answered with success although this callback stores nothing, so a
            // caller has to read the value back to notice.
            tree.tree->setWriteCallback(pid, fieldId, "AXValue",
                                        [](const sk::ax::Value&) { return sk::ax::Status::success; });
        }
        // Focus writes are logged, while writes to AXValue are not: a name set directly leaves no
        // trace in the actions and shows only in shownAtClose.
        tree.tree->setWriteCallback(pid, fieldId, "AXFocused", [this](const sk::ax::Value&) {
            record("focus file name");
            return sk::ax::Status::success;
        });
    }

    void addPopUp(Id parent, const std::string& name, const PopUpSpec& spec)
    {
        const auto pid = SyntheticElementTree::pid;
        const Id popUp = tree.add(parent, {"AXPopUpButton", "", {{"AXValue", spec.value}}});
        popUps_[name] = popUp;
        onPress(popUp, [this, pid, popUp, name, spec] {
            record("open " + name);
            if (!spec.opens) {
                return;
            }
            // A press while the menu is already open is logged but adds no second menu.
            for (const sk::ax::Element& child : AXUIAutomator::axChildren(tree.at(popUp))) {
                if (AXUIAutomator::axRole(child) == "AXMenu") {
                    return;
                }
            }
            const Id menu = tree.add(popUp, {"AXMenu", ""});
            for (const std::string& title : spec.items) {
                const Id item = tree.add(menu, {"AXMenuItem", title});
                onPress(item, [this, pid, popUp, menu, title, spec] {
                    record("pick " + title);
                    if (spec.takesPick) {
                        tree.tree->setAttribute(pid, popUp, "AXValue", title);
                    }
                    tree.tree->removeElement(pid, menu);
                });
            }
        });
    }

    void addCheckbox(Id parent, const CheckboxSpec& spec)
    {
        const auto pid = SyntheticElementTree::pid;
        const Id box = tree.add(parent, {"AXCheckBox", spec.title, {{"AXValue", spec.value}}});
        // Held by shared pointer so that copies of the callback count down together.
        auto ignored = std::make_shared<int>(spec.ignoredPresses);
        onPress(box, [this, pid, box, title = spec.title, ignored] {
            record("press " + title);
            if (*ignored > 0) {
                --*ignored;
                return;
            }
            // Zero becomes 1 and anything else becomes 0. The box must still be in the tree, as
            // the stored value is used without a check.
            const double now = stored(box, "AXValue")->number().value_or(0);
            tree.tree->setAttribute(pid, box, "AXValue", now == 0 ? 1.0 : 0.0);
        });
    }

    void showProgress()
    {
        const auto pid = SyntheticElementTree::pid;
        // All times count from the confirm press. With {0, 1000} and {1500, 2000}, scans every 500
        // ms see a panel at 0 and 500, none at 1000, one at 1500, and none at 2000 and 2500, so
        // the wait ends at 2500 ms.
        const sk::MonotonicInstant pressed = tree.time.monotonicNow();
        for (const auto& [from, to] : dialog.progress) {
            // The panel's id is known only once it has been shown, so the showing and the removing
            // callback share this slot.
            auto panel = std::make_shared<std::optional<Id>>();
            const auto show = [this, panel] { *panel = addProgressPanel(); };
            if (from == 0) {
                // Added within the press itself, so that the first scan afterwards cannot miss it.
                show();
            } else {
                tree.tree->scheduleChange(pid, pressed + std::chrono::milliseconds(from), show);
            }
            if (to) {
                tree.tree->scheduleChange(pid, pressed + std::chrono::milliseconds(*to), [this, pid, panel] {
                    if (*panel) {
                        tree.tree->removeElement(pid, **panel);
                    }
                });
            }
        }
    }

    Id addProgressPanel()
    {
        const auto pid = SyntheticElementTree::pid;
        const Id panel = tree.add(sk::ax::Element::applicationId, {"AXWindow", "", {{"AXSubrole", "AXDialog"}}});
        tree.add(panel, {"AXStaticText", "", {{"AXValue", "Bouncing..."}}});
        const Id cancel = tree.add(panel, {"AXButton", "Cancel"});
        onPress(cancel, [this, pid, panel] {
            record("progress Cancel");
            tree.tree->removeElement(pid, panel);
        });
        return panel;
    }

    // Only mouse-down and key-down events are logged, so a click or a keystroke gives one action
    // and not two. Keys do not change the field by themselves; that is left to afterTyping.
    void recordEvent(const sk::PostedEvent& event)
    {
        if (event.type == sk::EventType::leftMouseDown) {
            record("click " + std::to_string(std::lround(event.location.x)) + ","
                   + std::to_string(std::lround(event.location.y)));
            return;
        }
        if (event.type != sk::EventType::keyDown) {
            return;
        }
        if (event.keyCode == sk::keyCode::escape) {
            // Escape closes an open pop-up menu.
            for (const auto& [name, popUp] : popUps_) {
                for (const sk::ax::Element& child : AXUIAutomator::axChildren(tree.at(popUp))) {
                    if (AXUIAutomator::axRole(child) == "AXMenu") {
                        tree.tree->removeElement(SyntheticElementTree::pid, child.id());
                    }
                }
            }
            record("Escape");
        } else if (event.keyCode == sk::keyCode::a && event.flags == sk::eventFlags::command) {
            // The flags must be exactly Command; with a further modifier the key counts as typing.
            record("\u2318A");
        } else if (actions.empty() || actions.back() != "type") {
            // A run of keys is logged once: typing "Song" gives a single "type", and afterTyping
            // runs at the first key only. Any other action in between starts a new run.
            record("type");
            if (dialog.afterTyping) {
                dialog.afterTyping(tree, fieldId);
            }
        }
    }

    bool built_ = false;
    std::optional<Id> dialogWindow_;
    std::map<std::string, Id> popUps_;
    std::map<std::string, std::string> shownAtClose_;
    const sk::MonotonicInstant start_ = tree.time.monotonicNow();
    AXUIAutomator::RunningApplicationsLookup previousLookup_;
    // Pro Tools counts as running in the workspace for as long as this is held; quitProTools drops
    // it, while the element tree and the desktop's list stay as they are.
    std::unique_ptr<sk::Workspace::Registration> registration_ =
        workspace.registerApplication("com.avid.ProTools", "2024.10", SyntheticElementTree::pid);
};

} // namespace quenda::test::bouncedialog
