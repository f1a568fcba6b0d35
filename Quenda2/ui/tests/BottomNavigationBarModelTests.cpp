/*
 * Drives BottomNavigationBarModel the way a host and its user would, through setters, callbacks,
 * clicks and keys, and checks what the bar would show and report. The model keeps a page of its
 * own, which forward and back move, and a host may impose another with setCurrentPage; labels, the
 * back slot, the pills and the last-page rules follow the page that results. BottomBarSetup and
 * bottomBarApply build a bar for the large table of display cases, while BottomBarHost records
 * callbacks for the tests of behaviour. The final tests hand over JavaScript functions in place of
 * C++ ones.
 */
#include <Quenda2/ui/BottomNavigationBarModel.h>
#include <uikit-helpers/symbols/SymbolTable.h>

#include <gtest/gtest.h>

#include <QJSEngine>
#include <QSignalSpy>

#include <optional>
#include <string>
#include <vector>

using quenda::ui::BottomNavigationBarModel;
using BackSlot = quenda::ui::BottomNavigationBarModel::BackSlot;

namespace {

// One bar as a host would build it; the defaults are a plain three-page wizard.
struct BottomBarSetup {
    int maxPages = 3;
    // Empty means the host imposes no page and the bar shows its own; a value overrides it, even
    // one past the end.
    std::optional<int> currentPage{};
    int forwards = 0; // presses of the primary button before looking
    std::optional<QString> finalActionLabel{};
    bool isFinalActionDisabled = false;
    // Only the presence of an action matters to what is shown, so flags like this one install an
    // empty function.
    bool hasFinalAction = false;
    // Left empty, the primary button falls back to Next and stays enabled.
    std::function<std::optional<QString>(int)> pageActionLabel{};
    std::function<bool(int)> isPageActionDisabled{};
    std::optional<QString> secondaryActionLabel{};
    bool hasSecondaryAction = false;
    bool showsNavigationButton = true;
    bool hasExitBack = false;
    bool usesPanelChrome = false;
    bool escapeAsksHome = false;
};

// The expected display. The cases fill it by position, so two neighbouring flags that change
// places would still compile and silently swap their meaning.
struct BottomBarShown {
    int shownPage;
    bool isLastPage;
    QString primaryLabel;
    bool isPrimaryDisabled;
    BackSlot backSlot;
    QString backHelp;
    bool backTakesEscape;
    bool showsSecondaryButton;
    QString pageIndicatorLabel;
};

// Carries a setup over to the bar. Optional values that are empty lead to no call, so the model's
// own defaults are tested along with the given values.
void bottomBarApply(BottomNavigationBarModel& bar, const BottomBarSetup& setup)
{
    bar.setMaxPages(setup.maxPages);
    if (setup.currentPage) {
        bar.setCurrentPage(*setup.currentPage);
    }
    if (setup.finalActionLabel) {
        bar.setFinalActionLabel(*setup.finalActionLabel);
    }
    bar.setFinalActionDisabled(setup.isFinalActionDisabled);
    if (setup.hasFinalAction) {
        bar.setOnFinalAction([] {});
    }
    bar.setPageActionLabel(setup.pageActionLabel);
    bar.setIsPageActionDisabled(setup.isPageActionDisabled);
    if (setup.secondaryActionLabel) {
        bar.setSecondaryActionLabel(*setup.secondaryActionLabel);
    }
    if (setup.hasSecondaryAction) {
        bar.setOnSecondaryAction([] {});
    }
    bar.setShowsNavigationButton(setup.showsNavigationButton);
    if (setup.hasExitBack) {
        bar.setOnExitBack([] {});
    }
    bar.setUsesPanelChrome(setup.usesPanelChrome);
    bar.setEscapeAsksHome(setup.escapeAsksHome);
    // The presses come last because forward depends on what was set before: the page count bounds
    // it and a disabled page would block it. They move the bar's own page, which is why the cases
    // using them leave currentPage empty.
    for (int i = 0; i < setup.forwards; ++i) {
        bar.forward();
    }
}

// Records what the bar reports, in order.
struct BottomBarHost {
    // The pages passed to the click callback, including repeats when a press leaves the page where
    // it was.
    std::vector<int> clicks;
    int finalActions = 0;
    int secondaryActions = 0;
    // Not wired up by attach; a test that counts exits installs its own callback.
    int exits = 0;

