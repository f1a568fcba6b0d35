/*
 * Reads the session's outputs and buses out of Pro Tools' I/O Setup window and returns them as
 * routes, with notes on whatever could not be had. discoverAllRoutes waits for the menu bar, opens
 * the window unless it is already there, runs readCatalogue under an overall budget and then
 * closes a window it opened itself. readCatalogue waits for the window and reads the Output tab
 * and then the Bus tab through readIOSetupTab, each under a smaller budget of its own.
 * catalogueNotes decides which lists are kept, and catalogueRoutes merges them.
 */
#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/accessibility/AXUIAutomator.h>
#include <Quenda2/automation/accessibility/ProToolsAppIdentity.h>
#include <Quenda2/automation/windows/ProToolsAXDialogs.h>

#include <SystemKit/accessibility/ElementAccess.h>
#include <SystemKit/accessibility/Names.h>
#include <SystemKit/concurrency/AsyncLatch.h>
#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/concurrency/TaskHandle.h>
#include <SystemKit/text/Text.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

namespace quenda {

namespace {

using namespace std::chrono_literals;
using AX = AXUIAutomator;
using sk::log::pub;

constexpr int menuBarTimeoutMs = 15000;
constexpr int menuBarPollMs = 500;
// Covers the whole of readCatalogue. The two tab budgets take up to 15 + 60 = 75 s of it, which
// leaves 15 s for the window to appear; the sleeps of that wait add up to 10 s at most.
constexpr int catalogueBudgetMs = 90000;
constexpr int outputTabBudgetMs = 15000;
constexpr int busTabBudgetMs = 60000;
constexpr auto windowLook = 200ms;
// Looks without the window before the menu item is pressed again, and as many again before giving up.
constexpr int windowWaitsPerPress = 25;
constexpr auto reactivationDelay = 600ms;

constexpr std::string_view ioSetupTitle = "I/O Setup";

const std::string cancelledNote = "the route catalogue (the read was cancelled)";
const std::string notRespondingNote = "the route catalogue (Pro Tools wasn\u2019t responding)";
const std::string notOpenedNote = "the route catalogue (I/O Setup couldn\u2019t be opened)";
const std::string neverAppearedNote = "the route catalogue (the I/O Setup window never appeared)";
const std::string readTimedOutNote =
    "the route catalogue (the I/O Setup read timed out \u2014 folder buses come from the Edit window)";
const std::string notClosedNote =
    "the route catalogue (Pro Tools\u2019 I/O Setup window couldn\u2019t be closed \u2014 "
    "close it in Pro Tools and try again)";

// Presses Setup ▸ I/O, spelt with the ellipsis character, else with three full stops as some
// releases spell it. Whether a press succeeded.
bool openIOSetupMenu(const sk::ax::Element& application)
{
    for (const char* item : {"I/O\u2026", "I/O..."}) {
        const auto menuItem = AX::axMenuItemAtPath({"Setup", item}, application);
        if (menuItem && sk::ax::performAction(*menuItem, sk::ax::action::press)) {
            return true;
        }
    }
    return false;
}

// Runs `operation` against a budget: its result when it finishes first, none when the budget
// runs out first (a budget sleep ended by `stop` counts as run out). Either way both are then
// stopped and awaited, so a timed-out operation has stopped before the caller goes on. The
// operation's stop is its own, linked to `stop`.
template <class T>
QCoro::Task<std::optional<T>> withTimeout(sk::Sleeper& sleeper, int budgetMs, std::stop_token stop,
                                          std::function<QCoro::Task<T>(std::stop_token)> operation)
{
    // Records which side ended first. The first call of finish sets the winner and later ones
    // leave it alone: if the budget runs out and the operation then returns a value while being
    // stopped, the winner stays budget.
    struct Race {
        enum class Winner { none, operation, budget };
        Winner winner = Winner::none;
        sk::AsyncLatch decided;
        void finish(Winner who)
        {
            if (winner == Winner::none) {
                // Set before the latch opens, so that whoever wakes from the latch finds the
                // winner already decided.
                winner = who;
            }
            decided.open();
        }
    };
    // Shared, because both tasks and this coroutine use it and each task keeps its own reference.
    auto race = std::make_shared<Race>();

    const auto work =
        sk::TaskHandle<T>::start([race, operation = std::move(operation)](std::stop_token own) -> QCoro::Task<T> {
            try {
                T value = co_await operation(own);
                race->finish(Race::Winner::operation);
                co_return value;
            } catch (...) {
                // A throwing operation opens the latch too, otherwise the caller would sit out the
                // rest of the budget. Booking it as budget makes the result empty, and the rethrow
                // leaves the exception in the task, where the await below absorbs it.
                race->finish(Race::Winner::budget);
                throw;
            }
        });
    // The sleeper is captured by reference, which holds because this task is awaited before the
    // function returns.
    const auto budget =
        sk::TaskHandle<bool>::start([race, &sleeper, budgetMs](std::stop_token own) -> QCoro::Task<bool> {
            co_await sleeper.sleep(std::chrono::milliseconds(budgetMs), own);
            race->finish(Race::Winner::budget);
            co_return true;
        });
    // Runs at once if a stop was already requested when it is registered, so a late caller does
    // not start a full budget wait.
    const std::stop_callback linked(stop, [work, budget] {
        work.cancel();
        budget.cancel();
    });

    // This wait takes no stop of its own. A stop reaches it through the two cancelled tasks, one
    // of which then calls finish.
    co_await race->decided.wait();
    // Cancels both without asking who won: the loser has to end early, and the winner has nothing
    // left to cancel.
    work.cancel();
    budget.cancel();
    std::optional<T> result;
    try {
        T value = co_await work.value();
        // An operation may still return a value after the budget has won. That value is dropped,
        // so a result means the operation finished first.
        if (race->winner == Race::Winner::operation) {
            result = std::move(value);
        }
    } catch (...) {
        // An operation that failed gave nothing in time.
    }
    // Awaited even when the operation won, so that no sleeping task outlives the call.
    co_await budget.value();
    co_return result;
}

// "(3)=[a | b | c]", or "(unread)".
std::string listForLog(const std::optional<std::vector<std::string>>& names)
{
    // An unread list is logged differently from one that was read and held no rows, which shows a
    // count of 0.
    if (!names) {
        return "(unread)";
    }
    return "(" + std::to_string(names->size()) + ")=[" + sk::text::joined(*names, " | ") + "]";
}

// Gives none both for a timed-out tab and for an unreadable one; isTimedOut tells the two apart.
// Order and duplicates are kept, because catalogueNotes compares the two lists element by element.
std::optional<std::vector<std::string>> namesOf(const ProToolsRouteDiscovery::TabReadOutcome& outcome)
{
    if (outcome.kind != ProToolsRouteDiscovery::TabReadOutcome::Kind::rows) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    names.reserve(outcome.rows.size());
    for (const ProToolsAX::IORouteRow& row : outcome.rows) {
        names.push_back(row.name);
    }
    return names;
}

bool isTimedOut(const ProToolsRouteDiscovery::TabReadOutcome& outcome)
{
    return outcome.kind == ProToolsRouteDiscovery::TabReadOutcome::Kind::timedOut;
}

// Each mapped bus once, the first row of a name winning.
std::map<std::string, std::string> mappingsOf(const std::vector<ProToolsAX::IORouteRow>& busRows)
{
    std::map<std::string, std::string> mappings;
    for (const ProToolsAX::IORouteRow& row : busRows) {
        // An unmapped row does not claim its name. Rows A without a mapping, A to X and A to Y
        // therefore give A to X.
        if (!row.mapping) {
            continue;
        }
        // The map orders its keys by their raw characters, so emplace alone would accept a second
        // spelling that equalCanonical treats as the same name. The linear scan keeps such a pair
        // down to one entry.
        const bool known = std::any_of(mappings.begin(), mappings.end(), [&row](const auto& entry) {
            return sk::text::equalCanonical(entry.first, row.name);
        });
        if (!known) {
            mappings.emplace(row.name, *row.mapping);
        }
    }
    return mappings;
}

void logMappings(const std::map<std::string, std::string>& mappings)
{
    if (mappings.empty()) {
        return;
    }
    std::vector<std::string> entries;
    entries.reserve(mappings.size());
    for (const auto& [bus, output] : mappings) {
        entries.push_back(RouteOutput::cleanedName(bus) + "\u2192" + output);
    }
    // The map is ordered by the names as read. Cleaning can change that order, so the log entries
    // are sorted again.
    std::sort(entries.begin(), entries.end());
    automationLogger().notice("discoverAllRoutes: mapped buses [", pub(sk::text::joined(entries, " | ")), "]");
}

DiscoveredRoutes routesFrom(const ProToolsRouteDiscovery::IOSetupCatalogue& catalogue)
{
    return {ProToolsRouteDiscovery::catalogueRoutes(catalogue.outputs, catalogue.buses, catalogue.busMappings),
            catalogue.missing, catalogue.reservations};
}

} // namespace

// Gathers the routes in one pass and reports failures as notes instead of throwing them on
// purpose. Whether the window was open beforehand decides the ending: a window the user had open
// is left alone, while one opened here is closed before the result is returned.
QCoro::Task<DiscoveredRoutes> ProToolsRouteDiscovery::discoverAllRoutes(std::stop_token stop)
{
    // A cancelled caller touches nothing in Pro Tools.
    if (stop.stop_requested()) {
        co_return DiscoveredRoutes{{}, {cancelledNote}, {}};
    }
    // Counted until its very end: a stopped pass still closes the window it opened.
    const PassUnderWay counted(passesUnderWay_);
    const bool frontmostAtStart = proToolsIsFrontmost();
    DiscoveredRoutes result;
    const std::optional<sk::ax::Element> application =
        co_await windowOps_.waitForMenuBarPoll(menuBarTimeoutMs, menuBarPollMs, stop);
    if (!application) {
        result.missing.push_back(notRespondingNote);
        bringThisApplicationBack();
        co_return result;
    }

    // Looked up before the menu is pressed, since afterwards the user's own window could not be
    // told from one this pass opened.
    const bool wasOpen = AX::axWindowTitled(*application, ioSetupTitle).has_value();
    if (!wasOpen) {
        // Through Accessibility, whichever application is in front: nothing is typed.
        const bool pressed = openIOSetupMenu(*application);
        automationLogger().notice("discoverAllRoutes: I/O Setup open pressed=", pub(pressed), " (Pro Tools was ",
                                  pub(frontmostAtStart ? "frontmost" : "in the background"), " at the start, ",
                                  pub(proToolsIsFrontmost() ? "frontmost" : "still in the background"),
                                  " after the press)");
        if (!pressed) {
            automationLogger().error("discoverAllRoutes: could not open I/O Setup");
            result.missing.push_back(notOpenedNote);
            bringThisApplicationBack();
            co_return result;
        }
    }

    // A copy of the element, which the closures below capture by value and keep across their
    // suspensions.
    const sk::ax::Element app = *application;
    // Named, as every job below: GCC 12 destroys a closure made inside a co_await twice.
    std::function<QCoro::Task<IOSetupCatalogue>(std::stop_token)> reading = [this, app](std::stop_token own) {
        return readCatalogue(app, std::move(own));
    };
    const std::optional<IOSetupCatalogue> catalogue =
        co_await withTimeout<IOSetupCatalogue>(sleeper_, catalogueBudgetMs, stop, std::move(reading));
    // An empty result can mean a stop or a spent budget. Only the log tells them apart here; both
    // go on to the closing below.
    if (!catalogue && stop.stop_requested()) {
        automationLogger().notice("discoverAllRoutes: I/O Setup read stopped by its caller \u2014 abandoning and closing");
    } else if (!catalogue) {
        automationLogger().error("discoverAllRoutes: I/O Setup read exceeded its ",
                                 pub(static_cast<long>(catalogueBudgetMs)), "ms budget \u2014 abandoning and closing");
    }
    // The note for an absent catalogue goes among the reservations, not among the missing parts,
    // because folder buses can still come from the Edit window.
    const DiscoveredRoutes read = catalogue ? routesFrom(*catalogue) : DiscoveredRoutes{{}, {}, {readTimedOutNote}};

    if (wasOpen) {
        // The user's own window stays as it was.
        result = read;
    } else {
        // The closing runs whatever happened to the caller: a window this pass opened is never
        // left behind because the caller gave up.
        const auto closing = sk::TaskHandle<bool>::start(
            [this, app](std::stop_token) -> QCoro::Task<bool> { return closeIOSetup(app); });
        const bool closed = co_await closing.value();
        // A default-constructed token has no stop source, so the reactivation is not cut short by
        // a caller who has given up.
        const std::stop_token unstoppable;
        co_await ProToolsAppIdentity::reactivateApp(reactivationDelay, unstoppable, workspace_, sleeper_, info_);
        // A window that would not close outweighs a successful read: the routes are dropped and
        // only the request to close it is returned.
        result = closed ? read : DiscoveredRoutes{{}, {notClosedNote}, {}};
    }
    bringThisApplicationBack();
    co_return result;
}

// Works on the reader for each look at the window and reads the tabs strictly in turn. A window
// that never appears gives an empty catalogue with a note, so the caller sees a result here and
// not a timeout.
QCoro::Task<ProToolsRouteDiscovery::IOSetupCatalogue> ProToolsRouteDiscovery::readCatalogue(sk::ax::Element application,
                                                                                            std::stop_token stop)
{
    auto report = reader_.run([] {
        automationLogger().notice("discoverAllRoutes: reading the catalogue off the main thread=",
                                  pub(!sk::isMainThread()));
    });
    co_await report;
    const auto lookForWindow = [this, application] {
        return reader_.run([application] { return AX::axWindowTitled(application, ioSetupTitle); });
    };

    // The window waits go on after a stop: their sleeps then simply end at once.
    std::optional<sk::ax::Element> window = co_await lookForWindow();
    for (int waits = 0; !window;) {
        // With 25 waits per press, the menu is pressed again after the 25th sleep, about 5 s in,
        // and the search is given up after the 50th, about 10 s in. The time taken by the looks
        // themselves comes on top.
        if (waits == 2 * windowWaitsPerPress) {
            automationLogger().error("discoverAllRoutes: I/O Setup window not found");
            // A dialog of Pro Tools' own may have taken the press.
            ProToolsAX::dismissUnexpectedModal(application, {std::string(ioSetupTitle)}, sleeper_, workspace_);
            IOSetupCatalogue none;
            none.missing.push_back(neverAppearedNote);
            co_return none;
        }
        co_await sleeper_.sleep(windowLook, stop);
        ++waits;
        // Tested for equality, so the second press happens once. A press on every later round
        // could keep disturbing a window that is slow to open.
        if (waits == windowWaitsPerPress) {
            automationLogger().notice("discoverAllRoutes: I/O Setup window late \u2014 re-clicking the menu");
            auto press = reader_.run([application] { openIOSetupMenu(application); });
            co_await press;
        }
        window = co_await lookForWindow();
    }

    // Both tabs live in the same window, so the second read may start only when the first has
    // ended. withTimeout ensures this even for a read that ran out of time, as it awaits the
    // stopped operation.
    const TabReadOutcome outputs = co_await readIOSetupTab(*window, ProToolsAX::outputTab, outputTabBudgetMs, stop);
    const TabReadOutcome buses = co_await readIOSetupTab(*window, ProToolsAX::busTab, busTabBudgetMs, stop);

    // A tab that timed out or could not be read leaves its rows empty, which gives an empty map
    // here.
    const std::map<std::string, std::string> mappings = mappingsOf(buses.rows);
    logMappings(mappings);
    const std::optional<std::vector<std::string>> outputNames = namesOf(outputs);
    const std::optional<std::vector<std::string>> busNames = namesOf(buses);
    automationLogger().notice("discoverAllRoutes: catalogue outputs", pub(listForLog(outputNames)), " buses",
                              pub(listForLog(busNames)));

    // Moves out of notes follow, so each of its lists is taken once and notes is not used again.
    CatalogueNotes notes = catalogueNotes(outputNames, busNames, isTimedOut(outputs), isTimedOut(buses));
    IOSetupCatalogue catalogue;
    catalogue.outputs = std::move(notes.outputs);
    catalogue.buses = std::move(notes.buses);
    // The mappings stand or fall with the bus list. When catalogueNotes rejects both tabs for
    // showing the same table, the mappings read from that table are left out as well.
    if (!catalogue.buses.empty()) {
        catalogue.busMappings = mappings;
    }
    catalogue.missing = std::move(notes.missing);
    catalogue.reservations = std::move(notes.reservations);
    co_return catalogue;
}

// Sorts one tab's read into three outcomes, which later become different notes: rows (possibly
// none), unreadable, and timed out. A read ended by the caller's stop is filed as timed out.
QCoro::Task<ProToolsRouteDiscovery::TabReadOutcome> ProToolsRouteDiscovery::readIOSetupTab(sk::ax::Element window,
                                                                                           ProToolsAX::IOSetupTab tab,
                                                                                           int budgetMs,
                                                                                           std::stop_token stop)
{
    const sk::MonotonicInstant start = clock_.monotonicNow();
    using Rows = std::optional<std::vector<ProToolsAX::IORouteRow>>;
    std::function<QCoro::Task<Rows>(std::stop_token)> reading = [this, window, tab](std::stop_token own) {
        return readIOSetupTabRows(window, tab, std::move(own));
    };
    // Two optionals are nested here. The outer one is empty when no result came in time, the inner
    // one when the read finished but the table could not be read.
    const std::optional<Rows> read = co_await withTimeout<Rows>(sleeper_, budgetMs, stop, std::move(reading));

    TabReadOutcome outcome;
    std::string described;
    if (!read) {
        outcome.kind = TabReadOutcome::Kind::timedOut;
        described = "timed out at its " + std::to_string(budgetMs) + "ms budget";
    } else if (!*read) {
        outcome.kind = TabReadOutcome::Kind::unreadable;
        described = "unreadable";
    } else {
        outcome.kind = TabReadOutcome::Kind::rows;
        outcome.rows = std::move(**read);
        described = std::to_string(outcome.rows.size()) + " row(s)";
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(clock_.monotonicNow() - start);
    automationLogger().notice("discoverAllRoutes: '", pub(tab.tabTitlePrefix), "' tab \u2192 ", pub(described), " in ",
                              pub(static_cast<long>(elapsed.count())), "ms");
    co_return outcome;
}

} // namespace quenda
