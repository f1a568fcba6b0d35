#pragma once

// File ▸ Bounce Mix… and the progress of a render, driven as the automation drives them: AXPress on
// menu items and controls, AXValue writes, clicks and keys to Pro Tools, and PTSL calls, with Pro
// Tools' timed work on the test's virtual time.

#include <ProToolsSimulator/simulator/BounceRun.h>
#include <ProToolsSimulator/tests/support/ExportMixBody.h>
#include <ProToolsSimulator/tests/support/ManualScheduler.h>
#include <ProToolsSimulator/tests/support/ToneFiles.h>
#include <ProToolsSimulator/tests/ui/InterfaceFixture.h>
#include <ProToolsSimulator/ui/BounceMixDialog.h>
#include <ProToolsSimulator/ui/BounceProgressPanel.h>
#include <TestSupport/AudioProbe.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ptsim::test {

inline const std::vector<std::string> bounceMixPath{"File", "Bounce Mix\u2026"};
inline const std::vector<std::string> selectAllPath{"Edit", "Select All"};

class BounceTest : public InterfaceTest {
protected:
    static constexpr int rate = 48000;

    // A session "Mix" with Low, Mid and High, each with a clip over the first `seconds` of its own
    // file, a tone of 220, 440 and 660 Hz (amplitude 0.2).
    void openMixSession(long long seconds = 1)
    {
        scheduler.install(sim.proTools);
        openSession("Mix");
        sim.proTools.editSession([&](Session& s) {
            for (const char* name : {"Low", "Mid", "High"}) {
                Track track = makeTrack(name);
                AudioFile file{makeUuid(), s.audioFolder() / (std::string(name) + ".wav"), 1, seconds * rate, rate};
                writeSineFile(file, trackToneFrequency(s.tracks.size()));
                s.clips.push_back({makeUuid(), name, track.id, file.id, 0, 0, seconds * rate});
                s.tracks.push_back(track);
                s.files.push_back(file);
            }
        });
    }

    std::filesystem::path bounced(const std::string& name) const
    {
        return sim.sessionsFolder() / "Mix" / "Bounced Files" / name;
    }

    bool pressPath(const std::vector<std::string>& path)
    {
        const auto item = menuItemAtPath(path);
        return item && ax::performAction(*item, ax::action::press);
    }

    std::optional<ax::Element> dialog() const
    {
        const auto window = bounceMixDialog(*ui);
        return window ? std::optional<ax::Element>(element(*window)) : std::nullopt;
    }
    std::optional<ax::Element> panel() const
    {
        const auto window = bounceProgressPanel(*ui);
        return window ? std::optional<ax::Element>(element(*window)) : std::nullopt;
    }

    // The first element within `depth` levels below `start`, in pre-order, that passes `test`.
    static std::optional<ax::Element> find(const ax::Element& start, int depth,
                                           const std::function<bool(const ax::Element&)>& test)
    {
        for (const ax::Element& child : children(start)) {
            if (test(child)) {
                return child;
            }
            if (depth > 1) {
                if (auto found = find(child, depth - 1, test)) {
                    return found;
                }
            }
        }
        return std::nullopt;
    }
    static std::function<bool(const ax::Element&)> role(const std::string& wanted, const std::string& title = {})
    {
        return [wanted, title](const ax::Element& element) {
            return ax::textAttribute(element, ax::attribute::role) == wanted
                   && (title.empty() || ax::textAttribute(element, ax::attribute::title) == title);
        };
    }
    // Every element of the role within six levels of the dialog, in pre-order.
    static std::vector<ax::Element> all(const ax::Element& start, const std::string& wanted, int depth = 6)
    {
        std::vector<ax::Element> found;
        for (const ax::Element& child : children(start)) {
            if (ax::textAttribute(child, ax::attribute::role) == wanted) {
                found.push_back(child);
            }
            if (depth > 1) {
                for (const ax::Element& deeper : all(child, wanted, depth - 1)) {
                    found.push_back(deeper);
                }
            }
        }
        return found;
    }

    std::optional<ax::Element> field() const { return find(*dialog(), 6, role("AXTextField")); }
    std::optional<ax::Element> checkBox(const std::string& title) const
    {
        return find(*dialog(), 6, role("AXCheckBox", title));
    }
    std::optional<ax::Element> button(const ax::Element& window, const std::string& title) const
    {
        return find(window, 3, role("AXButton", title));
    }
    // The dialog's pop-up showing one of `values`.
    std::optional<ax::Element> popUpShowing(const std::vector<std::string>& values) const
    {
        for (const ax::Element& popUp : all(*dialog(), "AXPopUpButton")) {
            const auto value = ax::textAttribute(popUp, ax::attribute::value).value_or("");
            if (std::find(values.begin(), values.end(), value) != values.end()) {
                return popUp;
            }
        }
        return std::nullopt;
    }
    static std::optional<ax::Element> menuOf(const ax::Element& popUp)
    {
        return find(popUp, 1, role(std::string(ax::role::menu)));
    }
    static std::vector<std::string> itemTitles(const ax::Element& menu) { return childTitles(menu, "AXMenuItem"); }
    // Opens the pop-up's menu and presses the item titled `title`; false when either is missing.
    bool choose(const ax::Element& popUp, const std::string& title)
    {
        ax::performAction(popUp, ax::action::press);
        const auto menu = menuOf(popUp);
        const auto item = menu ? childTitled(*menu, title) : std::nullopt;
        return item && ax::performAction(*item, ax::action::press);
    }
    static std::string value(const std::optional<ax::Element>& control)
    {
        return control ? ax::textAttribute(*control, ax::attribute::value).value_or("?") : "(none)";
    }
    static std::optional<double> number(const ax::Element& control)
    {
        return ax::numberAttribute(control, ax::attribute::value);
    }

    void click(const ax::Element& window, const ax::Element& control)
    {
        const auto at = ax::pointAttribute(control, ax::attribute::position);
        const auto size = ax::sizeAttribute(control, ax::attribute::size);
        ASSERT_TRUE(at && size);
        const sk::ScreenPoint point{at->x + size->width / 2, at->y + size->height / 2};
        ui->mouse(sk::PostedEvent::mouse(sk::EventType::leftMouseDown, sk::mouseButton::left, point), window.id());
        ui->mouse(sk::PostedEvent::mouse(sk::EventType::leftMouseUp, sk::mouseButton::left, point), window.id());
    }

    // Makes the tree run the interface's late changes that have come due.
    void look() { ax::elementListAttribute(app(), ax::attribute::windows); }

    ManualScheduler scheduler{time};
};

} // namespace ptsim::test
