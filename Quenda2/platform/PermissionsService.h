#pragma once

// Whether this process may drive other applications through the accessibility layer. On this
// system the trust is the accessibility layer's own flag (its installed backend's); there is no
// system prompt and no settings page to open.
namespace quenda {

class PermissionsService {
public:
    virtual ~PermissionsService() = default;
    // Asks afresh every time and never shows anything.
    virtual bool isTrusted() const = 0;
    // Asks for the permission; the caller learns the outcome from its next trust check.
    virtual void requestAccess() = 0;
    // Opens the system's Accessibility settings; false when there is nothing to open.
    virtual bool openSystemSettings() = 0;
    // Whether there is such a page to open (none on this system).
    virtual bool hasSystemSettings() const { return false; }
};

// Main thread.
class AXPermissions final : public PermissionsService {
public:
    static constexpr const char* settingsURL =
        "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";

    bool isTrusted() const override;
    void requestAccess() override;
    bool openSystemSettings() override;
};

} // namespace quenda
