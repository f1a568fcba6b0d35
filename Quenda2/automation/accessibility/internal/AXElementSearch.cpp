/*
 * Finds and collects elements of Pro Tools' accessibility tree by walking it depth first from a
 * start element, which is itself tested. Callers reach two private walkers: findIn, which returns
 * the first match in tree order, and collectIn, which appends matches to the caller's vector. What
 * differs between the searches is the test handed over, built from roles, titles, identifiers or
 * values read through AXUIAutomator. An attribute that cannot be read counts as no match. Nothing
 * is cached, so a repeated search reads the tree again.
 */
#include <Quenda2/automation/accessibility/AXElementSearch.h>

#include <Quenda2/automation/accessibility/AXUIAutomator.h>

#include <SystemKit/text/Text.h>

#include <QLocale>
#include <QString>

#include <algorithm>
#include <array>
#include <utility>

namespace quenda::AXElementSearch {

namespace {

using AX = AXUIAutomator;

// Case matters here; containsIgnoringCase is the looser test.
bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

bool beginsWith(std::string_view text, std::string_view prefix)
{
    // A text shorter than the prefix needs no length check: substr then yields the whole text,
    // which cannot equal the longer prefix.
    return text.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view text, std::string_view suffix)
{
    // The length is tested first because the subtraction is unsigned: for a text shorter than the
    // suffix it would wrap round to a huge position and substr would throw.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Case folded as the user's language folds it (a Turkish "I" is not an English one).
QString foldedCase(std::string_view text)
{
    return QLocale().toLower(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

bool containsIgnoringCase(std::string_view text, std::string_view part)
{
    // Both sides are folded by the same locale, so the label and the text on screen meet in the
    // same form.
    return foldedCase(text).contains(foldedCase(part));
}

bool hasRole(const Element& element, std::string_view role)
{
    return AX::axRole(element) == role;
}

// Role first; the title is read only when the role matched.
template <typename TitleTest> bool hasRoleAndTitle(const Element& element, std::string_view role, TitleTest&& test)
{
    if (!hasRole(element, role)) {
        return false;
    }
    const auto title = AX::axTitle(element);
    return title && test(*title);
}

// Role and title from one message, for the searches that test both on many elements.
template <typename TitleTest>
bool hasBatchedRoleAndTitle(const Element& element, std::string_view role, TitleTest&& test)
{
    const auto batch = AX::axAttributeBatch(element);
    // When the batch could not be read, role and title are both empty and the element simply does
    // not match.
    return batch.role == role && batch.title && test(*batch.title);
}

bool hasTitle(const Element& element, std::string_view title)
{
    // Comparing an optional with a text is false when it holds nothing, so an element without a
    // title never matches, not even an empty title.
    return AX::axTitle(element) == title;
}

bool hasIdentifier(const Element& element, std::string_view identifier)
{
    return AX::axIdentifier(element) == identifier;
}

// Depth counts levels below the element: 0 tests only the element itself, 2 reaches its
// grandchildren, and a negative depth acts as 0. The walk is preorder, so a parent wins over its
// children and an earlier branch wins over a later one, however deep the match lies. An empty
// result means either no match or a stopped walk; a caller who must know which has to ask its stop
// token.
std::optional<Element> findIn(int depth, const Element& element, const ElementTest& test, const std::stop_token& stop)
{
    if (test(element)) {
        return element;
    }
    // The stop is looked at after the test, so an element already reached can still be returned.
    // It prevents the reading of further children; siblings already listed by the levels above are
    // still tested once each.
    if (depth <= 0 || stop.stop_requested()) {
        return std::nullopt;
    }
    for (const auto& child : AX::axChildren(element)) {
        if (auto found = findIn(depth - 1, child, test, stop)) {
            return found;
        }
    }
    return std::nullopt;
}

// Appends in preorder and never clears the vector, so several searches can fill the same one. A
// stopped walk leaves what it had found so far, with nothing to show that the list is partial.
void collectIn(int depth, bool descendIntoMatches, std::vector<Element>& into, const Element& element,
               const ElementTest& test, const std::stop_token& stop)
{
    if (test(element)) {
        into.push_back(element);
        // Without descendIntoMatches a match closes its own subtree: a group inside a matching
        // group is not reported, but the match's siblings still are.
        if (!(descendIntoMatches && depth > 0)) {
            return;
        }
    } else if (depth <= 0) {
        return;
    }
    if (stop.stop_requested()) {
        return;
    }
    for (const auto& child : AX::axChildren(element)) {
        collectIn(depth - 1, descendIntoMatches, into, child, test, stop);
    }
}

// The test keeps a view, not a copy, of the role, so the characters must outlive it. The callers
// here pass literals.
ElementTest roleTest(std::string_view role)
{
    return [role](const Element& element) { return hasRole(element, role); };
}

// Holds the set by reference: the caller's set must live as long as the test. The searches below
// finish before they return, so a set passed to them as an argument lives long enough.
ElementTest rolesTest(const TextSet& roles)
{
    return [&roles](const Element& element) {
        const auto role = AX::axRole(element);
        return role && roles.find(*role) != roles.end();
    };
}

} // namespace

bool isApplyOrOKButton(const Element& element)
{
    return hasRoleAndTitle(element, "AXButton",
                           [](const std::string& title) { return title == "Apply" || title == "OK"; });
}

bool isEditableControl(const Element& element)
{
    // Static so that the set is built once and not for every element a walk visits.
    static const TextSet roles{"AXTextField", "AXPopUpButton", "AXCheckBox"};
    return rolesTest(roles)(element);
}

// Tells a tempo from the other text fields by its form: "120.00" passes, "120" fails for want of a
// point, and a bars-and-beats position such as "1|1|000" fails on the bar sign. The role is read
// first, so the value of other elements is never asked for.
bool isTempoValueField(const Element& element)
{
    if (!hasRole(element, "AXTextField")) {
        return false;
    }
    const auto value = AX::axStringValue(element);
    if (!value) {
        return false;
    }
    const std::string trimmed = sk::text::trimmingWhitespace(*value);
    return contains(trimmed, ".") && !contains(trimmed, "|") && sk::text::parseDouble(trimmed).has_value();
}

// The public door to the private walker, for tests that callers write themselves; the same rules
// on depth, order and stop apply.
std::optional<Element> findFirstDescendant(int depth, const Element& start, const ElementTest& test,
                                           std::stop_token stop)
{
    return findIn(depth, start, test, stop);
}

// As findFirstDescendant, but for collecting: matches are added behind whatever the vector already
// holds.
void collectDescendants(int depth, bool descendIntoMatches, std::vector<Element>& into, const Element& start,
                        const ElementTest& test, std::stop_token stop)
{
    collectIn(depth, descendIntoMatches, into, start, test, stop);
}

// --- Finding members ---

std::optional<Element> findAudioIOElement(int depth, const Element& start, std::stop_token stop)
{
    return findIn(
        depth, start, [](const Element& e) { return hasTitle(e, "Audio IO"); }, stop);
}

std::optional<Element> findRMSPeakControl(int depth, const Element& start, std::stop_token stop)
{
    const auto test = [](const Element& e) {
        return hasRoleAndTitle(e, "AXSlider", [](const std::string& title) { return title == "RMS/Peak Control"; });
    };
    return findIn(depth, start, test, stop);
}

std::optional<Element> findLevelControl(int depth, const Element& start, std::stop_token stop)
{
    const auto test = [](const Element& e) {
        // Only the start of the title is compared, so whatever follows "dB Control" in it does not
        // matter.
        return hasRoleAndTitle(e, "AXSlider", [](const std::string& title) { return beginsWith(title, "dB Control"); });
    };
    return findIn(depth, start, test, stop);
}

std::optional<Element> findPlugInView(int depth, const Element& start, std::stop_token stop)
{
    return findIn(
        depth, start, [](const Element& e) { return hasIdentifier(e, "pivw"); }, stop);
}

std::optional<Element> findUseInPlaylistToggle(int depth, const Element& start, std::stop_token stop)
{
    return findIn(
        depth, start, [](const Element& e) { return hasIdentifier(e, "rpla"); }, stop);
}

std::optional<Element> findInputModeControl(int depth, const Element& start, std::stop_token stop)
{
    return findIn(
        depth, start, [](const Element& e) { return hasIdentifier(e, "nmin"); }, stop);
}

// The title must match exactly, including case and any blanks round it; findNoneItem is the search
// that trims.
std::optional<Element> findMenuItemTitled(int depth, const Element& start, std::string_view title, std::stop_token stop)
{
    const auto test = [title](const Element& e) {
        return hasRoleAndTitle(e, "AXMenuItem", [title](const std::string& t) { return t == title; });
    };
    return findIn(depth, start, test, stop);
}

std::optional<Element> findElementWithIdentifier(int depth, const Element& start, std::string_view identifier,
                                                 std::stop_token stop)
{
    return findIn(
        depth, start, [identifier](const Element& e) { return hasIdentifier(e, identifier); }, stop);
}

std::optional<Element> findApplyButton(int depth, const Element& start, std::stop_token stop)
{
    const auto test = [](const Element& e) {
        return hasRoleAndTitle(e, "AXButton", [](const std::string& title) { return title == "Apply"; });
    };
    return findIn(depth, start, test, stop);
}

std::optional<Element> findApplyOrOKButton(int depth, const Element& start, std::stop_token stop)
{
    return findFirstDescendant(depth, start, isApplyOrOKButton, stop);
}

// Returns the first field whose value looks like a tempo, not the first text field;
// findFirstTextField takes any.
std::optional<Element> findNumericTextField(int depth, const Element& start, std::stop_token stop)
{
    return findFirstDescendant(depth, start, isTempoValueField, stop);
}

std::optional<Element> findFirstTextField(int depth, const Element& start, std::stop_token stop)
{
    return findIn(depth, start, roleTest("AXTextField"), stop);
}

std::optional<Element> findBounceStatusText(int depth, const Element& start, std::stop_token stop)
{
    const auto test = [](const Element& e) {
        if (!hasRole(e, "AXStaticText")) {
            return false;
        }
        auto text = AX::axStringValue(e);
        if (!text) {
            // The title stands in only when no value can be read. A value that is present but
            // empty is kept and does not match.
            text = AX::axTitle(e);
        }
        return text && (containsIgnoringCase(*text, "Bouncing") || containsIgnoringCase(*text, "Time Remaining"));
    };
    return findFirstDescendant(depth, start, test, stop);
}

// Looks at check boxes alone. One label found anywhere in the title, in any case, is enough: the
// label "offline" matches "Render Offline". The first such box in tree order is returned,
// whichever label it met, so the order of the labels gives no preference. An empty list finds
// nothing.
std::optional<Element> findDescendantMatching(int depth, const Element& start, const std::vector<std::string>& labels,
                                              std::stop_token stop)
{
    const auto test = [&labels](const Element& e) {
        return hasRoleAndTitle(e, "AXCheckBox", [&labels](const std::string& title) {
            return std::any_of(labels.begin(), labels.end(),
                               [&title](const std::string& label) { return containsIgnoringCase(title, label); });
        });
    };
    return findFirstDescendant(depth, start, test, stop);
}

std::optional<Element> findProgressIndicator(int depth, const Element& start, std::stop_token stop)
{
    return findIn(depth, start, roleTest("AXProgressIndicator"), stop);
}

std::optional<Element> findColorPaletteView(int depth, const Element& start, std::stop_token stop)
{
    return findFirstDescendant(
        depth, start, [](const Element& e) { return hasTitle(e, "Color Palette View"); }, stop);
}

std::optional<Element> findNoneItem(int depth, const Element& start, const TextSet& roles, std::stop_token stop)
{
    const auto test = [&roles](const Element& e) {
        const auto role = AX::axRole(e);
        // The role is checked before the title is read, which saves a read for each element of
        // another role.
        if (!role || roles.find(*role) == roles.end()) {
            return false;
        }
        const auto title = AX::axTitle(e);
        // Blanks and line breaks round the word are dropped before the comparison, so " None "
        // counts, while "None selected" does not.
        return title && sk::text::trimmingWhitespaceAndNewlines(*title) == "None";
    };
    return findIn(depth, start, test, stop);
}

// Does not look at the role, because the text may sit in any of four attributes. They are read one
// by one and the first hit ends the reading, so an element that does not match costs four reads;
// keep the depth small where possible.
std::optional<Element> findScrollToTrackElement(int depth, const Element& start, std::stop_token stop)
{
    static constexpr std::array<std::string_view, 4> attributes{"AXValue", "AXTitle", "AXDescription", "AXIdentifier"};
    const auto test = [](const Element& e) {
        return std::any_of(attributes.begin(), attributes.end(), [&e](std::string_view attribute) {
            const auto text = AX::axStringAttribute(e, attribute);
            return text && containsIgnoringCase(*text, "Scroll To Track");
        });
    };
    return findIn(depth, start, test, stop);
}

// Reads role and title together, since a walk tests both on many elements before it meets the
// group.
std::optional<Element> findCounterDisplayCluster(int depth, const Element& start, std::stop_token stop)
{
    const auto test = [](const Element& e) {
        return hasBatchedRoleAndTitle(e, "AXGroup",
                                      [](const std::string& title) { return title == "Counter Display Cluster"; });
    };
    return findIn(depth, start, test, stop);
}

std::optional<Element> findMainCounterField(int depth, const Element& start, std::stop_token stop)
{
    const auto test = [](const Element& e) {
        return hasBatchedRoleAndTitle(e, "AXTextField",
                                      [](const std::string& title) { return title == "Main Counter"; });
    };
    return findIn(depth, start, test, stop);
}

std::optional<Element> findMenu(int depth, const Element& start, std::stop_token stop)
{
    return findIn(depth, start, roleTest("AXMenu"), stop);
}

std::optional<Element> findTitledByPredicate(int depth, const Element& start, std::stop_token stop)
{
    const auto test = [](const Element& e) {
        const auto title = AX::axTitle(e);
        // Both words are needed because case matters: "Inactive." holds "active." but not
        // "Active.".
        return title && (contains(*title, "Active.") || contains(*title, "Inactive."));
    };
    return findIn(depth, start, test, stop);
}

// --- Collecting members ---

std::optional<std::string_view> trackGroupTitleSuffix(std::string_view title)
{
    // The blank at the end of the track suffixes is part of the match: "Kick - Audio Track " is
    // recognised, "Kick - Audio Track" is not.
    static constexpr std::array<std::string_view, 4> suffixes{routingFolderTitleSuffix, " - Audio Track ",
                                                              " - Aux Track ", " - VCA Track "};
    const auto found = std::find_if(suffixes.begin(), suffixes.end(),
                                    [title](std::string_view suffix) { return endsWith(title, suffix); });
    if (found == suffixes.end()) {
        return std::nullopt;
    }
    // The view points at the constant suffix and not into the title, so it stays valid after the
    // title is gone. Its length tells a caller how much to cut off to get the name: "Kick - Aux
    // Track " without " - Aux Track " leaves "Kick".
    return *found;
}

bool isTrackGroupTitle(std::string_view title)
{
    return trackGroupTitleSuffix(title).has_value();
}

// The narrower form of collectTrackGroups: it accepts the routing folder suffix alone, where the
// other takes every suffix that trackGroupTitleSuffix knows.
void collectRoutingFolderGroups(int depth, bool descendIntoMatches, std::vector<Element>& into, const Element& start,
                                std::stop_token stop)
{
    const auto test = [](const Element& e) {
        return hasBatchedRoleAndTitle(
            e, "AXGroup", [](const std::string& title) { return endsWith(title, routingFolderTitleSuffix); });
    };
    collectIn(depth, descendIntoMatches, into, start, test, stop);
}

void collectTrackGroups(int depth, bool descendIntoMatches, std::vector<Element>& into, const Element& start,
                        std::stop_token stop)
{
    const auto test = [](const Element& e) {
        return hasBatchedRoleAndTitle(e, "AXGroup", [](const std::string& title) { return isTrackGroupTitle(title); });
    };
    collectIn(depth, descendIntoMatches, into, start, test, stop);
}

// The text may stand anywhere in the title and case matters. An empty text accepts each group that
// has a title.
void collectGroupsTitleContaining(int depth, bool descendIntoMatches, std::vector<Element>& into, const Element& start,
                                  std::string_view text, std::stop_token stop)
{
    const auto test = [text](const Element& e) {
        return hasBatchedRoleAndTitle(e, "AXGroup", [text](const std::string& title) { return contains(title, text); });
    };
    collectIn(depth, descendIntoMatches, into, start, test, stop);
}

void collectParenthesisedTitles(int depth, bool descendIntoMatches, std::vector<Element>& into, const Element& start,
                                std::stop_token stop)
{
    const auto test = [](const Element& e) {
        const auto title = AX::axTitle(e);
        // Only a blank followed by an opening parenthesis is looked for: "Reverb (Stereo)" passes,
        // "Reverb(Stereo)" does not, and a closing one is not required.
        return title && contains(*title, " (");
    };
    collectIn(depth, descendIntoMatches, into, start, test, stop);
}

void collectRows(int depth, bool descendIntoMatches, std::vector<Element>& into, const Element& start,
                 std::stop_token stop)
{
    collectIn(depth, descendIntoMatches, into, start, roleTest("AXRow"), stop);
}

void collectElementsWithRoles(int depth, bool descendIntoMatches, std::vector<Element>& into, const Element& start,
                              const TextSet& roles, std::stop_token stop)
{
    collectIn(depth, descendIntoMatches, into, start, rolesTest(roles), stop);
}

void collectButtons(int depth, bool descendIntoMatches, std::vector<Element>& into, const Element& start,
                    std::stop_token stop)
{
    collectIn(depth, descendIntoMatches, into, start, roleTest("AXButton"), stop);
}

// Titles are compared whole and with case. The set is only referred to, and it must not change
// while the walk runs.
void collectButtonsTitledIn(int depth, bool descendIntoMatches, std::vector<Element>& into, const Element& start,
                            const TextSet& titles, std::stop_token stop)
{
    const auto test = [&titles](const Element& e) {
        return hasBatchedRoleAndTitle(
            e, "AXButton", [&titles](const std::string& title) { return titles.find(title) != titles.end(); });
    };
    collectIn(depth, descendIntoMatches, into, start, test, stop);
}

// Every element matches, the start included, so descendIntoMatches decides everything: when false,
// the result is the start element alone; when true with depth 1, it is the start and its direct
// children.
void collectAllDescendants(int depth, bool descendIntoMatches, std::vector<Element>& into, const Element& start,
                           std::stop_token stop)
{
    collectIn(
        depth, descendIntoMatches, into, start, [](const Element&) { return true; }, stop);
}

void collectPopUpButtons(int depth, bool descendIntoMatches, std::vector<Element>& into, const Element& start,
                         std::stop_token stop)
{
    collectIn(depth, descendIntoMatches, into, start, roleTest("AXPopUpButton"), stop);
}

void collectMenuItems(int depth, bool descendIntoMatches, std::vector<Element>& into, const Element& start,
                      std::stop_token stop)
{
    collectIn(depth, descendIntoMatches, into, start, roleTest("AXMenuItem"), stop);
}

void collectTextFields(int depth, bool descendIntoMatches, std::vector<Element>& into, const Element& start,
                       std::stop_token stop)
{
    collectIn(depth, descendIntoMatches, into, start, roleTest("AXTextField"), stop);
}

void collectCheckBoxes(int depth, bool descendIntoMatches, std::vector<Element>& into, const Element& start,
                       std::stop_token stop)
{
    collectIn(depth, descendIntoMatches, into, start, roleTest("AXCheckBox"), stop);
}

void collectStaticTexts(int depth, bool descendIntoMatches, std::vector<Element>& into, const Element& start,
                        std::stop_token stop)
{
    collectIn(depth, descendIntoMatches, into, start, roleTest("AXStaticText"), stop);
}

void collectSliders(int depth, bool descendIntoMatches, std::vector<Element>& into, const Element& start,
                    std::stop_token stop)
{
    collectIn(depth, descendIntoMatches, into, start, roleTest("AXSlider"), stop);
}

void collectEditableControls(int depth, bool descendIntoMatches, std::vector<Element>& into, const Element& start,
                             std::stop_token stop)
{
    collectDescendants(depth, descendIntoMatches, into, start, isEditableControl, stop);
}

void collectLabelledElements(int depth, bool descendIntoMatches, std::vector<Element>& into, const Element& start,
                             std::stop_token stop)
{
    const auto test = [](const Element& e) {
        // An element without a title (or with an empty one) is labelled by its value.
        auto label = AX::axTitle(e);
        if (!label || label->empty()) {
            label = AX::axStringValue(e);
        }
        // Position and size are read last, and only for elements that have a label. Both must be
        // readable, so a caller can work out where on the screen each collected element lies.
        return label && !label->empty() && AX::axPosition(e).has_value() && AX::axSize(e).has_value();
    };
    collectDescendants(depth, descendIntoMatches, into, start, test, stop);
}

} // namespace quenda::AXElementSearch
