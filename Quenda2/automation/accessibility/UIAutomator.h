#pragma once

namespace quenda {

// What the application container holds its automator as. Nothing calls through it: every
// caller uses the primitives of AXUIAutomator directly, so it carries no members of its own.
class UIAutomator {
public:
    virtual ~UIAutomator() = default;

protected:
    UIAutomator() = default;
    UIAutomator(const UIAutomator&) = default;
    UIAutomator& operator=(const UIAutomator&) = default;
};

} // namespace quenda