    // Installs the callbacks except the exit one, because a bar with an exit action shows ExitBack
    // instead of the previous step and would report no page when going back. The functions keep a
    // pointer to this host, so it must not be moved or destroyed while the bar can still call
    // them.
    void attach(BottomNavigationBarModel& bar)
    {
        bar.setOnClick([this](int page) { clicks.push_back(page); });
        bar.setOnFinalAction([this] { ++finalActions; });
        bar.setOnSecondaryAction([this] { ++secondaryActions; });
    }
};

} // namespace

TEST(BottomNavigationBarModelTests, whatTheBarShowsFollowsTheShownPage)
{
    // Answers for page 1 only, so one function serves both the case with a page label and the case
    // that falls back to Next.
    const auto review = [](int page) -> std::optional<QString> {
        if (page == 1) {
            return QString("Review");
        }
        return std::nullopt;
    };
    const auto blockFirst = [](int page) { return page == 0; };
    struct Case {
        const char* what;
        BottomBarSetup setup;
        BottomBarShown shown;
    };
    // The back slot is settled in order. A hidden navigation button gives None, even with an exit
    // action. Otherwise an exit action wins, then a page above 0 gives PreviousStep. On page 0 the
    // slot is Home, or None in panel chrome, where the home button leads the bar instead. Pages
    // are clamped first: page 9 of 3 shows as page 2, labelled Step 3 of 3, and 0 pages count as
    // 1. On the last page the final label and its disabled flag replace the page functions.
    const std::vector<Case> cases = {
        {"first page of three", {}, {0, false, "Next", false, BackSlot::Home, "", false, false, "Step 1 of 3"}},
        {"middle page",
         {.forwards = 1},
         {1, false, "Next", false, BackSlot::PreviousStep, "Back to the previous step", true, false, "Step 2 of 3"}},
        {"last page without a final label reads Next",
         {.forwards = 2},
         {2, true, "Next", false, BackSlot::PreviousStep, "Back to the previous step", true, false, "Step 3 of 3"}},
        {"last page with the final label",
         {.forwards = 2, .finalActionLabel = QString("Add to Queue")},
         {2, true, "Add to Queue", false, BackSlot::PreviousStep, "Back to the previous step", true, false,
          "Step 3 of 3"}},
        {"final label disabled",
         {.currentPage = 2, .finalActionLabel = QString("Commit"), .isFinalActionDisabled = true},
         {2, true, "Commit", true, BackSlot::PreviousStep, "Back to the previous step", true, false, "Step 3 of 3"}},
        {"disabled flag without a final label does nothing",
         {.currentPage = 2, .isFinalActionDisabled = true},
         {2, true, "Next", false, BackSlot::PreviousStep, "Back to the previous step", true, false, "Step 3 of 3"}},
        {"single page with a final action",
         {.maxPages = 1, .finalActionLabel = QString("Run"), .hasFinalAction = true},
         {0, true, "Run", false, BackSlot::Home, "", false, false, "Step 1 of 1"}},
        {"zero pages count as one",
         {.maxPages = 0},
         {0, true, "Next", false, BackSlot::Home, "", false, false, "Step 1 of 1"}},
        {"host page beyond the last is clamped",
         {.currentPage = 9, .finalActionLabel = QString("Go")},
         {2, true, "Go", false, BackSlot::PreviousStep, "Back to the previous step", true, false, "Step 3 of 3"}},
        {"page label for the page it names",
         {.currentPage = 1, .pageActionLabel = review},
         {1, false, "Review", false, BackSlot::PreviousStep, "Back to the previous step", true, false, "Step 2 of 3"}},
        {"page label answering nothing reads Next",
         {.pageActionLabel = review},
         {0, false, "Next", false, BackSlot::Home, "", false, false, "Step 1 of 3"}},
        {"page disabled by the host",
         {.isPageActionDisabled = blockFirst},
         {0, false, "Next", true, BackSlot::Home, "", false, false, "Step 1 of 3"}},
        {"page functions are not asked on the last page",
         {.currentPage = 2,
          .pageActionLabel = [](int) { return QString("Never"); },
          .isPageActionDisabled = [](int) { return true; }},
         {2, true, "Next", false, BackSlot::PreviousStep, "Back to the previous step", true, false, "Step 3 of 3"}},
        {"secondary button on the last page",
         {.currentPage = 2, .secondaryActionLabel = QString("Run Now"), .hasSecondaryAction = true},
         {2, true, "Next", false, BackSlot::PreviousStep, "Back to the previous step", true, true, "Step 3 of 3"}},
        {"no secondary button before the last page",
         {.currentPage = 1, .secondaryActionLabel = QString("Run Now"), .hasSecondaryAction = true},
         {1, false, "Next", false, BackSlot::PreviousStep, "Back to the previous step", true, false, "Step 2 of 3"}},
        {"secondary label without an action shows nothing",
         {.currentPage = 2, .secondaryActionLabel = QString("Run Now")},
         {2, true, "Next", false, BackSlot::PreviousStep, "Back to the previous step", true, false, "Step 3 of 3"}},
        {"exit back wins over the previous step",
         {.currentPage = 1, .hasExitBack = true},
         {1, false, "Next", false, BackSlot::ExitBack, "Back to where you were", true, false, "Step 2 of 3"}},
        {"exit back on the first page",
         {.hasExitBack = true},
         {0, false, "Next", false, BackSlot::ExitBack, "Back to where you were", true, false, "Step 1 of 3"}},
        {"no back slot",
         {.currentPage = 1, .showsNavigationButton = false, .hasExitBack = true},
         {1, false, "Next", false, BackSlot::None, "", false, false, "Step 2 of 3"}},
        {"panel chrome: the home button leads, the first page's slot is empty",
         {.usesPanelChrome = true},
         {0, false, "Next", false, BackSlot::None, "", false, false, "Step 1 of 3"}},
        {"Escape left to the host",
         {.currentPage = 1, .escapeAsksHome = true},
         {1, false, "Next", false, BackSlot::PreviousStep, "Back to the previous step", false, false, "Step 2 of 3"}},
        {"Escape left to the host, exit back",
         {.hasExitBack = true, .escapeAsksHome = true},
         {0, false, "Next", false, BackSlot::ExitBack, "Back to where you were", false, false, "Step 1 of 3"}},
    };
    for (const Case& c : cases) {
        // A new bar for each case, since the setup calls no reset and would otherwise leave
        // earlier labels and actions in place.
        BottomNavigationBarModel bar;
        bottomBarApply(bar, c.setup);
        EXPECT_EQ(bar.shownPage(), c.shown.shownPage) << c.what;
        EXPECT_EQ(bar.isLastPage(), c.shown.isLastPage) << c.what;
        EXPECT_EQ(bar.primaryLabel(), c.shown.primaryLabel) << c.what;
        EXPECT_EQ(bar.isPrimaryDisabled(), c.shown.isPrimaryDisabled) << c.what;
        EXPECT_EQ(bar.backSlot(), c.shown.backSlot) << c.what;
        EXPECT_EQ(bar.backHelp(), c.shown.backHelp) << c.what;
        EXPECT_EQ(bar.backTakesEscape(), c.shown.backTakesEscape) << c.what;
        EXPECT_EQ(bar.showsSecondaryButton(), c.shown.showsSecondaryButton) << c.what;
        EXPECT_EQ(bar.pageIndicatorLabel(), c.shown.pageIndicatorLabel) << c.what;
        // Not a column of the table, because it depends on the panel chrome alone. Together with
        // the empty back slot it shows that the first page never has two home buttons.
        EXPECT_EQ(bar.showsLeadingHomeButton(), c.setup.usesPanelChrome) << c.what;
    }
}

