/*
 * Reads the routing rows of one I/O Setup tab. The tab's control is found and pressed, then waited
 * on until it reads as selected; after that its table is looked for and left to fill before the
 * rows are read one by one. The order matters, because a table read before the selection is
 * confirmed may belong to another tab. Accessibility work runs as jobs on reader_ and pauses go
 * through sleeper_, with the caller's stop token passed along. An empty result means the tab could
 * not be read, while a stop during the row loop still yields the rows read so far.
 */
#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/accessibility/AXElementSearch.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>

#include <SystemKit/accessibility/ElementAccess.h>
#include <SystemKit/accessibility/Names.h>
#include <SystemKit/accessibility/Value.h>

#include <cstddef>

namespace quenda {

namespace {

using namespace std::chrono_literals;
using AX = AXUIAutomator;
using sk::log::priv;
using sk::log::pub;

constexpr auto tabLook = 150ms;
// Failed looks before the tab is pressed once more, and in all before the last look.
constexpr int looksBeforeRepress = 5;
constexpr int tabLooks = 10;
constexpr auto gridLook = 200ms;
// Looks in all, so a missing table costs two pauses of 200 ms before it is given up.
constexpr int gridLooks = 3;
constexpr auto settleRead = 100ms;
// Counts the first read too: at most 19 pauses of 100 ms, about 1.9 s, are spent on a table that
// keeps growing.
constexpr int settleReads = 20;
constexpr int rowSearchDepth = 12;

// The platform's booleans are numbers too.
std::optional<double> numeric(const sk::ax::Value& value)
{
    if (const auto number = value.number()) {
        return number;
    }
    // False becomes 0.0 rather than nothing, so an unselected tab stays distinct from one that
    // exposes no state.
    if (const auto boolean = value.boolean()) {
        return *boolean ? 1.0 : 0.0;
    }
    return std::nullopt;
}

struct TabState {
    std::optional<double> value;
    std::optional<double> selected;
};

TabState tabState(const sk::ax::Element& tab)
{
    return {numeric(sk::ax::attributeValue(tab, "AXValue")), numeric(sk::ax::attributeValue(tab, "AXSelected"))};
}

bool readsSelected(const TabState& state)
{
    // AXValue decides alone when it is present: a value of 0 reads as unselected even if
    // AXSelected is 1. With neither attribute the answer is false.
    if (state.value) {
        return *state.value >= 0.5;
    }
    return state.selected && *state.selected != 0;
}

std::optional<std::size_t> rowCount(const sk::ax::Element& grid)
{
    const auto rows = AX::axRows(grid);
    // Nothing means the rows could not be read, which waitForGrid treats differently from a count
    // of 0.
    return rows ? std::optional<std::size_t>(rows->size()) : std::nullopt;
}

// The table's rows as the I/O Setup row reader lists them: its AXRows, else the rows found
// within 12 levels of it.
std::vector<sk::ax::Element> tableRows(const sk::ax::Element& table, std::stop_token stop)
{
    // A listed but empty AXRows counts as an answer, so the deeper search runs only when the
    // attribute gives nothing at all.
    if (auto listed = AX::axRows(table)) {
        return std::move(*listed);
    }
    std::vector<sk::ax::Element> rows;
    AXElementSearch::collectRows(rowSearchDepth, false, rows, table, stop);
    return rows;
}

bool press(const sk::ax::Element& element)
{
    return sk::ax::performAction(element, sk::ax::action::press);
}

} // namespace

QCoro::Task<std::optional<std::vector<ProToolsAX::IORouteRow>>>
ProToolsRouteDiscovery::readIOSetupTabRows(sk::ax::Element window, ProToolsAX::IOSetupTab tab, std::stop_token stop)
{
    // A read abandoned before it began presses nothing.
    if (stop.stop_requested()) {
        co_return std::nullopt;
    }
    const std::string prefix = tab.tabTitlePrefix;
    // Every job is named before it is awaited: GCC 12 destroys a closure made inside a co_await twice.
    auto find = reader_.run([window, tab] {
        auto found = ProToolsAX::findIOSetupTab(window, tab.tabTitlePrefix, tab.fallbackIndex);
        if (!found) {
            automationLogger().error("discoverAllRoutes: I/O Setup tab '", priv(tab.tabTitlePrefix), "' not found");
            ProToolsAX::logInventory(window, "I/O Setup", 2, 40);
        }
        return found;
    });
    const std::optional<sk::ax::Element> control = co_await find;
    if (!control) {
        co_return std::nullopt;
    }
    const sk::ax::Element tabControl = *control;
    auto pressing = reader_.run([tabControl] { return press(tabControl); });
    const bool pressed = co_await pressing;
    if (!pressed) {
        automationLogger().error("discoverAllRoutes: I/O Setup tab '", priv(prefix), "' refused the press");
        co_return std::nullopt;
    }

    // An accepted press does not prove that the tab changed, so the state is read back before any
    // table is looked for.
    const TabSelection selection = co_await waitForTabSelected(tabControl, stop);
    switch (selection) {
    case TabSelection::notSelected:
        automationLogger().error("discoverAllRoutes: I/O Setup tab '", priv(prefix),
                                 "' accepted the press but never became selected \u2014 not reading another tab\u2019s "
                                 "table");
        co_return std::nullopt;
    case TabSelection::noSelectedState:
        automationLogger().notice("discoverAllRoutes: tab '", priv(prefix),
                                  "' exposes no selected state on this build \u2014 reading on trust");
        break;
    case TabSelection::selected:
        break;
    }

    const std::optional<sk::ax::Element> grid = co_await waitForGrid(window, tab.tableTitle, stop);
    if (!grid) {
        auto report = reader_.run([window, prefix] {
            automationLogger().error("discoverAllRoutes: I/O Setup grid not found for '", priv(prefix),
                                     "' \u2014 no AXTable/AXOutline/AXList within 20 levels");
            ProToolsAX::logInventory(window, "I/O Setup '" + prefix + "' tab", 5, 80);
        });
        co_await report;
        co_return std::nullopt;
    }
    const sk::ax::Element table = *grid;
    auto titling = reader_.run([table] { return AX::axTitle(table).value_or("(untitled)"); });
    const std::string title = co_await titling;
    automationLogger().notice("discoverAllRoutes: '", pub(prefix), "' tab \u2192 reading table '", pub(title), "'");
    // The row reader stops before the next row once the budget has run out.
    // A job per row, the stop looked at before each: a budget that runs out while a row is read
    // stops the reading after that row, however fast the reads go.
    auto listing = reader_.run([table, stop] { return tableRows(table, stop); });
    const std::vector<sk::ax::Element> rowElements = co_await listing;
    std::vector<ProToolsAX::IORouteRow> rows;
    for (const sk::ax::Element& row : rowElements) {
        // The rows gathered so far are returned in the same form as a full list, so a caller that
        // needs to know whether the list was cut short has to look at the token.
        if (stop.stop_requested()) {
            break;
        }
        // Without the token: a row begun is read whole.
        auto reading = reader_.run([row] { return ProToolsAX::ioRouteRow(row); });
        const std::optional<ProToolsAX::IORouteRow> record = co_await reading;
        // A row that yields no record is skipped, so the result can be shorter than the table.
        if (record) {
            rows.push_back(*record);
        }
    }
    co_return rows;
}

QCoro::Task<ProToolsRouteDiscovery::TabSelection> ProToolsRouteDiscovery::waitForTabSelected(sk::ax::Element tab,
                                                                                             std::stop_token stop)
{
    const auto look = [this, tab] { return reader_.run([tab] { return tabState(tab); }); };
    TabState state = co_await look();
    // Decided on the first look alone. If both attributes vanish on a later look, that look counts
    // as a failed one.
    if (!state.value && !state.selected) {
        co_return TabSelection::noSelectedState;
    }
    // At most 11 looks with ten pauses of 150 ms, 1.5 s in all. Failed looks 1 to 4 just wait, the
    // fifth presses again before waiting, and the tenth leaves the loop for one more pause and the
    // last look.
    for (int failedLooks = 0;;) {
        if (readsSelected(state)) {
            co_return TabSelection::selected;
        }
        ++failedLooks;
        // Tested after the look, so a tab already seen as selected is reported as such even when
        // the budget has run out.
        if (stop.stop_requested()) {
            co_return TabSelection::notSelected;
        }
        if (failedLooks == tabLooks) {
            break;
        }
        if (failedLooks == looksBeforeRepress) {
            // A press Pro Tools dropped while it was still drawing the window.
            auto again = reader_.run([tab] { press(tab); });
            co_await again;
        }
        co_await sleeper_.sleep(tabLook, stop);
        state = co_await look();
    }
    co_await sleeper_.sleep(tabLook, stop);
    auto last = reader_.run([tab] { return ProToolsAX::isTabSelected(tab); });
    // A state that cannot be read here counts as not selected, which makes the caller give up the
    // tab.
    const std::optional<bool> selected = co_await last;
    co_return selected.value_or(false) ? TabSelection::selected : TabSelection::notSelected;
}

QCoro::Task<std::optional<sk::ax::Element>>
ProToolsRouteDiscovery::waitForGrid(sk::ax::Element window, std::string tableTitle, std::stop_token stop)
{
    const auto look = [this, window, tableTitle, stop] {
        return reader_.run([window, tableTitle, stop] { return ProToolsAX::ioSetupTable(window, tableTitle, stop); });
    };
    std::optional<sk::ax::Element> grid = co_await look();
    for (int looks = 1; !grid && !stop.stop_requested() && looks < gridLooks; ++looks) {
        co_await sleeper_.sleep(gridLook, stop);
        grid = co_await look();
    }
    if (!grid) {
        co_return std::nullopt;
    }

    // Pro Tools fills a freshly shown table in steps: read once the row count holds still.
    const sk::ax::Element table = *grid;
    const auto count = [this, table] { return reader_.run([table] { return rowCount(table); }); };
    std::optional<std::size_t> previous = co_await count();
    // Two equal counts in a row end the wait: 0, 40, 96, 96 stops at the fourth read after three
    // pauses. Two reads of 0 count as settled too.
    for (int reads = 1; previous && reads < settleReads && !stop.stop_requested(); ++reads) {
        co_await sleeper_.sleep(settleRead, stop);
        const std::optional<std::size_t> next = co_await count();
        // A failed read also ends the loop and leaves previous empty, which leads to the single
        // pause below.
        if (!next || *next == *previous) {
            previous = next;
            break;
        }
        previous = next;
    }
    if (!previous) {
        // With no count to compare, one fixed pause stands in for the settling check.
        co_await sleeper_.sleep(settleRead, stop);
    }
    // The table is returned even if its count was still changing at the last read or the wait was
    // stopped.
    co_return grid;
}

} // namespace quenda
