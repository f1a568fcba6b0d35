#pragma once

// Pop-up menus put into the simulated Pro Tools for the menu steps' tests: untitled "AXDialog"
// windows holding "AXMenuItem" entries, a highlight in "AXSelectedChildren" that Up and Down move
// (wrapping round, as Pro Tools' menus do), and Escape closing the innermost menu. Switches make
// the highlight stick, jump or stop answering. Every key that reaches Pro Tools is recorded.

#include "tests/sim/AutomationTestSupport.h"
#include "tests/sim/ProToolsWorld.h"

#include <Quenda2/automation/reorder/ProToolsTrackReorder.h>

#include <SystemKit/accessibility/Names.h>
#include <SystemKit/accessibility/TreeBackend.h>
#include <SystemKit/accessibility/Value.h>
#include <SystemKit/events/EventPosting.h>
#include <SystemKit/events/KeyEvent.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quenda::test {

class SimMenus {
public:
    struct Menu {
        sk::ax::ElementId window = 0;
        std::vector<sk::ax::ElementId> items;
        std::optional<std::size_t> highlight;
        bool open = true;
    };

    explicit SimMenus(ProToolsWorld& pt) : pt_(pt)
    {
        pt_.ui->addKeyHandler([this](const sk::PostedEvent& event) { return key(event); });
    }

    // A menu window at the front of Pro Tools' windows with one entry per title, the highlight on
    // `highlight` (none: "AXSelectedChildren" unset).
    std::size_t add(const std::vector<std::string>& titles, ptsim::WindowFrame frame,
                    std::optional<std::size_t> highlight = 0)
    {
        Menu menu;
        menu.window = *pt_.ui->addWindow("", "AXDialog", frame);
        for (std::size_t i = 0; i < titles.size(); ++i) {
            menu.items.push_back(addEntry(menu.window, titles[i], frame, i));
        }
        menus_.push_back(menu);
        setHighlight(menus_.size() - 1, highlight);
        return menus_.size() - 1;
    }
    // One more "AXMenuItem" in the window, in the next row.
    sk::ax::ElementId addEntry(sk::ax::ElementId window, const std::string& title, ptsim::WindowFrame frame,
                               std::size_t row)
    {
        auto& tree = *pt_.ui->tree();
        const auto item = *tree.addChild(pt_.pid, window, "AXMenuItem", title);
        tree.setAttribute(pt_.pid, item, sk::ax::attribute::position,
                          sk::ax::Value(sk::ax::Point{frame.position.x + 4, frame.position.y + 4 + 20.0 * row}));
        tree.setAttribute(pt_.pid, item, sk::ax::attribute::size,
                          sk::ax::Value(sk::ax::Size{frame.size.width - 8, 18}));
        return item;
    }

    sk::ax::Element element(std::size_t menu) const { return pt_.element(menus_.at(menu).window); }
    sk::ax::Element item(std::size_t menu, std::size_t index) const
    {
        return pt_.element(menus_.at(menu).items.at(index));
    }
    std::optional<std::size_t> highlight(std::size_t menu) const { return menus_.at(menu).highlight; }

    void setHighlight(std::size_t menu, std::optional<std::size_t> index)
    {
        Menu& m = menus_.at(menu);
        m.highlight = index;
        if (index) {
            pt_.ui->tree()->setAttribute(pt_.pid, m.window, "AXSelectedChildren",
                                         sk::ax::Value::elements({pt_.element(m.items.at(*index))}));
        }
    }

    // The key-down codes that reached Pro Tools, in order.
    std::vector<sk::KeyCode> keys;
    // The highlight does not move.
    bool stuck = false;
    // After the n-th arrow (counted from 0) the highlight lands on this entry instead.
    std::map<std::size_t, std::size_t> jumps;
    // After the first arrow "AXSelectedChildren" can no longer be read.
    bool highlightLostOnArrow = false;
    // Escape closes the innermost open menu.
    bool escapeCloses = true;

private:
    bool key(const sk::PostedEvent& event)
    {
        const bool handled = event.keyCode == sk::keyCode::upArrow || event.keyCode == sk::keyCode::downArrow
                             || event.keyCode == sk::keyCode::escape;
        if (event.type != sk::EventType::keyDown) {
            return handled;
        }
        keys.push_back(event.keyCode);
        if (event.keyCode == sk::keyCode::escape) {
            closeInnermost();
        } else if (handled) {
            arrow(event.keyCode == sk::keyCode::downArrow ? 1 : -1);
        }
        return handled;
    }