// The name must also be found in the symbol table, so that a change to either side alone fails
// here.
TEST(BottomNavigationBarModelTests, theBackButtonIsTheLeftChevronNamedBackWithASymbolInTheTable)
{
    EXPECT_EQ(BottomNavigationBarModel::backSystemImage(), "chevron.left");
    EXPECT_EQ(BottomNavigationBarModel::backName(), "Back");
    EXPECT_TRUE(quenda::ui::SymbolTable::contains(BottomNavigationBarModel::backSystemImage()));
}

TEST(BottomNavigationBarModelTests, thePillsUpToAndIncludingTheShownPageAreFull)
{
    BottomNavigationBarModel bar;
    bar.setMaxPages(4);
    bar.setCurrentPage(2);
    std::vector<bool> filled;
    for (int i = 0; i < bar.pillCount(); ++i) {
        filled.push_back(bar.isPillFilled(i));
    }
    // Pill i is full when i is not above the shown page: with page 2 of 4, pills 0, 1 and 2 are
    // full and pill 3 is empty.
    EXPECT_EQ(filled, (std::vector<bool>{true, true, true, false}));
}

// Both ends are covered: a move that cannot go further still reports the page it stays on, so six
// presses give six reports.
TEST(BottomNavigationBarModelTests, nextAndBackWalkThePagesAndReportEveryMove)
{
    BottomNavigationBarModel bar;
    BottomBarHost host;
    host.attach(bar);
    bar.setMaxPages(3);

    bar.forward(); // 1
    bar.forward(); // 2, the last
    // The attached host does have a final action, but no final label is set, and without both the
    // press counts as an ordinary step clamped to page 2.
    bar.forward(); // no final action: the last page again
    bar.back();    // 1
    bar.back();    // 0
    bar.back();    // stays 0

    EXPECT_EQ(host.clicks, (std::vector<int>{1, 2, 2, 1, 0, 0}));
    EXPECT_EQ(bar.shownPage(), 0);
    EXPECT_EQ(host.finalActions, 0);
}

