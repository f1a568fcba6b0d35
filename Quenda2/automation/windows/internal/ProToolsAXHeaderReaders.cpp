/*
 * Picks single controls out of one track header in the Pro Tools accessibility tree: the input and
 * output pop-ups, the pop-up that carries the track name, and the pan slider of a mono track. The
 * pop-ups and the slider come from the Audio IO section, which is searched for anew on each call,
 * while the name field is sought among the header's direct children. An empty result means the
 * control or its section was not found. outputPopUp depends on the order audioIOPopUps puts its
 * result in, so a change to that order changes which pop-up counts as the output.
 */
#include <Quenda2/automation/windows/ProToolsAXReaders.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/accessibility/AXElementSearch.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>

#include <QLocale>
#include <QString>

#include <algorithm>
#include <cstddef>

namespace quenda::ProToolsAX {

namespace {

using AX = AXUIAutomator;

// The Audio IO section sits a few groups below the header, never deeper than this.
constexpr int audioIOSearchDepth = 5;

// Case folded as the user's language folds it.
QString headerFoldedCase(std::string_view text)
{
    return QLocale().toLower(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

// Looks at direct children only and keeps their order; a control nested one group deeper is not
// found.
std::vector<sk::ax::Element> childrenWithRole(const sk::ax::Element& element, std::string_view role)
{
    std::vector<sk::ax::Element> found;
    for (const sk::ax::Element& child : AX::axChildren(element)) {
        if (AX::axRole(child) == role) {
            found.push_back(child);
        }
    }
    return found;
}

// Screen order: top to bottom, then left to right.
bool comesBefore(const sk::ax::Point& a, const sk::ax::Point& b)
{
    // Heights are compared exactly: (10,50) comes before (80,50), but (80,49) comes before both.
    return a.y < b.y || (a.y == b.y && a.x < b.x);
}

} // namespace

bool isTrackHeaderTitle(const std::optional<std::string>& title)
{
    return title && AXElementSearch::isTrackGroupTitle(*title);
}

std::vector<sk::ax::Element> audioIOPopUps(const sk::ax::Element& header, std::stop_token stop)
{
    const auto section = AXElementSearch::findAudioIOElement(audioIOSearchDepth, header, stop);
    if (!section) {
        return {};
    }
    std::vector<sk::ax::Element> popUps = childrenWithRole(*section, "AXPopUpButton");
    // With none or one there is nothing to order, so no positions are read.
    if (popUps.size() < 2) {
        return popUps;
    }
    std::vector<sk::ax::Point> positions;
    positions.reserve(popUps.size());
    for (const sk::ax::Element& popUp : popUps) {
        const auto position = AX::axPosition(popUp);
        if (!position) {
            return popUps; // without every position, child order is all there is to go on
        }
        positions.push_back(*position);
    }
    // This pass only decides whether to log: one neighbouring pair out of order is enough to show
    // that the sort below will change something.
    for (std::size_t i = 1; i < positions.size(); ++i) {
        if (comesBefore(positions[i], positions[i - 1])) {
            automationLogger().notice(
                "Audio IO pop-ups reordered by screen position — child order would have swapped input and output");
            break;
        }
    }
    // Indices are sorted instead of the elements, so positions and popUps keep matching. With
    // heights 40 and 20 the order {0, 1} becomes {1, 0}; pop-ups at the same point keep their
    // child order.
    std::vector<std::size_t> order(popUps.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return comesBefore(positions[a], positions[b]); });
    std::vector<sk::ax::Element> sorted;
    sorted.reserve(order.size());
    for (const std::size_t index : order) {
        sorted.push_back(popUps[index]);
    }
    return sorted;
}

// With three or more pop-ups the second in screen order is still the one returned.
std::optional<sk::ax::Element> outputPopUp(const sk::ax::Element& header, std::stop_token stop)
{
    const std::vector<sk::ax::Element> popUps = audioIOPopUps(header, stop);
    if (popUps.empty()) {
        return std::nullopt;
    }
    // The first is the input; a lone pop-up is all the section shows.
    return popUps.size() == 1 ? popUps[0] : popUps[1];
}

std::optional<sk::ax::Element> trackNameField(const sk::ax::Element& header)
{
    for (const sk::ax::Element& popUp : childrenWithRole(header, "AXPopUpButton")) {
        const auto title = AX::axTitle(popUp);
        if (!title) {
            continue;
        }
        // The plain spelling must open the title; the folded one may stand anywhere in it and in
        // any case, as in "Edit TRACK NAME".
        if (title->starts_with("Track name") || headerFoldedCase(*title).contains(headerFoldedCase("track name"))) {
            return popUp;
        }
    }
    return std::nullopt;
}

std::optional<sk::ax::Element> monoPanSlider(const sk::ax::Element& header, std::stop_token stop)
{
    const auto section = AXElementSearch::findAudioIOElement(audioIOSearchDepth, header, stop);
    if (!section) {
        return std::nullopt;
    }
    const std::vector<sk::ax::Element> sliders = childrenWithRole(*section, "AXSlider");
    // Read once into a list that runs parallel to sliders, since it is searched twice below.
    std::vector<std::optional<std::string>> identifiers;
    identifiers.reserve(sliders.size());
    for (const sk::ax::Element& slider : sliders) {
        identifiers.push_back(AX::axIdentifier(slider));
    }
    // Settled over all the sliders before one is returned; otherwise a stereo track's "panl" would
    // pass for the mono slider.
    if (std::find(identifiers.begin(), identifiers.end(), std::optional<std::string>("panr")) != identifiers.end()) {
        return std::nullopt; // a stereo track: two pan sliders, neither of them the one
    }
    for (std::size_t i = 0; i < sliders.size(); ++i) {
        if (identifiers[i] == "panl") {
            return sliders[i];
        }
    }
    return std::nullopt;
}

} // namespace quenda::ProToolsAX
