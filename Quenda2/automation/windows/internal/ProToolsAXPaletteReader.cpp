/*
 * Finds the pop-up in the colour palette window that chooses what the palette applies to, and
 * records in the log what the window offered. Pop-ups are collected from the window and tested in
 * the order they were collected, and the first one recognised by identifier, title or description
 * is returned. Two flags shared by the whole file keep the logging to one listing each until
 * resetPaletteLogFlags clears them; they have no effect on which pop-up is returned.
 */
#include <Quenda2/automation/windows/ProToolsAXReaders.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/accessibility/AXElementSearch.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>

#include <SystemKit/accessibility/ElementAccess.h>

#include <QLocale>
#include <QString>

#include <cstddef>
#include <string>
#include <vector>

namespace quenda::ProToolsAX {

namespace {

using sk::log::pub;
using AX = AXUIAutomator;

constexpr std::string_view descriptionAttribute = "AXDescription";

// Pro Tools names its palette pop-ups differently from release to release, so the first
// listing of them and of the selector's abilities go to the log once a run, for whoever must
// recognise them next.
bool palettePopUpsLogged = false;
bool paletteSelectorLogged = false;

// Both sides are folded with the same locale, so they stay comparable in a language with its own
// case rules. The word may stand anywhere in the text; no text is no match.
bool containsApplyIgnoringCase(const std::optional<std::string>& text)
{
    if (!text) {
        return false;
    }
    const QLocale locale;
    return locale.toLower(QString::fromStdString(*text)).contains(locale.toLower(QStringLiteral("Apply")));
}

// Drops the fraction towards zero, 12.9 to 12 and -3.7 to -3, which is exact enough for a log
// line.
std::string wholeNumber(double value)
{
    return std::to_string(static_cast<long long>(value));
}

// Attributes that can't be read show as empty quotes and a missing position as "?", so an entry
// keeps its shape: #0 title='' desc='' id='CPSl' value='' pos=12,80.
std::string popUpSummary(const sk::ax::Element& popUp, std::size_t index)
{
    const auto position = AX::axPosition(popUp);
    const std::string shownPosition =
        position ? wholeNumber(position->x) + "," + wholeNumber(position->y) : std::string("?");
    return "#" + std::to_string(index) + " title='" + AX::axTitle(popUp).value_or("") + "' desc='"
           + AX::axStringAttribute(popUp, descriptionAttribute).value_or("") + "' id='"
           + AX::axIdentifier(popUp).value_or("") + "' value='" + AX::axStringValue(popUp).value_or("")
           + "' pos=" + shownPosition;
}

// Tests run from the most exact to the loosest, and the description is read only when identifier
// and title have both failed.
bool isSelector(const sk::ax::Element& popUp)
{
    if (AX::axIdentifier(popUp) == "CPSl") {
        return true;
    }
    const std::optional<std::string> title = AX::axTitle(popUp);
    return title == "ColorPaletteSelectorView" || containsApplyIgnoringCase(title)
           || containsApplyIgnoringCase(AX::axStringAttribute(popUp, descriptionAttribute));
}

// A star marks an attribute that can be set: "AXRole AXValue*" means only the value can be
// written.
void logSelectorAbilities(const sk::ax::Element& selector)
{
    std::string attributes;
    for (const std::string& name : sk::ax::attributeNames(selector)) {
        if (!attributes.empty()) {
            attributes += " ";
        }
        attributes += name;
        if (sk::ax::isAttributeSettable(selector, name)) {
            attributes += "*";
        }
    }
    std::string actions;
    for (const std::string& name : sk::ax::actionNames(selector)) {
        if (!actions.empty()) {
            actions += " ";
        }
        actions += name;
    }
    automationLogger().notice("paletteApplyPopUp: selector attributes(settable*)=[", pub(attributes), "] actions=[",
                              pub(actions), "]");
}

} // namespace

std::optional<sk::ax::Element> paletteApplyPopUp(const sk::ax::Element& paletteWindow, std::stop_token stop)
{
    std::vector<sk::ax::Element> popUps;
    AXElementSearch::collectPopUpButtons(4, true, popUps, paletteWindow, stop);
    if (!palettePopUpsLogged) {
        // Raised on the first call even if no pop-up was found, in which case the log shows an
        // empty listing.
        palettePopUpsLogged = true;
        std::string summaries;
        for (std::size_t i = 0; i < popUps.size(); ++i) {
            if (i > 0) {
                summaries += " | ";
            }
            summaries += popUpSummary(popUps[i], i);
        }
        automationLogger().notice("paletteApplyPopUp: ", pub(popUps.size()), " pop-up(s) in the palette: [",
                                  pub(summaries), "]");
    }
    for (const sk::ax::Element& popUp : popUps) {
        if (!isSelector(popUp)) {
            continue;
        }
        if (!paletteSelectorLogged) {
            // Kept apart from the listing's flag because the first call may find no selector; its
            // abilities are then logged by the later call that does.
            paletteSelectorLogged = true;
            logSelectorAbilities(popUp);
        }
        return popUp;
    }
    return std::nullopt;
}

// After this the next paletteApplyPopUp call logs the listing again, and the selector too if it
// finds one.
void resetPaletteLogFlags()
{
    palettePopUpsLogged = false;
    paletteSelectorLogged = false;
}

} // namespace quenda::ProToolsAX