TEST(BottomNavigationBarModelTests, onTheLastPageTheFinalActionRunsOnlyWithBothLabelAndAction)
{
    struct Case {
        const char* what;
        bool hasLabel;
        bool hasAction;
        int finalActions;
        std::vector<int> clicks;
    };
    const std::vector<Case> cases = {
        {"label and action", true, true, 1, {}},
        {"label without action re-reports the last page", true, false, 0, {1}},
        {"action without label re-reports the last page", false, true, 0, {1}},
    };
    for (const Case& c : cases) {
        BottomNavigationBarModel bar;
        BottomBarHost host;
        // The callbacks are installed one by one rather than with attach, which would give the bar
        // a final action in the case that must do without.
        bar.setOnClick([&](int page) { host.clicks.push_back(page); });
        if (c.hasAction) {
            bar.setOnFinalAction([&] { ++host.finalActions; });
        }
        if (c.hasLabel) {
            bar.setFinalActionLabel("Export");
        }
        // Two pages with page 1 imposed put the bar on its last page. Where the final action does
        // not run, the click therefore reports page 1 again.
        bar.setMaxPages(2);
        bar.setCurrentPage(1);

        bar.forward();

        EXPECT_EQ(host.finalActions, c.finalActions) << c.what;
        EXPECT_EQ(host.clicks, c.clicks) << c.what;
    }
}

