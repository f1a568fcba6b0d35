#include <Quenda2/automation/windows/KeyboardSteps.h>

#include <Quenda2/automation/accessibility/AXUIAutomator.h>

#include <SystemKit/text/Text.h>

#include <QLocale>
#include <QString>

#include <cmath>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace quenda {

namespace {

using AX = AXUIAutomator;
using Element = sk::ax::Element;

// Case folded as the user's language folds it.
QString foldedWindowText(std::string_view text)
{
    return QLocale().toLower(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

// Pro Tools lists some of its dialogs only among the application's children, so both lists are
// walked; a window met twice does no harm.
std::vector<Element> candidateWindows(const Element& application)
{
    std::vector<Element> windows = AX::axWindows(application);
    for (const Element& child : AX::axChildren(application)) {
        if (AX::axRole(child) == "AXWindow") {
            windows.push_back(child);
        }
    }
    return windows;
}

// The first window whose title contains one of the words, ignoring case; each window is tried
// with every word before the next window.
std::optional<Element> firstWindowTitled(const Element& application, std::initializer_list<std::string_view> words)
{
    for (const Element& window : candidateWindows(application)) {
        const QString title = foldedWindowText(AX::axTitle(window).value_or(""));
        for (const std::string_view word : words) {
            if (title.contains(foldedWindowText(word))) {
                return window;
            }
        }
    }
    return std::nullopt;
}

// The whole part of a coordinate; "?" for one that has none a 64-bit integer can hold (the
// accessibility layer may hand over anything).
std::string wholeNumberText(double value)
{
    const double whole = std::trunc(value);
    if (!std::isfinite(whole) || whole >= 0x1p63 || whole < -0x1p63) {
        return "?";
    }
    return sk::text::formatInteger(static_cast<std::int64_t>(whole));
}

} // namespace

std::optional<sk::ax::Element> KeyboardSteps::findMeterWindow(const Element& application)
{
    return firstWindowTitled(application, {"meter", "time operations"});
}

std::optional<sk::ax::Element> KeyboardSteps::findTempoWindow(const Element& application)
{
    return firstWindowTitled(application, {"tempo"});
}

std::string KeyboardSteps::formatCoordinatePair(double first, double second, char separator)
{
    return wholeNumberText(first) + separator + wholeNumberText(second);
}

std::string KeyboardSteps::describeElement(std::int64_t index, const Element& element)
{
    const auto text = [&element](std::string_view attribute) {
        return AX::axStringAttribute(element, attribute).value_or("");
    };
    const auto position = AX::axPosition(element);
    const auto size = AX::axSize(element);
    return "#" + sk::text::formatInteger(index) + " role='" + AX::axRole(element).value_or("") + "' title='"
           + AX::axTitle(element).value_or("") + "' desc='" + text("AXDescription") + "' id='"
           + AX::axIdentifier(element).value_or("") + "' value='" + AX::axStringValue(element).value_or("")
           + "' pos=" + (position ? formatCoordinatePair(position->x, position->y, ',') : "?")
           + " size=" + (size ? formatCoordinatePair(size->width, size->height, 'x') : "?");
}

} // namespace quenda
