#pragma once

#include <SystemKit/accessibility/Names.h>
#include <SystemKit/accessibility/SystemWide.h>
#include <SystemKit/accessibility/TreeBackend.h>
#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <memory>

namespace sk::ax::test {

// A small application installed as the process's backend, on virtual time:
//   application "Pro Tools"
//     menu bar > "Edit" menu bar item
//     window "Edit: Demo" > button "OK", text field "Name"
//     window "Mix: Demo"
class AccessibilityTree : public testing::Test {
protected:
    static constexpr Pid pid = 4242;

    AccessibilityTree()
    {
        tree->addApplication(pid, "Pro Tools");
        menuBar = *tree->addChild(pid, Element::applicationId, std::string(role::menuBar));
        editMenu = *tree->addChild(pid, menuBar, "AXMenuBarItem", "Edit");
        editWindow = *tree->addChild(pid, Element::applicationId, std::string(role::window), "Edit: Demo");
        okButton = *tree->addChild(pid, editWindow, "AXButton", "OK");
        nameField = *tree->addChild(pid, editWindow, "AXTextField", "Name");
        mixWindow = *tree->addChild(pid, Element::applicationId, std::string(role::window), "Mix: Demo");
    }

    Element app() const { return Element::application(pid); }
    Element at(ElementId id) const { return tree->element(pid, id); }

    VirtualTime time;
    std::shared_ptr<TreeBackend> tree = std::make_shared<TreeBackend>(time);
    ScopedBackend installed{tree};
    ElementId menuBar = 0;
    ElementId editMenu = 0;
    ElementId editWindow = 0;
    ElementId okButton = 0;
    ElementId nameField = 0;
    ElementId mixWindow = 0;
};

} // namespace sk::ax::test