// Separates the page the host imposes from the page the bar keeps for itself. A press writes its
// target to the bar's own page and reports it, but the imposed page remains on show until the host
// changes it.
TEST(BottomNavigationBarModelTests, aHostThatImposesThePageSeesTheTargetButTheBarShowsTheHostsPage)
{
    BottomNavigationBarModel bar;
    BottomBarHost host;
    host.attach(bar);
    bar.setMaxPages(4);
    bar.setCurrentPage(1);

    bar.forward(); // the host ignores the report
    EXPECT_EQ(host.clicks, (std::vector<int>{2}));
    EXPECT_EQ(bar.shownPage(), 1);
    EXPECT_EQ(bar.indicatorPage(), 2); // written, not shown

    // Replaces the recording callback, so host.clicks receives nothing from here on.
    bar.setOnClick([&](int page) { bar.setCurrentPage(page); }); // a host that follows
    bar.forward();
    // The press started from the shown page 1 and reached 2. Had it started from the bar's own
    // page, already 2, it would have reached 3.
    EXPECT_EQ(bar.shownPage(), 2);

    bar.resetCurrentPage(); // the bar's own page again, which followed every move
    // A current page of -1 stands for no page imposed by the host.
    EXPECT_EQ(bar.currentPage(), -1);
    EXPECT_EQ(bar.shownPage(), 2);
}

// A disabled button must be refused by the model itself, since forward, secondary and pressReturn
// can be called directly, whatever a view does with its buttons.
TEST(BottomNavigationBarModelTests, disabledButtonsDoNothingFromClickOrKey)
{
    BottomNavigationBarModel bar;
    BottomBarHost host;
    host.attach(bar);
    bar.setMaxPages(2);
    bar.setIsPageActionDisabled([](int) { return true; });

    bar.forward();
    // The result tells whether the key did something; false means that the press was not used.
    EXPECT_FALSE(bar.pressReturn());
    EXPECT_TRUE(host.clicks.empty());

    // The page is imposed because forward is blocked. It is also the last page, so from here the
    // final action's own flag decides and the page function, which still answers true, no longer
    // counts.
    bar.setCurrentPage(1);
    bar.setFinalActionLabel("Export");
    bar.setFinalActionDisabled(true);
    bar.setSecondaryActionLabel("Run Now");
    bar.setSecondaryDisabled(true);
    bar.forward();
    bar.secondary();
    EXPECT_FALSE(bar.pressReturn());
    EXPECT_EQ(host.finalActions, 0);
    EXPECT_EQ(host.secondaryActions, 0);

    bar.setFinalActionDisabled(false);
    bar.setSecondaryDisabled(false);
    // Return takes the same path as a click on the primary button, here to the final action.
    EXPECT_TRUE(bar.pressReturn());
    bar.secondary();
    EXPECT_EQ(host.finalActions, 1);
    EXPECT_EQ(host.secondaryActions, 1);
}

// Escape stands for the back button only where that button goes back. On page 0 without an exit
// action the slot is Home, and the key is left unused.
TEST(BottomNavigationBarModelTests, escapeGoesBackInEitherFormUnlessTheHostTakesIt)
{
    struct Case {
        const char* what;
        int page;
        bool hasExitBack;
        bool escapeAsksHome;
        bool acted;
        std::vector<int> clicks;
        int exits;
    };
    const std::vector<Case> cases = {
        {"previous step", 2, false, false, true, {1}, 0},
        {"exit back", 2, true, false, true, {}, 1},
        {"home button does not take Escape", 0, false, false, false, {}, 0},
        {"Escape asks home: previous step keeps still", 2, false, true, false, {}, 0},
        {"Escape asks home: exit back keeps still", 0, true, true, false, {}, 0},
    };
    for (const Case& c : cases) {
        BottomNavigationBarModel bar;
        BottomBarHost host;
        host.attach(bar);
        bar.setMaxPages(3);
        bar.setCurrentPage(c.page);
        // Installed only where the case asks for it, since its mere presence turns the slot into
        // ExitBack.
        if (c.hasExitBack) {
            bar.setOnExitBack([&] { ++host.exits; });
        }
        bar.setEscapeAsksHome(c.escapeAsksHome);

        // The answer must match what happened: true goes with exactly one click or exit, false
        // with neither.
        EXPECT_EQ(bar.pressEscape(), c.acted) << c.what;
        EXPECT_EQ(host.clicks, c.clicks) << c.what;
        EXPECT_EQ(host.exits, c.exits) << c.what;
    }
}

