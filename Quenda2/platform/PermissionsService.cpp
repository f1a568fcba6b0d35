#include <Quenda2/platform/PermissionsService.h>

#include <SystemKit/accessibility/SystemWide.h>

namespace quenda {

bool AXPermissions::isTrusted() const
{
    return sk::ax::isProcessTrusted();
}

void AXPermissions::requestAccess()
{
    // No system request exists here: the trust check alone, whose answer the gate reads next time.
    static_cast<void>(sk::ax::isProcessTrusted());
}

bool AXPermissions::openSystemSettings()
{
    // The desktop has no Accessibility list to open; the page's address is not handed to any opener.
    return false;
}

} // namespace quenda
