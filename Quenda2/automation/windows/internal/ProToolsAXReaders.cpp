/*
 * Reads the I/O Setup window and writes accessibility trees to the log. For I/O Setup,
 * findIOSetupTab locates a tab, isTabSelected tells its state, ioSetupTable picks the table, and
 * ioRouteRows turns its rows into records of path name and channel mapping through ioRouteRow. The
 * readers go from the firmest sign to weaker ones, such as title first and position last, and
 * return nothing when no sign holds. The inventories walk children to a bounded depth and build
 * their entries from elementSummary.
 */
#include <Quenda2/automation/windows/ProToolsAXReaders.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/accessibility/AXElementSearch.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>

#include <SystemKit/accessibility/ElementAccess.h>
#include <SystemKit/text/Text.h>

#include <algorithm>
#include <cstddef>

namespace quenda::ProToolsAX {

namespace {

using AX = AXUIAutomator;
using sk::ax::Element;
using sk::log::pub;

// Pro Tools has drawn the I/O Setup tabs as each of these over its releases.
const AXElementSearch::TextSet tabRoles{"AXRadioButton", "AXTab", "AXButton"};
// A table found under one of these roles may be untitled, which ioSetupTable allows for.
const AXElementSearch::TextSet tableRoles{"AXTable", "AXOutline", "AXList"};

// How far the readers look: the window's tables sit a few groups down, a table's rows are rarely
// more than a scroll area and an outline level below it, and a row's cells hold their controls
// within a level or two.
constexpr int tableSearchDepth = 20;
constexpr int rowSearchDepth = 12;
constexpr int rowCellDepth = 3;
// A channel strip's listing is two levels deep and stops once it holds this many entries.
constexpr std::size_t stripInventoryLimit = 60;

bool isTabRole(const std::optional<std::string>& role)
{
    return role && tabRoles.contains(*role);
}

// Accepts one leading sign and then ASCII digits only: "2" and "+2" pass, while "", "-" and "2a"
// do not.
bool isWholeNumber(std::string_view text)
{
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return false;
    }
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// The pieces are views into the caller's text and must not outlive it. Runs of spaces yield no
// empty pieces: "1  of 2" gives "1", "of", "2".
std::vector<std::string_view> piecesBetweenSpaces(std::string_view text)
{
    std::vector<std::string_view> pieces;
    std::size_t begin = 0;
    while (begin <= text.size()) {
        // When no space is left, find returns npos and min turns it into the text's end; begin
        // then moves one past the end, which finishes the loop.
        const std::size_t end = std::min(text.find(' ', begin), text.size());
        if (end > begin) {
            pieces.push_back(text.substr(begin, end - begin));
        }
        begin = end + 1;
    }
    return pieces;
}

// The first element, in order, that is a tab with the prefix's title.
std::optional<Element> titledTab(const std::vector<Element>& candidates, std::string_view prefix)
{
    for (const Element& candidate : candidates) {
        const AX::RoleAndTitle batch = AX::axAttributeBatch(candidate);
        if (isTabRole(batch.role) && tabTitleMatches(batch.title, prefix)) {
            return candidate;
        }
    }
    return std::nullopt;
}

// Depth-first in child order; false once the list is full, which ends the whole walk.
bool listInventory(const Element& element, int level, int depth, std::size_t limit, std::vector<std::string>& into)
{
    for (const Element& child : AX::axChildren(element)) {
        // Checked before each entry is added, so a limit of 0 lists nothing.
        if (into.size() >= limit) {
            return false;
        }
        // The marks show the level: none for a direct child, "> " for a grandchild, ">> " below
        // that.
        std::string entry(static_cast<std::size_t>(level), '>');
        if (level >= 1) {
            entry += ' ';
        }
        into.push_back(entry + elementSummary(child));
        // Depth counts levels, so 1 lists the direct children alone and 2 adds theirs. A false
        // from below is passed up at once, so that no sibling is added to a full list.
        if (level + 1 < depth && !listInventory(child, level + 1, depth, limit, into)) {
            return false;
        }
    }
    return true;
}

} // namespace

// --- I/O Setup ---

bool isActivationStateTitle(const std::optional<std::string>& title)
{
    // Both are looked for: "Inactive." does not hold "Active.".
    return title && (title->find("Active.") != std::string::npos || title->find("Inactive.") != std::string::npos);
}

// Takes the bare title or the paged form. For prefix "Bus", "Bus 1 of 2" matches, while "Busses"
// fails on the missing space and "Bus Main" on the pieces after it.
bool tabTitleMatches(const std::optional<std::string>& title, std::string_view prefix)
{
    if (!title) {
        return false;
    }
    const std::string_view text(*title);
    if (text == prefix) {
        return true;
    }
    // A tab with more entries than fit is paged: "Bus 1 of 2".
    if (text.size() <= prefix.size() || text.substr(0, prefix.size()) != prefix || text[prefix.size()] != ' ') {
        return false;
    }
    // The length check above guarantees a character at prefix.size(), so the substring starts at
    // the text's end at the latest.
    const std::vector<std::string_view> pieces = piecesBetweenSpaces(text.substr(prefix.size() + 1));
    return pieces.size() == 3 && pieces[1] == "of" && isWholeNumber(pieces[0]) && isWholeNumber(pieces[2]);
}

// Three tries in order: a titled tab among the window's direct children, a titled tab inside the
// first tab group, then the child at fallbackIndex. That index counts all children of the window,
// not just the tabs, and a negative one switches the last try off.
std::optional<Element> findIOSetupTab(const Element& window, std::string_view prefix, int fallbackIndex)
{
    const std::vector<Element> children = AX::axChildren(window);
    // Role and title are fetched once per child and reused by all three tries; batches[i] belongs
    // to children[i].
    std::vector<AX::RoleAndTitle> batches;
    batches.reserve(children.size());
    for (const Element& child : children) {
        batches.push_back(AX::axAttributeBatch(child));
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (isTabRole(batches[i].role) && tabTitleMatches(batches[i].title, prefix)) {
            return children[i];
        }
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (batches[i].role == "AXTabGroup") {
            if (auto tab = titledTab(AX::axChildren(children[i]), prefix)) {
                return tab;
            }
            // Only the first tab group is searched, even if it holds no match.
            break;
        }
    }
    // The sign is tested before the cast, since a negative number would become a huge index. The
    // role must still be a tab's, so a shifted layout gives no result instead of some other
    // control.
    if (fallbackIndex >= 0 && static_cast<std::size_t>(fallbackIndex) < children.size()
        && isTabRole(batches[static_cast<std::size_t>(fallbackIndex)].role)) {
        return children[static_cast<std::size_t>(fallbackIndex)];
    }
    return std::nullopt;
}

// No value means the tab reported neither a usable AXValue nor a usable AXSelected, which callers
// must tell apart from "not selected".
std::optional<bool> isTabSelected(const Element& tab)
{
    // A number here settles the matter: 0 answers false without AXSelected being asked.
    if (const auto value = sk::ax::numberAttribute(tab, "AXValue")) {
        return *value >= 0.5;
    }
    // AXSelected may arrive as a number or as a boolean, so both readings are tried.
    const sk::ax::Value selected = sk::ax::attributeValue(tab, "AXSelected");
    if (const auto number = selected.number()) {
        return *number != 0;
    }
    return selected.boolean();
}

// An exact title wins, then the look of the first row, then simply the first table; with at least
// one table found there is always a result, so the caller can't take it as proof of a match.
std::optional<Element> ioSetupTable(const Element& window, std::string_view tableTitle, std::stop_token stop)
{
    std::vector<Element> tables;
    AXElementSearch::collectElementsWithRoles(tableSearchDepth, false, tables, window, tableRoles, stop);
    if (tables.empty()) {
        return std::nullopt;
    }
    for (const Element& table : tables) {
        if (AX::axTitle(table) == tableTitle) {
            return table;
        }
    }
    // Untitled tables: the one whose first row reads as an I/O path.
    for (const Element& table : tables) {
        // A table that lists no rows can't be judged this way and is passed over.
        const auto rows = AX::axRows(table);
        if (rows && !rows->empty() && AXElementSearch::findTitledByPredicate(rowCellDepth, rows->front(), stop)) {
            return table;
        }
    }
    return tables.front();
}

std::vector<IORouteRow> ioRouteRows(const Element& table, std::stop_token stop)
{
    std::vector<Element> rows;
    if (auto listed = AX::axRows(table)) {
        // A list the table gives itself is used even when empty; the tree is walked only when the
        // table gives none.
        rows = std::move(*listed);
    } else {
        AXElementSearch::collectRows(rowSearchDepth, false, rows, table, stop);
    }
    std::vector<IORouteRow> read;
    for (const Element& row : rows) {
        // A stop between rows returns those read so far, so a short list may be an incomplete one.
        if (stop.stop_requested()) {
            break;
        }
        // Without the token: a row begun is read whole.
        if (auto record = ioRouteRow(row)) {
            read.push_back(std::move(*record));
        }
    }
    return read;
}

// Depends on the order of the collected elements: the name comes first and the menu buttons are
// counted from there. A row without an activation state in any title gives no record.
std::optional<IORouteRow> ioRouteRow(const Element& row, std::stop_token stop)
{
    std::vector<Element> elements;
    AXElementSearch::collectAllDescendants(rowCellDepth, true, elements, row, stop);
    // A walk cut short may have missed the menu buttons: better no record than a wrong mapping.
    if (stop.stop_requested()) {
        return std::nullopt;
    }
    std::vector<AX::RoleAndTitle> batches;
    batches.reserve(elements.size());
    for (const Element& element : elements) {
        batches.push_back(AX::axAttributeBatch(element));
    }
    // The first title holding "Active." or "Inactive." is taken as the path's name, whole and
    // unchanged.
    std::size_t named = 0;
    while (named < batches.size() && !isActivationStateTitle(batches[named].title)) {
        ++named;
    }
    if (named == batches.size()) {
        return std::nullopt;
    }
    // The mapping stays absent until a second menu button with a readable title supplies it; the
    // row still counts without one.
    IORouteRow record{*batches[named].title, std::nullopt};
    int menuButtons = 0;
    for (std::size_t i = named + 1; i < batches.size(); ++i) {
        if (batches[i].role != "AXMenuButton") {
            continue;
        }
        // Other roles in between don't count. After the name, a menu button, a text and a menu
        // button titled " A 1-2 " give the mapping "A 1-2".
        if (++menuButtons == 2) {
            // The second pop-up after the name shows the path's channels ("Out 1-2", "A 1-2").
            if (batches[i].title) {
                std::string mapping = sk::text::trimmingWhitespace(*batches[i].title);
                // A title of blanks alone leaves the mapping absent, so a mapping that is present
                // is never empty.
                if (!mapping.empty()) {
                    record.mapping = std::move(mapping);
                }
            }
            break;
        }
    }
    return record;
}

// --- Inventories ---

void logInventory(const Element& element, std::string_view label, int depth, int limit)
{
    std::vector<std::string> entries;
    // A negative limit is raised to 0 before the cast, which would otherwise make it enormous.
    listInventory(element, 0, depth, static_cast<std::size_t>(std::max(limit, 0)), entries);
    automationLogger().notice(pub(label), " inventory (", pub(entries.size()), " entries, depth ", pub(depth), "): [",
                              pub(sk::text::joined(entries, " | ")), "]");
}

// Children stand unmarked and their own children follow directly, marked "> ", so each group can
// be read from the flat list.
void logChannelStripInventory(const Element& strip, std::string_view trackName)
{
    std::vector<std::string> entries;
    for (const Element& child : AX::axChildren(strip)) {
        entries.push_back(describeWithActions(child));
        if (entries.size() >= stripInventoryLimit) {
            break;
        }
        for (const Element& grandchild : AX::axChildren(child)) {
            entries.push_back("> " + describeWithActions(grandchild));
            if (entries.size() >= stripInventoryLimit) {
                break;
            }
        }
    }
    automationLogger().notice("channel strip '", pub(trackName), "' (", pub(entries.size()), " entries): [",
                              pub(sk::text::joined(entries, " | ")), "]");
}

// Gives for example AXButton'Mute' actions=[AXPress]; an element without actions shows empty
// brackets.
std::string describeWithActions(const Element& element)
{
    return elementSummary(element) + " actions=[" + sk::text::joined(sk::ax::actionNames(element), ",") + "]";
}

// A missing role shows as "?" and a missing title as empty quotes; the subrole follows in brackets
// only when there is one.
std::string elementSummary(const Element& element)
{
    const AX::RoleAndTitle batch = AX::axAttributeBatch(element);
    std::string summary = batch.role.value_or("?") + "'" + batch.title.value_or("") + "'";
    if (const auto subrole = AX::axSubrole(element)) {
        summary += "(" + *subrole + ")";
    }
    return summary;
}

} // namespace quenda::ProToolsAX