TEST(BottomNavigationBarModelTests, aChangedPageCountTakesEffectAtOnce)
{
    BottomNavigationBarModel bar;
    bar.setMaxPages(3);
    bar.setFinalActionLabel("Export");
    bar.setSecondaryActionLabel("Run Now");
    bar.setOnSecondaryAction([] {});
    // The bar's own page is used here, not an imposed one, so the later checks show how that page
    // copes with a shrinking count.
    bar.forward(); // page 1 of 3
    ASSERT_EQ(bar.primaryLabel(), "Next");
    // Created after the setup, so that only the change of the page count can be recorded.
    QSignalSpy display(&bar, &BottomNavigationBarModel::displayChanged);

    bar.setMaxPages(2);

    // At least one signal is required rather than an exact number, so the model may announce this
    // change in several steps.
    EXPECT_GE(display.count(), 1);
    // The page has not moved: page 1 is the middle of three but the last of two, which brings out
    // the final label and the secondary button.
    EXPECT_TRUE(bar.isLastPage());
    EXPECT_EQ(bar.primaryLabel(), "Export");
    EXPECT_TRUE(bar.showsSecondaryButton());
    EXPECT_EQ(bar.pageIndicatorLabel(), "Step 2 of 2");
    EXPECT_EQ(bar.pillCount(), 2);

    bar.setMaxPages(1); // below the bar's own page: the last page that exists is shown
    EXPECT_EQ(bar.shownPage(), 0);
    EXPECT_EQ(bar.pageIndicatorLabel(), "Step 1 of 1");
    // Clamped to page 0 there is no previous step left, and no exit action is set.
    EXPECT_EQ(bar.backSlot(), BackSlot::Home);
}

TEST(BottomNavigationBarModelTests, aChangedHostFunctionTakesEffectAtOnce)
{
    BottomNavigationBarModel bar;
    int oldFinal = 0;
    int newFinal = 0;
    bar.setMaxPages(1);
    bar.setFinalActionLabel("Export");
    bar.setOnFinalAction([&] { ++oldFinal; });
    // A second setter call replaces the first function instead of adding to it, so one press must
    // reach the new function alone.
    bar.setOnFinalAction([&] { ++newFinal; });
    bar.forward();
    EXPECT_EQ(oldFinal, 0);
    EXPECT_EQ(newFinal, 1);

    // With one page the page label would not be asked for. Three pages make page 0 an ordinary
    // step again.
    bar.setMaxPages(3);
    bar.setPageActionLabel([](int) { return std::optional<QString>("Analyse"); });
    EXPECT_EQ(bar.primaryLabel(), "Analyse");
    QSignalSpy display(&bar, &BottomNavigationBarModel::displayChanged);
    bar.setPageActionLabel([](int) { return std::optional<QString>("Continue"); });
    EXPECT_EQ(bar.primaryLabel(), "Continue");
    // Replacing the function is announced exactly once, although the model cannot compare what the
    // two functions answer.
    EXPECT_EQ(display.count(), 1);

    // Captured by reference, so the answer can change without a setter being called.
    bool blocked = false;
    bar.setIsPageActionDisabled([&](int) { return blocked; });
    blocked = true; // the same function answers differently now
    // No setter runs when the captured value changes, so the host calls refresh to have its
    // functions taken into account again.
    bar.refresh();
    EXPECT_TRUE(bar.isPrimaryDisabled());
}

TEST(BottomNavigationBarModelTests, reducedMotionTurnsOffPageAnimationAndTheSlideOfTheSlots)
{
    BottomNavigationBarModel bar;
    EXPECT_TRUE(bar.animatesPageChanges());
    EXPECT_TRUE(bar.slotsMoveFromTrailingEdge());
    bar.setReduceMotion(true);
    EXPECT_FALSE(bar.animatesPageChanges());
    EXPECT_FALSE(bar.slotsMoveFromTrailingEdge());
}

