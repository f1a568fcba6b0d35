/*
 * Two functions hand out fixed tables of button titles; the others ignore their arguments and
 * answer with false, an empty list or no value. No window is examined and no button is pressed, so
 * these answers say nothing about what is on screen.
 */
#include <Quenda2/automation/ProToolsAXDialogs.h>

namespace quenda::ProToolsAX {

// --- Stubs until the dismissers land ---

const std::vector<AcknowledgementEntry>& acknowledgementTable()
{
    // Built on the first call and kept until the program exits, so callers may hold on to the
    // returned reference.
    static const std::vector<AcknowledgementEntry> table{{"Missing AAX Plugins", {"OK"}},
                                                         {"Session Notes", {"No", "OK"}}};
    return table;
}

const std::vector<std::string>& fallbackDismissButtons()
{
    // Static for the same reason: the function returns a reference, which a local vector would
    // leave dangling.
    static const std::vector<std::string> buttons{"Cancel", "No"};
    return buttons;
}

bool isModalWindow(const sk::ax::Element&)
{
    return false;
}

bool dismissUnexpectedModal(const sk::ax::Element&, const std::vector<std::string>&, sk::Sleeper&, sk::Workspace&)
{
    return false;
}

bool dismissOrphanPopUpMenu(const sk::ax::Element&, sk::Sleeper&)
{
    return false;
}

std::vector<std::string> dismissAcknowledgementDialogs(const sk::ax::Element&)
{
    return {};
}

bool cancelNewMemoryLocationDialog(const sk::ax::Element&, std::string_view)
{
    return false;
}

bool hasModalWindow(const sk::ax::Element&)
{
    return false;
}

std::optional<std::string> modalDialogText(const sk::ax::Element&)
{
    return std::nullopt;
}

std::optional<sk::ax::Element> focusedWindow(const sk::ax::Element&)
{
    return std::nullopt;
}

std::optional<sk::ax::Element> preferredButton(const sk::ax::Element&, const std::vector<std::string>&)
{
    return std::nullopt;
}

std::vector<std::string> buttonTitles(const sk::ax::Element&)
{
    return {};
}

} // namespace quenda::ProToolsAX