    void closeInnermost()
    {
        if (!escapeCloses) {
            return;
        }
        for (auto menu = menus_.rbegin(); menu != menus_.rend(); ++menu) {
            if (menu->open) {
                menu->open = false;
                pt_.ui->removeElement(menu->window);
                return;
            }
        }
    }

    void arrow(int step)
    {
        const std::size_t arrowIndex = arrows_++;
        for (std::size_t i = menus_.size(); i-- > 0;) {
            Menu& menu = menus_[i];
            if (!menu.open || menu.items.empty()) {
                continue;
            }
            const auto n = static_cast<long>(menu.items.size());
            long next = static_cast<long>(menu.highlight.value_or(0));
            if (!stuck) {
                next = ((next + step) % n + n) % n;
            }
            if (const auto jump = jumps.find(arrowIndex); jump != jumps.end()) {
                next = static_cast<long>(jump->second);
            }
            setHighlight(i, static_cast<std::size_t>(next));
            if (highlightLostOnArrow) {
                pt_.ui->tree()->setUnreadable(pt_.pid, menu.window, "AXSelectedChildren");
            }
            return;
        }
    }

    ProToolsWorld& pt_;
    std::vector<Menu> menus_;
    std::size_t arrows_ = 0;
};

const ptsim::WindowFrame menuFrame{{400, 300}, {200, 260}};

inline std::vector<std::string> numberedTitles(std::size_t count)
{
    std::vector<std::string> titles;
    for (std::size_t i = 0; i < count; ++i) {
        titles.push_back("Entry " + std::to_string(i));
    }
    return titles;
}

// Menus in a simulated Pro Tools on virtual time, with the automation's lines captured.
class MenuTest : public ::testing::Test {
protected:
    template <class T> T run(QCoro::Task<T> task)
    {
        const long long begun = millisecondsAt(pt.world.time.monotonicNow());
        const auto started = start(std::move(task), pt.world.time);
        for (int i = 0; i < 10000 && !started->done && pt.world.time.advanceToNextDeadline(); ++i) {
        }
        EXPECT_TRUE(started->done);
        elapsedMs = millisecondsAt(started->finishedAt) - begun;
        return *started->result;
    }
    void runVoid(QCoro::Task<void> task)
    {
        const long long begun = millisecondsAt(pt.world.time.monotonicNow());
        const auto started = start(std::move(task), pt.world.time);
        for (int i = 0; i < 10000 && !started->done && pt.world.time.advanceToNextDeadline(); ++i) {
        }
        EXPECT_TRUE(started->done);
        elapsedMs = millisecondsAt(started->finishedAt) - begun;
    }

    bool moveHighlight(std::size_t wanted, std::size_t menu, const std::vector<std::string>& titles,
                       const std::string& label = "reorder")
    {
        return run(ProToolsTrackReorder::moveHighlight(wanted, titles, menus.element(menu), titles.at(wanted), label,
                                                       pt.world.time, pt.world.workspace));
    }

    std::vector<std::string> lines() const { return automationLines(capture); }
    std::vector<std::string> linesWith(const std::string& fragment) const { return linesContaining(lines(), fragment); }

    sk::ProcessId bystanderInFront()
    {
        const sk::ProcessId bystander =
            pt.world.desktop->addBystander("com.example.Bystander", "Bystander", {0, 0}, {1600, 1000});
        pt.world.desktop->bringToFront(bystander);
        return bystander;
    }

    sk::log::ScopedCapture capture;
    ProToolsWorld pt;
    SimMenus menus{pt};
    long long elapsedMs = 0;
};

} // namespace quenda::test
