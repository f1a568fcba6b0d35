/*
 * Checks the picker row from outside: what it writes when an entry is chosen, and how it shares
 * its width between title and pop-up. Each test loads QML through a QmlFixture, finds the parts by
 * object name, then compares signals or geometry. Sizes are mostly checked against the items'
 * implicit widths and the C++ constants, so they do not depend on the font.
 */
#include "support/QmlFixture.h"

#include <Quenda2/ui/VPicker.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quenda::ui {
namespace {

using test::QmlFixture;

// Searches the visual tree depth first and returns the first match, or null. A null item comes
// back as it is, so the caller can pass a property that may be empty and check just the result.
QQuickItem* vPickerItemNamed(QQuickItem* item, const QString& name)
{
    if (item == nullptr || item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = vPickerItemNamed(child, name))
            return found;
    }
    return nullptr;
}

QByteArray vPickerRowQml(const char* layoutWidth, int width)
{
    // The enum name is pasted straight after "LayoutWidth.", so "Compact" and 700 end the text
    // with "layoutWidth: LayoutWidth.Compact" and "width: 700".
    return QByteArray(R"(
import Quenda.UI
VPicker {
    title: "Import At"
    items: ["Session Start", "Chorus two, second half with the long lead-in before the bridge"]
    selectedItem: "Session Start"
    layoutWidth: LayoutWidth.)")
           + layoutWidth + "\n    width: " + QByteArray::number(width) + "\n}\n";
}

TEST(VPickerQmlTests, ChoosingAnEntryWritesItsValue)
{
    QmlFixture qml;
    // The wrapper gives the window a height of 300, since the fixture sizes the window from its
    // root; the row as root would leave a window just as tall as the row.
    ASSERT_NE(qml.loadInline(R"(
import QtQuick
import Quenda.UI
Item {
    implicitWidth: 700
    implicitHeight: 300
    VPicker {
        objectName: "picker"
        width: 700
        title: "Import At"
        items: ["Session Start", "Chorus two, second half with the long lead-in before the bridge"]
        selectedItem: "Session Start"
    }
}
)"),
              nullptr);
    QQuickItem* picker = qml.find("picker");
    ASSERT_NE(picker, nullptr);
    QSignalSpy written(picker, SIGNAL(selectedItemWritten(QVariant)));
    QObject* popup = qml.find("pickerPopUp")->property("popup").value<QObject*>();
    ASSERT_NE(popup, nullptr);
    QSignalSpy opened(popup, SIGNAL(opened()));
    qml.click(qml.find("pickerPopUp"));
    ASSERT_TRUE(QmlFixture::waitFor(opened));
    // The pop-up's list lives in the window's overlay, outside the picker's own items.
    QQuickItem* entry = vPickerItemNamed(popup->property("contentItem").value<QQuickItem*>(), "pickerEntry1");
    ASSERT_NE(entry, nullptr);
    qml.click(entry);
    // One choice must write exactly once. The ASSERT also guards the read of the first record
    // below.
    ASSERT_EQ(written.count(), 1);
    EXPECT_EQ(written.at(0).at(0).toString(), "Chorus two, second half with the long lead-in before the bridge");
}

TEST(VPickerQmlTests, PopUpWidthFollowsTheWidthClass)
{
    const struct {
        const char* layoutWidth;
        int rowWidth;
        // True where the pop-up must stop at compactMaximumWidth, false where it keeps its
        // implicit width.
        bool capped;
    } cases[] = {
        {"Regular", 700, false},
        {"Compact", 700, true},
        {"Narrow", 700, true},
    };
    for (const auto& c : cases) {
        // Made inside the loop, so that it is destroyed before the next case makes its own; two
        // fixtures must not overlap.
        QmlFixture qml;
        QQuickItem* picker = qml.loadInline(vPickerRowQml(c.layoutWidth, c.rowWidth));
        ASSERT_NE(picker, nullptr);
        QQuickItem* popUp = qml.find("pickerPopUp");
        // The long entry has to ask for more than the cap. Otherwise the capped and uncapped cases
        // would give the same width and prove nothing.
        ASSERT_GT(popUp->implicitWidth(), PopUpWidth::compactMaximumWidth) << c.layoutWidth;
        if (c.capped) {
            EXPECT_DOUBLE_EQ(popUp->width(), PopUpWidth::compactMaximumWidth) << c.layoutWidth;
        } else {
            EXPECT_DOUBLE_EQ(popUp->width(), popUp->implicitWidth()) << c.layoutWidth;
        }
        // Whatever its width, the pop-up ends at the row's right edge: one 200 wide would start at
        // x 500 in a row of 700.
        EXPECT_DOUBLE_EQ(popUp->x() + popUp->width(), c.rowWidth) << c.layoutWidth;
    }
}

TEST(VPickerQmlTests, NarrowRowTruncatesTheTitleFirst)
{
    QmlFixture qml;
    QQuickItem* picker = qml.loadInline(R"(
import Quenda.UI
VPicker { width: 150; title: "Place Tracks After"; items: ["Last"]; selectedItem: "Last" }
)");
    ASSERT_NE(picker, nullptr);
    QQuickItem* title = qml.find("pickerTitle");
    QQuickItem* popUp = qml.find("pickerPopUp");
    EXPECT_DOUBLE_EQ(popUp->width(), popUp->implicitWidth());
    EXPECT_LT(title->width(), title->implicitWidth());
    EXPECT_GT(title->width(), 0);
    // The title gets what the pop-up and the minimum spacing leave. If those took 70 and 10, the
    // title would be 70 wide.
    EXPECT_DOUBLE_EQ(title->width() + VPickerModel::minimumSpacing() + popUp->width(), 150);
}

TEST(VPickerQmlTests, EmptyListStillShowsTheTitle)
{
    QmlFixture qml;
    QQuickItem* picker = qml.loadInline(R"(
import Quenda.UI
VPicker { width: 400; title: "Marker"; items: [] }
)");
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(qml.find("pickerTitle")->property("text").toString(), "Marker");
    // The fixture also fails the test on a QML warning, so an empty list without a selectedItem
    // must load quietly too.
    EXPECT_EQ(qml.find("pickerPopUp")->property("count").toInt(), 0);
}

} // namespace
} // namespace quenda::ui
