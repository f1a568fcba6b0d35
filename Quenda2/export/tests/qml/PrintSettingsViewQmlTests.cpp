// The print settings page loaded offscreen over a bare export model: typing, the format rows,
// the enable rules, the delivery position and the folder chooser, each checked in the model.
#include "support/QmlFixture.h"

#include <Quenda2/export/PrintSettingsModel.h>
#include <Quenda2/ui/VPicker.h>

#include <gtest/gtest.h>

#include <QQuickItem>

namespace quenda::exportscreens {
namespace {

using quenda::ui::test::QmlFixture;

// Stands in for the system's folder chooser: opening it shows nothing but records the request and
// keeps the completion, and the test decides when and with what to answer.
class PrintSettingsQmlPicker final : public ui::FileImportPicker {
public:
    void open(const ui::FileImportRequest& request, Completion done) override
    {
        requests.push_back(request);
        pending = std::move(done);
    }
    // Empties pending before it calls the completion, so a completion that opened the picker again
    // would not have its new one overwritten. An open must have come first, as there is otherwise
    // nothing to call.
    void answer(std::optional<QList<QUrl>> urls) { std::exchange(pending, nullptr)(std::move(urls)); }
    std::vector<ui::FileImportRequest> requests;
    Completion pending;
};

const QUrl printSettingsViewUrl(QStringLiteral("qrc:/qt/qml/Quenda/Export/PrintSettingsView.qml"));

// The first item below `root` with the name.
QQuickItem* printSettingsChild(QQuickItem* root, const QString& name)
{
    // A null root gives a null result, so lookups can be nested: a search inside a row that does
    // not exist ends as null instead of a crash.
    if (!root) {
        return nullptr;
    }
    // Depth first: everything below one child is searched before the next sibling. Names that
    // repeat in each format row, such as removeFormatButton, therefore have to be searched for
    // from their own row.
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == name) {
            return child;
        }
        if (QQuickItem* found = printSettingsChild(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// A missing item counts as not shown, the same as a hidden one. A test that expects false thus
// accepts a control that was never created, and one that expects true needs it to exist.
bool printSettingsShown(QQuickItem* item)
{
    return item && item->isVisible();
}

// Holds the settings page with the model and the picker it is bound to. Both are declared before
// the fixture, so they are destroyed after the QML that keeps pointers to them. The layout width
// and the bottom inset are fixed at load, so a test for another width makes another screen.
struct PrintSettingsScreen {
    explicit PrintSettingsScreen(int layoutWidth = ui::LayoutWidth::Regular, double bottomInset = 0)
    {
        qml.environment()->setReduceMotion(true);
        // The picker is cast to its interface so that the variant holds a FileImportPicker
        // pointer, not a pointer to the test's own class, which would be a different type to the
        // property.
        qml.setInitialProperties({{"model", QVariant::fromValue(&model)},
                                  {"layoutWidth", layoutWidth},
                                  {"bottomInset", bottomInset},
                                  {"picker", QVariant::fromValue(static_cast<ui::FileImportPicker*>(&picker))}});
        root = qml.load(printSettingsViewUrl);
    }
    // The page's own model, used by tests to make a choice without working a menu. It is null when
    // the page did not load, so root has to be asserted first.
    PrintSettingsModel* page() const
    {
        return root ? qvariant_cast<PrintSettingsModel*>(root->property("viewModel")) : nullptr;
    }
    // Repeater rows are found by their visual parents only.
    QQuickItem* formatRow(int index) const
    {
        return printSettingsChild(root, QStringLiteral("formatRow%1").arg(index));
    }

    ProToolsExportSessionViewModel model;
    PrintSettingsQmlPicker picker;
    QmlFixture qml;
    QQuickItem* root = nullptr;
};

// Each key reaches the settings without Return or a change of focus, and the two leading spaces
// are kept, in the model as well as in the field.
TEST(PrintSettingsViewQmlTests, TypedNamesReachTheModelAsTyped)
{
    PrintSettingsScreen screen;
    ASSERT_NE(screen.root, nullptr);
    QQuickItem* field = printSettingsChild(screen.qml.find(QStringLiteral("baseFileNameRow")), "textRowField");
    ASSERT_NE(field, nullptr);

    screen.qml.focus(field);
    screen.qml.typeText(QStringLiteral("  Vox"));

    EXPECT_EQ(screen.model.settings().baseFileName, "  Vox");
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("  Vox"));
}

// The last format cannot be removed, so the button is hidden with one row, shown on both rows with
// two, and hidden again after one is removed. Row 0 is looked up afresh for each check, as
// changing the list may rebuild its rows.
TEST(PrintSettingsViewQmlTests, TheRemoveButtonShowsFromTwoFormatsOn)
{
    PrintSettingsScreen screen;
    ASSERT_NE(screen.root, nullptr);
    EXPECT_FALSE(printSettingsShown(printSettingsChild(screen.formatRow(0), "removeFormatButton")));

    screen.qml.click(screen.qml.find(QStringLiteral("addFormatButton")));
    ASSERT_EQ(screen.model.settings().formats.size(), 2u);
    QQuickItem* remove = printSettingsChild(screen.formatRow(1), "removeFormatButton");
    ASSERT_TRUE(printSettingsShown(remove));
    EXPECT_TRUE(printSettingsShown(printSettingsChild(screen.formatRow(0), "removeFormatButton")));

    screen.qml.click(remove);
    EXPECT_EQ(screen.model.settings().formats.size(), 1u);
    EXPECT_FALSE(printSettingsShown(printSettingsChild(screen.formatRow(0), "removeFormatButton")));
}

// A format row has a wide and a narrow form, and the cells are searched for within the form that
// the width should show, so a cell in the other form cannot satisfy the check.
TEST(PrintSettingsViewQmlTests, AnMp3RowShowsItsQualityInPlaceOfRateAndDepth)
{
    for (const int width : {int(ui::LayoutWidth::Regular), int(ui::LayoutWidth::Compact)}) {
        SCOPED_TRACE(width);
        PrintSettingsScreen screen(width);
        ASSERT_NE(screen.root, nullptr);
        screen.page()->setAudioFormat(0, static_cast<int>(AudioFormat::mp3));
        QQuickItem* form =
            printSettingsChild(screen.formatRow(0), width == ui::LayoutWidth::Regular ? "wideForm" : "narrowForm");
        ASSERT_TRUE(printSettingsShown(form));
        EXPECT_TRUE(printSettingsShown(printSettingsChild(form, "qualityCell")));
        EXPECT_FALSE(printSettingsShown(printSettingsChild(form, "sampleRateCell")));
        EXPECT_FALSE(printSettingsShown(printSettingsChild(form, "bitDepthCell")));
        // Hiding the rate cell does not clear its value: the format keeps 44100 while it is mp3.
        EXPECT_EQ(screen.model.settings().formats.front().sampleRate, 44100);
    }
}

// The suffix cell is titled with an example built from the row's own rate and depth, so it must
// follow them: 44100 with 24 bits reads 44k_24bit, the rate being cut to whole thousands, and a
// change to 48000 reads 48k_24bit.
TEST(PrintSettingsViewQmlTests, TheSuffixStyleCellShowsOnlyWithTheSwitchOn)
{
    PrintSettingsScreen screen;
    ASSERT_NE(screen.root, nullptr);
    // The same item is checked before and after the click, so the row has to exist while it is
    // hidden.
    QQuickItem* suffixRow = printSettingsChild(screen.formatRow(0), "suffixStyleRow");
    EXPECT_FALSE(printSettingsShown(suffixRow));

    screen.qml.click(printSettingsChild(screen.formatRow(0), "addFormatToFileNameSwitch"));

    EXPECT_EQ(screen.model.settings().formats.front().addFormatToFileName, true);
    EXPECT_TRUE(printSettingsShown(suffixRow));
    QQuickItem* cell = printSettingsChild(suffixRow, "suffixStyleCell");
    ASSERT_NE(cell, nullptr);
    QObject* cellModel = cell->property("viewModel").value<QObject*>();
    EXPECT_EQ(cellModel->property("cellTitle").toString(), QStringLiteral("44k_24bit"));
    screen.page()->setSampleRate(0, 48000);
    EXPECT_EQ(cellModel->property("cellTitle").toString(), QStringLiteral("48k_24bit"));
}

TEST(PrintSettingsViewQmlTests, ASwitchReachedByTabShowsTheRingAndSpaceFlipsIt)
{
    // GIVEN the page with the first format row's "add the format to the name" switch focused
    PrintSettingsScreen screen;
    ASSERT_NE(screen.root, nullptr);
    QQuickItem* toggle = printSettingsChild(screen.formatRow(0), "addFormatToFileNameSwitch");
    ASSERT_NE(toggle, nullptr);
    screen.qml.focus(toggle);
    // Going one stop on and back again makes the focus arrive by key, as it does for a user with
    // the keyboard, and the ring is expected for that kind of focus.
    screen.qml.keyClick(Qt::Key_Tab);
    screen.qml.keyClick(Qt::Key_Backtab);
    ASSERT_EQ(screen.qml.window()->activeFocusItem(), toggle);

    // THEN it is ringed; WHEN Space is pressed THEN the setting flips
    QQuickItem* ring = QmlFixture::findIn(toggle, QStringLiteral("focusRing"));
    EXPECT_TRUE(ring != nullptr && ring->isVisible());
    screen.qml.keyClick(Qt::Key_Space);
    EXPECT_EQ(screen.model.settings().formats.front().addFormatToFileName, true);
}

// Walks the whole tab order once, from the first field until the focus returns to it, and checks
// the ring at every stop, the first field included. The names gathered on the way then show that
// the walk did pass each kind of control.
TEST(PrintSettingsViewQmlTests, EveryStopTabReachesOnThePageIsRinged)
{
    // GIVEN the page with the focus on its first field
    PrintSettingsScreen screen;
    ASSERT_NE(screen.root, nullptr);
    QQuickItem* first = printSettingsChild(screen.qml.find(QStringLiteral("baseFileNameRow")), "textRowField");
    ASSERT_NE(first, nullptr);
    screen.qml.focus(first);
    screen.qml.keyClick(Qt::Key_Tab);
    screen.qml.keyClick(Qt::Key_Backtab);
    ASSERT_EQ(screen.qml.window()->activeFocusItem(), first);

    // WHEN Tab goes round the page THEN whatever has the focus shows the focus ring
    QStringList reached;
    QQuickItem* focused = first;
    // The limit of eighty stops ends the walk if the focus gets caught somewhere and never
    // returns; the comparison after the loop then fails.
    for (int i = 0; i < 80; ++i) {
        QQuickItem* ring = QmlFixture::findIn(focused, QStringLiteral("focusRing"));
        // The class name is printed as well, because a stop without an object name could not be
        // told from the message otherwise.
        EXPECT_TRUE(ring != nullptr && ring->isVisible()) << focused->objectName().toStdString() << " "
                                                          << focused->metaObject()->className();
        reached.push_back(focused->objectName());
        screen.qml.keyClick(Qt::Key_Tab);
        focused = screen.qml.window()->activeFocusItem();
        // Fatal, as the next round would use the null item.
        ASSERT_NE(focused, nullptr);
        if (focused == first) {
            break;
        }
    }
    EXPECT_EQ(focused, first) << "Tab comes round to the first field";
    // The kinds of control the page holds are all among the stops.
    for (const char* name : {"textRowField", "pickerPopUp", "typeCell", "addFormatToFileNameSwitch",
                             "addFormatButton", "addToProjectSwitch", "chooseFolderButton"}) {
        EXPECT_TRUE(reached.contains(QString::fromLatin1(name))) << name;
    }
}

// Only the picker whose choices come from the routes is disabled during loading; the method picker
// beside it stays usable, and the mix source picker comes back when loading ends.
TEST(PrintSettingsViewQmlTests, TheMixSourcePickerClosesWhileRoutesLoad)
{
    PrintSettingsScreen screen;
    ASSERT_NE(screen.root, nullptr);
    screen.model.setRoutesLoading(true);
    EXPECT_FALSE(screen.qml.find(QStringLiteral("mixSourcePicker"))->isEnabled());
    EXPECT_TRUE(screen.qml.find(QStringLiteral("methodPicker"))->isEnabled());
    screen.model.setRoutesLoading(false);
    EXPECT_TRUE(screen.qml.find(QStringLiteral("mixSourcePicker"))->isEnabled());
}

TEST(PrintSettingsViewQmlTests, TheMixSourcePickerShowsTheChosenChoice)
{
    PrintSettingsScreen screen;
    ASSERT_NE(screen.root, nullptr);
    QObject* picker = screen.qml.find(QStringLiteral("mixSourcePicker"))->property("viewModel").value<QObject*>();
    ASSERT_NE(picker, nullptr);
    // Without any routes the picker shows a fixed text in place of a choice.
    EXPECT_EQ(picker->property("selectedTitle").toString(), QStringLiteral("No mapped output"));

    // The same number of choices under new names still shows the new names.
    screen.model.setRoutes({RouteOutput{"Mix Bus Active.", RouteOutputType::bus, std::string("Out 1-2")}});
    screen.page()->chooseMixSource(1);
    // The settings keep the route's full name, "Mix Bus Active.", while the picker shows it
    // without the ending, as "Mix Bus". Storing the shorter title would lose the name the session
    // uses.
    EXPECT_EQ(screen.model.settings().mixSource->name, "Mix Bus Active.");
    EXPECT_EQ(picker->property("selectedTitle").toString(), QStringLiteral("Mix Bus"));
}

// The warning depends on both the routes and the chosen source. There is none on a fresh page;
// once the session has "Mix Bus" but the settings name "Gone Bus", it appears with the page
// model's own text.
TEST(PrintSettingsViewQmlTests, TheWarningShowsUnderTheMixSourceWhileTheSessionLacksIt)
{
    PrintSettingsScreen screen;
    ASSERT_NE(screen.root, nullptr);
    QQuickItem* warning = screen.qml.find(QStringLiteral("mixSourceWarning"));
    EXPECT_FALSE(printSettingsShown(warning));
    screen.model.setRoutes({RouteOutput{"Mix Bus", RouteOutputType::bus, std::string("Out 1-2")}});
    screen.model.setMixSource(RouteOutput{"Gone Bus", RouteOutputType::bus, std::nullopt});
    EXPECT_TRUE(printSettingsShown(warning));
    EXPECT_EQ(warning->property("message").toString(), screen.page()->mixSourceWarning());
}

// The position row appears only once the print is to be added to the project. Regular width then
// shows the segments and narrow width the picker, and each check also makes sure that the other
// control is not shown.
TEST(PrintSettingsViewQmlTests, ThePositionPickerFollowsTheSwitchAndTheWidthClass)
{
    for (const int width : {int(ui::LayoutWidth::Regular), int(ui::LayoutWidth::Narrow)}) {
        SCOPED_TRACE(width);
        PrintSettingsScreen screen(width);
        ASSERT_NE(screen.root, nullptr);
        QQuickItem* position = screen.qml.find(QStringLiteral("positionRow"));
        EXPECT_FALSE(printSettingsShown(position));

        screen.qml.click(screen.qml.find(QStringLiteral("addToProjectSwitch")));

        EXPECT_TRUE(screen.model.settings().addToProject);
        EXPECT_TRUE(printSettingsShown(position));
        const bool regular = width == ui::LayoutWidth::Regular;
        EXPECT_EQ(printSettingsShown(screen.qml.find(QStringLiteral("positionSegments"))), regular);
        EXPECT_EQ(printSettingsShown(screen.qml.find(QStringLiteral("positionPicker"))), !regular);
    }
}

// One click must make one request, and nothing is stored until the answer comes. The chosen URL is
// then turned into a local path, which the label and the settings both show at once.
TEST(PrintSettingsViewQmlTests, TheFolderButtonOpensTheChooserAndShowsTheChoice)
{
    PrintSettingsScreen screen;
    ASSERT_NE(screen.root, nullptr);
    QQuickItem* label = screen.qml.find(QStringLiteral("folderLabel"));
    EXPECT_EQ(label->property("text").toString(), QStringLiteral("No folder selected"));

    screen.qml.click(screen.qml.find(QStringLiteral("chooseFolderButton")));
    ASSERT_EQ(screen.picker.requests.size(), 1u);
    // The request has to name the item it comes from, so that a real chooser could be placed over
    // the right window.
    EXPECT_NE(screen.picker.requests[0].presenter, nullptr);
    screen.picker.answer(QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/Volumes/Mix/Prints"))});

    EXPECT_EQ(label->property("text").toString(), QStringLiteral("/Volumes/Mix/Prints"));
    EXPECT_EQ(screen.model.settings().location, (ExportLocation{false, "/Volumes/Mix/Prints", false}));
}

TEST(PrintSettingsViewQmlTests, TheColumnEndsTheBottomInsetAndTenPointsLower)
{
    PrintSettingsScreen screen(ui::LayoutWidth::Regular, 64);
    ASSERT_NE(screen.root, nullptr);
    // The inset of 64 given at load plus the column's own 10.
    EXPECT_DOUBLE_EQ(screen.qml.find(QStringLiteral("bottomSpacer"))->height(), 74.0);
}

} // namespace
} // namespace quenda::exportscreens

namespace quenda::exportscreens {
namespace {

TEST(PrintSettingsViewQmlTests, EachGroupIsASessionCardWithItsTitleAboveItsPanel)
{
    PrintSettingsScreen screen;
    ASSERT_NE(screen.root, nullptr);
    QQuickItem* field = printSettingsChild(screen.root, QStringLiteral("baseFileNameRow"));
    ASSERT_NE(field, nullptr);
    // Climbs from the row to its panel, and below from the panel to its card, each two visual
    // parents up. The assertions on the names stop the test if that nesting changes, before any
    // position is measured against the wrong item.
    QQuickItem* panel = field->parentItem()->parentItem();
    ASSERT_EQ(panel->objectName(), QStringLiteral("printSettingsPanel"));
    QQuickItem* card = panel->parentItem()->parentItem();
    ASSERT_EQ(card->objectName(), QStringLiteral("namingCard"));
    EXPECT_TRUE(QmlFixture::qmlTypesBelow(card).contains("CardSessionView"));
    // The first cardTitle below the card is its own title, as the search begins at the card and
    // not at the page.
    QQuickItem* title = printSettingsChild(card, QStringLiteral("cardTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_FALSE(title->property("text").toString().isEmpty());
    // The title first, the panel 16 points below it, both at the card's padding.
    EXPECT_EQ(title->mapToItem(card, {0, 0}), QPointF(16, 16));
    // The top padding, the title and the gap add up: with a title 20 points high, for example, the
    // panel would start at 16 + 20 + 16 = 52. The title's real height is used, so the check holds
    // for any font.
    EXPECT_EQ(panel->mapToItem(card, {0, 0}), QPointF(16, 16 + title->height() + 16));
    EXPECT_EQ(panel->width(), card->width() - 2 * 16);
}

} // namespace
} // namespace quenda::exportscreens