// Presence decides, not length: an empty text still counts as a status, and only resetStatusText
// takes it away.
TEST(BottomNavigationBarModelTests, statusTextIsShownOnlyWhenPresentEvenIfEmpty)
{
    BottomNavigationBarModel bar;
    EXPECT_FALSE(bar.showsStatusText());
    bar.setStatusText("");
    EXPECT_TRUE(bar.showsStatusText());
    bar.setStatusText("3 prints");
    EXPECT_EQ(bar.statusText(), "3 prints");
    bar.resetStatusText();
    EXPECT_FALSE(bar.showsStatusText());
}

TEST(BottomNavigationBarModelTests, javaScriptFunctionsFromQmlServeAsTheHostsFunctions)
{
    // Declared before the bar and therefore destroyed after it, so the engine outlives the model
    // that was given its functions.
    QJSEngine engine;
    BottomNavigationBarModel bar;
    // A global array lets the script record calls where the test can read them back.
    engine.globalObject().setProperty("clicks", engine.newArray());
    bar.setMaxPages(3);
    bar.setClickAction(engine.evaluate("(function(page) { clicks.push(page); })"));
    // Page 0 gets a label and the others get undefined, which has to behave like an empty optional
    // in C++.
    bar.setPageActionLabel(engine.evaluate("(function(page) { return page === 0 ? 'Scan' : undefined; })"));
    bar.setIsPageActionDisabled(engine.evaluate("(function(page) { return page === 1; })"));

    EXPECT_EQ(bar.primaryLabel(), "Scan");
    // Moves to page 1, the page the second function disables. The label and the disabled state are
    // asked for again with the new page number.
    bar.forward();
    EXPECT_EQ(bar.primaryLabel(), "Next"); // undefined reads as Next
    EXPECT_TRUE(bar.isPrimaryDisabled());
    EXPECT_EQ(engine.globalObject().property("clicks").toVariant().toList(), (QVariantList{1}));

    // Undefined and null both remove a function. The bar is still on page 1, so the primary button
    // becoming enabled shows that the old function is no longer asked.
    bar.setPageActionLabel(QJSValue(QJSValue::UndefinedValue));
    bar.setIsPageActionDisabled(QJSValue(QJSValue::NullValue));
    EXPECT_FALSE(bar.isPrimaryDisabled());
    EXPECT_TRUE(bar.pageActionLabel().isUndefined());
}

TEST(BottomNavigationBarModelTests, theJavaScriptExitAndFinalActionsDecideTheSlotAndTheLastStep)
{
    QJSEngine engine;
    BottomNavigationBarModel bar;
    engine.globalObject().setProperty("log", engine.newArray());
    // A single page is first and last at once, so Escape and Return can be tried without moving.
    bar.setMaxPages(1);
    bar.setFinalActionLabel("Run");
    bar.setExitBackAction(engine.evaluate("(function() { log.push('exit'); })"));
    bar.setFinalAction(engine.evaluate("(function() { log.push('final'); })"));
    // A JavaScript exit action claims the back slot just as a C++ one does, even on page 0.
    EXPECT_EQ(bar.backSlot(), BackSlot::ExitBack);

    bar.pressEscape();
    bar.pressReturn();
    bar.setFinalAction(engine.evaluate("(function() { log.push('replaced'); })"));
    bar.pressReturn();
    // A default QJSValue is undefined, so this removes the exit action and the slot returns to
    // Home.
    bar.setExitBackAction(QJSValue());
    EXPECT_EQ(bar.backSlot(), BackSlot::Home);

    // The order shows that each key reached its own action, and that the replaced final action ran
    // only before its replacement.
    const QVariantList expected{"exit", "final", "replaced"};
    EXPECT_EQ(engine.globalObject().property("log").toVariant().toList(), expected);
}
