#include <ProToolsSimulator/tests/ui/OutputMenuFixture.h>

#include <functional>

namespace ptsim::test {
namespace {

class SearchOutputsWindowTest : public OutputMenuTest {};

TEST_F(SearchOutputsWindowTest, TypedTextFiltersTheEntriesByRouteName)
{
    struct Case {
        const char* typed;
        int deletes;
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases = {
        {"",
         0,
         {"Out 1-2 (Stereo)", "Out 3-4 (Stereo)", "Bus 1-2 (Stereo)", "Bus 3-4 (Stereo)", "Bus 5-6 (Stereo)",
          "Bus 7-8 (Stereo)", "FX Verb (Mono)"}},
        {"BUS", 0, {"Bus 1-2 (Stereo)", "Bus 3-4 (Stereo)", "Bus 5-6 (Stereo)", "Bus 7-8 (Stereo)"}},
        {"3-4", 0, {"Out 3-4 (Stereo)", "Bus 3-4 (Stereo)"}},
        {"verb", 0, {"FX Verb (Mono)"}},
        {"stereo", 0, {}}, // the format is not part of the name
        {"Bus 9", 0, {}},
        {"bus 5x", 1, {"Bus 5-6 (Stereo)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // GIVEN Search Outputs open from Kick's menu
        clickPopUp("Kick");
        openSearchFromMenu();
        ASSERT_TRUE(search());
        // WHEN text is typed (and partly deleted)
        typeText(c.typed);
        for (int i = 0; i < c.deletes; ++i) {
            press(sk::keyCode::deleteKey);
        }
        // THEN only the routes whose names hold it, ignoring case, are listed
        EXPECT_EQ(entryTitles(), c.shown);
        press(sk::keyCode::escape);
        EXPECT_FALSE(search());
    }
}

TEST_F(SearchOutputsWindowTest, KeysTypedInSearchOutputsStayInItsField)
{
    // GIVEN Vox selected, and Search Outputs open
    selectTracks({"Vox"});
    clickPopUp("Kick");
    openSearchFromMenu();
    // WHEN text is typed key by key and Delete pressed
    type("fxq");
    press(sk::keyCode::deleteKey);
    // THEN the field shows the text and filters by it, and the Edit window's Delete deleted nothing
    const auto field = childTitled(*search(), "Search");
    ASSERT_TRUE(field);
    EXPECT_EQ(ax::textAttribute(*field, ax::attribute::value), "fx");
    EXPECT_EQ(entryTitles(), std::vector<std::string>{"FX Verb (Mono)"});
    EXPECT_EQ(trackList(), outputMenuTracks);
}

TEST_F(SearchOutputsWindowTest, AWrittenFieldValueFiltersAsTypingDoes)
{
    // GIVEN Search Outputs open from Kick's menu
    clickPopUp("Kick");
    openSearchFromMenu();
    const auto field = childTitled(*search(), "Search");
    ASSERT_TRUE(field);
    // WHEN the field's AXValue is written
    EXPECT_TRUE(ax::setAttributeValue(*field, ax::attribute::value, ax::Value("out")));
    // THEN it shows the text and lists the matching routes
    EXPECT_EQ(ax::textAttribute(*field, ax::attribute::value), "out");
    EXPECT_EQ(entryTitles(), (std::vector<std::string>{"Out 1-2 (Stereo)", "Out 3-4 (Stereo)"}));
}

TEST_F(SearchOutputsWindowTest, SearchOutputsRoutesOnlyAChosenEntry)
{
    struct Case {
        const char* name;
        std::function<void()> act;
        bool stillOpen;
        std::string kickRoutedTo;
    };
    const std::vector<Case> cases = {
        {"Return without a chosen entry", [&] { typeText("Bus 1-2"); }, true, "Out 1-2"},
        {"a click beside the entries",
         [&] {
             typeText("Bus 1-2");
             clickAt(centre(*childTitled(*search(), "Search")));
         },
         true, "Out 1-2"},
        {"Down Arrow chooses the first shown entry",
         [&] {
             typeText("bus");
             press(sk::keyCode::downArrow);
             press(sk::keyCode::downArrow);
         },
         false, "Bus 3-4"},
        {"a chosen entry filtered away",
         [&] {
             clickEntry("Out 3-4 (Stereo)");
             typeText("bus");
         },
         true, "Out 1-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN Search Outputs open from Kick's menu
        resetOutputs();
        clickPopUp("Kick");
        openSearchFromMenu();
        // WHEN it is confirmed with Return after this
        c.act();
        press(sk::keyCode::returnKey);
        // THEN it routes only what was chosen and is still shown
        EXPECT_EQ(search().has_value(), c.stillOpen);
        EXPECT_EQ(outputs().at("Kick"), c.kickRoutedTo);
        press(sk::keyCode::escape);
        EXPECT_FALSE(search());
    }
}

TEST_F(SearchOutputsWindowTest, MissingEntriesAndIgnoredChoicesAreCountedPerOpening)
{
    struct Case {
        const char* name;
        OutputMenuBehaviour behaviour;
        bool setBeforeEachRun;
        std::vector<bool> listed;      // per run: the typed route's entry showed
        std::vector<std::string> kick; // per run: Kick's output after it
    };
    const std::vector<std::string> routes{"Bus 1-2", "Bus 3-4", "Bus 5-6"};
    OutputMenuBehaviour missingOnce;
    missingOnce.entryMissingTimes = 1;
    OutputMenuBehaviour missingAlways;
    missingAlways.entryMissingTimes = -1;
    OutputMenuBehaviour ignoredTwice;
    ignoredTwice.ignoredChoices = 2;
    const std::vector<Case> cases = {
        {"missing at the first opening", missingOnce, false, {false, true, true}, {"Out 1-2", "Bus 3-4", "Bus 5-6"}},
        {"missing at every opening", missingAlways, false, {false, false, false}, {"Out 1-2", "Out 1-2", "Out 1-2"}},
        {"counts start again when set again",
         missingOnce,
         true,
         {false, false, false},
         {"Out 1-2", "Out 1-2", "Out 1-2"}},
        {"two choices ignored", ignoredTwice, false, {true, true, true}, {"Out 1-2", "Out 1-2", "Bus 5-6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetOutputs();
        setOutputMenuBehaviour(*ui, c.behaviour);
        for (std::size_t run = 0; run < routes.size(); ++run) {
            SCOPED_TRACE(run);
            if (c.setBeforeEachRun) {
                setOutputMenuBehaviour(*ui, c.behaviour);
            }
            // WHEN the route is sought in Search Outputs and, when listed, chosen
            clickPopUp("Kick");
            openSearchFromMenu();
            typeText(routes[run]);
            const std::vector<std::string> shown = entryTitles();
            EXPECT_EQ(!shown.empty(), c.listed[run]);
            if (!shown.empty()) {
                clickEntry(shown.front());
            }
            press(sk::keyCode::returnKey);
            press(sk::keyCode::escape);
            // THEN the window is closed and Kick routed as the counts allow
            EXPECT_FALSE(search());
            EXPECT_EQ(outputs().at("Kick"), c.kick[run]);
        }
    }
}

} // namespace
} // namespace ptsim::test
