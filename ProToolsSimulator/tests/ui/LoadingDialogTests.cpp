#include <ProToolsSimulator/tests/ui/InterfaceFixture.h>

#include <ProToolsSimulator/ui/LoadingDialog.h>

namespace ptsim::test {
namespace {

class LoadingDialogTest : public InterfaceTest {
protected:
    // The titles of Pro Tools' dialog windows, front first, as the automation reads them.
    std::vector<std::string> dialogTitles() const
    {
        std::vector<std::string> titles;
        for (const ax::Element& window :
             ax::elementListAttribute(app(), ax::attribute::windows).value_or(std::vector<ax::Element>{})) {
            if (ax::textAttribute(window, ax::attribute::subrole) == "AXDialog") {
                titles.push_back(ax::textAttribute(window, ax::attribute::title).value_or("?"));
            }
        }
        return titles;
    }
};

TEST_F(LoadingDialogTest, TheQuestionRepeatsOrChangesAndOneDialogIsUpAtATime)
{
    LoadingDialog dialog(*ui);
    // Asked, asked again, then another question.
    const std::vector<std::string> titles = {"Missing Files", "Missing Files", "Session Created by a Newer Version"};
    std::optional<ax::ElementId> previous;
    for (const std::string& title : titles) {
        SCOPED_TRACE(title);
        // WHEN Pro Tools asks
        ASSERT_TRUE(dialog.show(title));
        // THEN exactly that question is up, as a dialog window of its own
        EXPECT_EQ(dialogTitles(), std::vector<std::string>{title});
        EXPECT_EQ(dialog.title(), title);
        ASSERT_EQ(ui->openDialogs().size(), 1u);
        EXPECT_NE(previous, ui->openDialogs().front());
        previous = ui->openDialogs().front();
    }
    // WHEN Pro Tools moves on THEN no question is left
    EXPECT_TRUE(dialog.close());
    EXPECT_TRUE(dialogTitles().empty());
    EXPECT_FALSE(dialog.title().has_value());
    EXPECT_FALSE(dialog.close());
    EXPECT_FALSE(dialog.lastAnswer().has_value());
}

TEST_F(LoadingDialogTest, AnsweringTheQuestionTakesItDownAndRecordsTheAnswer)
{
    // GIVEN a question up
    LoadingDialog dialog(*ui);
    ASSERT_TRUE(dialog.show("Missing Files"));
    // WHEN its OK button is pressed
    const auto ok = ax::elementAttribute(element(ui->openDialogs().front()), "AXDefaultButton");
    ASSERT_TRUE(ok);
    ASSERT_TRUE(ax::performAction(*ok, ax::action::press));
    // THEN it is gone and the answer is known
    EXPECT_TRUE(dialogTitles().empty());
    EXPECT_FALSE(dialog.title().has_value());
    ASSERT_TRUE(dialog.lastAnswer().has_value());
    EXPECT_EQ(dialog.lastAnswer()->button, "OK");
    // AND after Pro Tools quit, no question can go up
    ui->quit();
    EXPECT_FALSE(dialog.show("Missing Files"));
}

} // namespace
} // namespace ptsim::test
