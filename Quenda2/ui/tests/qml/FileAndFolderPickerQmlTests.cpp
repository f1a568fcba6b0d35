/*
 * Drives the stock file panel with clicks and keys over a temporary folder, and checks the URLs it
 * hands back. PickerWindow builds the folder, opens the panel through the shared FileImportPicker
 * and records each answer; the tests then find rows, buttons and crumbs by objectName in the
 * window's item tree. They poll with waitUntil for rows, answers and the panel's closing rather
 * than expecting them at once. One test instead measures the contrast of the panel's texts against
 * the colour behind them.
 */
#include <Quenda2/ui/FileImportModel.h>
#include <Quenda2/ui/Theme.h>

#include "support/QmlFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <optional>
#include <vector>

using namespace quenda::ui;
using quenda::ui::test::QmlFixture;
using quenda::uikit::ContentType;

namespace {

// The window a view asks the panel from, with a folder of two takes and a folder of drums.
struct PickerWindow {
    PickerWindow()
    {
        QDir(dir.path()).mkdir(QStringLiteral("Drums"));
        for (const char* file : {"Bass.wav", "Keys.wav", "Drums/Kick.wav"}) {
            QFile made(dir.filePath(QString::fromLatin1(file)));
            // EXPECT, since gtest's ASSERT returns from the function and cannot be used in a
            // constructor.
            EXPECT_TRUE(made.open(QIODevice::WriteOnly));
        }
        presenter = qml.loadInline("import QtQuick\nItem { width: 800; height: 600 }\n");
    }

    // Opens the stock panel (the program's picker, as the program has it) for `allowed`.
    void open(QList<ContentType> allowed, bool multiple = true, const QString& listed = QStringLiteral("Keys.wav"))
    {
        FileImportRequest request;
        request.allowedContentTypes = std::move(allowed);
        request.allowsMultipleSelection = multiple;
        request.presenter = presenter;
        request.startingFolder = std::filesystem::path(dir.path().toStdString());
        // The callback writes into this object, which must therefore outlive the request. Answers
        // are counted apart because a cancel hands over nullopt, which is also what answer holds
        // before anything has come.
        FileImportPicker::shared().open(request, [this](std::optional<QList<QUrl>> urls) {
            ++answers;
            answer = std::move(urls);
        });
        // Waits for the panel and then for one known row, so tests can click right after open. The
        // listed name must be one the request makes visible. A failed ASSERT leaves this function
        // only, not the test.
        ASSERT_TRUE(QmlFixture::waitUntil([this] { return panelItem("filePickerList") != nullptr; }));
        ASSERT_TRUE(QmlFixture::waitUntil([this, listed] { return row(listed) != nullptr; }));
    }
    // Where a row is drawn, once the panel has laid it out inside its list.
    QPoint centreOf(const QString& fileName) const
    {
        QPoint at;
        // Polls until the row's centre lies inside the list's own bounds, since a click on a row
        // not yet in place, or scrolled out of view, would miss it. On failure the last point seen
        // is returned, or (0, 0) if there was none.
        EXPECT_TRUE(QmlFixture::waitUntil([&] {
            QQuickItem* item = row(fileName);
            QQuickItem* list = panelItem("filePickerList");
            if (!item || !list) {
                return false;
            }
            const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
            at = centre.toPoint();
            return list->contains(list->mapFromScene(centre));
        })) << fileName.toStdString();
        return at;
    }
    QQuickItem* panelItem(const char* name) const
    {
        return QmlFixture::findIn(qml.window()->contentItem(), QString::fromLatin1(name));
    }
    // Searches the children of the list's contentItem, where the rows made so far hang. Null means
    // no panel or no such row yet, so callers can poll on it.
    QQuickItem* row(const QString& fileName) const
    {
        QQuickItem* list = panelItem("filePickerList");
        if (!list) {
            return nullptr;
        }
        for (QQuickItem* item : list->property("contentItem").value<QQuickItem*>()->childItems()) {
            if (item->objectName() == "filePickerRow" && item->property("fileName").toString() == fileName) {
                return item;
            }
        }
        return nullptr;
    }
    void clickRow(const QString& fileName, Qt::KeyboardModifiers held = Qt::NoModifier)
    {
        ASSERT_NE(row(fileName), nullptr) << fileName.toStdString();
        QTest::mouseClick(qml.window(), Qt::LeftButton, held, centreOf(fileName));
    }
    QUrl url(const char* name) const { return QUrl::fromLocalFile(dir.filePath(QString::fromLatin1(name))); }

    // Members are destroyed in reverse order, so the QML with its panel goes before the folder it
    // lists.
    QTemporaryDir dir;
    QmlFixture qml;
    QQuickItem* presenter = nullptr;
    int answers = 0;
    std::optional<QList<QUrl>> answer;
};

// WCAG's contrast ratio of a text colour, laid over its background as drawn, and that background.
double contrast(const QColor& ink, const QColor& b)
{
    // Half transparent black over white becomes mid grey, 0.5 in each channel, before its
    // luminance is taken; ignoring alpha would overrate faint text.
    const double alpha = ink.alphaF();
    const QColor a = QColor::fromRgbF(static_cast<float>(ink.redF() * alpha + b.redF() * (1 - alpha)),
                                      static_cast<float>(ink.greenF() * alpha + b.greenF() * (1 - alpha)),
                                      static_cast<float>(ink.blueF() * alpha + b.blueF() * (1 - alpha)));
    const auto luminance = [](const QColor& c) {
        // Undoes the sRGB curve, as luminance is a weighted sum of linear light. The weights add
        // up to 1, so white gives 1 and black 0.
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    // Black on white gives 1.05 / 0.05 = 21, equal colours give 1. Dividing the larger by the
    // smaller keeps light text on dark at 1 or above as well.
    const double la = luminance(a) + 0.05;
    const double lb = luminance(b) + 0.05;
    return std::max(la, lb) / std::min(la, lb);
}

} // namespace

TEST(FileAndFolderPickerQmlTests, ShiftClickAndCtrlClickChooseSeveralFilesAndAFolderWhichOpenHandsBack)
{
    PickerWindow window;
    window.open({ContentType::audio(), ContentType::folder()});
    window.clickRow("Bass.wav");
    window.clickRow("Keys.wav", Qt::ShiftModifier);
    window.clickRow("Drums", Qt::ControlModifier);
    QQuickItem* openButton = window.panelItem("filePickerOpenButton");
    ASSERT_NE(openButton, nullptr);
    ASSERT_TRUE(openButton->isEnabled());
    window.qml.click(openButton);
    ASSERT_TRUE(QmlFixture::waitUntil([&] { return window.answers == 1; }));
    // Drums comes first though it was clicked last: the answer does not follow the order of the
    // clicks.
    EXPECT_EQ(window.answer, (QList<QUrl>{window.url("Drums"), window.url("Bass.wav"), window.url("Keys.wav")}));
    EXPECT_TRUE(QmlFixture::waitUntil([&] { return window.panelItem("filePickerList") == nullptr; }))
        << "the panel goes once it has answered";
}

TEST(FileAndFolderPickerQmlTests, CtrlASelectsEveryFileAndReturnOpensThem)
{
    PickerWindow window;
    window.open({ContentType::audio()});
    // Keys go to the item with focus, so the list must have it before Ctrl+A and Return.
    window.qml.focus(window.panelItem("filePickerList"));
    window.qml.keyClick(Qt::Key_A, Qt::ControlModifier);
    window.qml.keyClick(Qt::Key_Return);
    ASSERT_TRUE(QmlFixture::waitUntil([&] { return window.answers == 1; }));
    EXPECT_EQ(window.answer, (QList<QUrl>{window.url("Bass.wav"), window.url("Keys.wav")}))
        << "folders are only gone into when files are asked for";
}

TEST(FileAndFolderPickerQmlTests, ADoubleClickGoesIntoAFolderAndItsCrumbGoesBack)
{
    PickerWindow window;
    window.open({ContentType::audio()});
    QQuickItem* drums = window.row("Drums");
    ASSERT_NE(drums, nullptr);
    const QPoint at = drums->mapToScene(QPointF(drums->width() / 2, drums->height() / 2)).toPoint();
    QTest::mouseDClick(window.qml.window(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(QmlFixture::waitUntil([&] { return window.row("Kick.wav") != nullptr; }));

    // The path bar's crumb of the folder above.
    QQuickItem* crumbs = window.panelItem("filePickerCrumbs");
    ASSERT_NE(crumbs, nullptr);
    QQuickItem* parentCrumb = nullptr;
    const QString parentName = QDir(window.dir.path()).dirName();
    // A crumb may sit anywhere below a child of the crumb list, so findIn looks inside each one.
    // The temporary folder's own name picks out its crumb from the others on the path.
    ASSERT_TRUE(QmlFixture::waitUntil([&] {
        for (QQuickItem* item : crumbs->property("contentItem").value<QQuickItem*>()->childItems()) {
            QQuickItem* crumb = QmlFixture::findIn(item, QStringLiteral("filePickerCrumb"));
            if (crumb && crumb->property("fileName").toString() == parentName) {
                parentCrumb = crumb;
            }
        }
        return parentCrumb != nullptr;
    }));
    window.qml.click(parentCrumb);
    EXPECT_TRUE(QmlFixture::waitUntil([&] { return window.row("Bass.wav") != nullptr; }));
    EXPECT_EQ(window.answers, 0);
}

TEST(FileAndFolderPickerQmlTests, EscapeAndCancelAnswerNoneOnce)
{
    for (const bool byEscape : {true, false}) {
        PickerWindow window;
        window.open({ContentType::audio()});
        if (byEscape) {
            window.qml.focus(window.panelItem("filePickerList"));
            window.qml.keyClick(Qt::Key_Escape);
        } else {
            window.qml.click(window.panelItem("filePickerCancelButton"));
        }
        ASSERT_TRUE(QmlFixture::waitUntil([&] { return window.panelItem("filePickerList") == nullptr; })) << byEscape;
        EXPECT_EQ(window.answers, 1) << byEscape;
        EXPECT_EQ(window.answer, std::nullopt) << byEscape;
    }
}

TEST(FileAndFolderPickerQmlTests, EveryTextOfThePanelReadsAgainstItsSurface)
{
    PickerWindow window;
    window.open({ContentType::audio()});
    // Selects a row so that a name on the selection's fill is measured too.
    window.clickRow("Bass.wav");
    const QColor surface = Theme().dialogBackground();
    QQuickItem* panel = window.panelItem("filePickerCrumbs")->parentItem();
    // Climbs from the crumbs to the panel's root, so the walk below starts high enough to reach
    // the rows and buttons; a popup's own item also ends the climb.
    while (panel && panel->objectName() != "filePickerPanel" && !panel->inherits("QQuickPopupItem")) {
        panel = panel->parentItem();
    }
    ASSERT_NE(panel, nullptr);
    int texts = 0;
    // Walks the item tree with a stack in place of recursion. Children are pushed before the item
    // itself is judged, so text below a skipped item is still reached.
    std::vector<QQuickItem*> pending{panel};
    while (!pending.empty()) {
        QQuickItem* item = pending.back();
        pending.pop_back();
        for (QQuickItem* child : item->childItems()) {
            pending.push_back(child);
        }
        if (!item->inherits("QQuickText") || !item->isVisible() || item->property("text").toString().isEmpty()) {
            continue;
        }
        // Counted before button titles are skipped, so they add to the total checked at the end,
        // though their contrast is not measured.
        ++texts;
        // A selected row's name lies on the selection's fill, every other text on the panel (the
        // buttons' own titles are their styles' business).
        QColor behind = surface;
        bool onButton = false;
        for (QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
            // Buttons named toolbarButton are the exception: their titles are measured against the
            // panel.
            onButton = onButton || (up->inherits("QQuickAbstractButton") && up->objectName() != "toolbarButton");
            if (up->objectName() == "filePickerRow" && up->property("isSelected").toBool()) {
                behind = up->property("color").value<QColor>();
                break;
            }
        }
        if (onButton) {
            continue;
        }
        const QColor ink = item->property("color").value<QColor>();
        EXPECT_GE(contrast(ink, behind), 3.0)
            << item->property("text").toString().toStdString() << " in " << ink.name().toStdString() << " on "
            << behind.name().toStdString();
    }
    // Guards against a walk that finds little or nothing, which would pass the contrast checks
    // without testing them.
    EXPECT_GE(texts, 8) << "the crumbs, places, rows and buttons were all looked at";
}

TEST(FileAndFolderPickerQmlTests, AOneItemRequestTakesOneRowWhateverIsHeldAndAFolderOneChoosesTheFolderShown)
{
    // A request for one file: Shift-click and Ctrl+A leave one row chosen, Open hands back that one.
    {
        PickerWindow window;
        window.open({ContentType::audio()}, false);
        window.clickRow("Bass.wav");
        window.clickRow("Keys.wav", Qt::ShiftModifier);
        window.qml.focus(window.panelItem("filePickerList"));
        window.qml.keyClick(Qt::Key_A, Qt::ControlModifier);
        QQuickItem* openButton = window.panelItem("filePickerOpenButton");
        ASSERT_NE(openButton, nullptr);
        EXPECT_EQ(openButton->property("text").toString(), "Open");
        window.qml.click(openButton);
        ASSERT_TRUE(QmlFixture::waitUntil([&] { return window.answers == 1; }));
        // The Shift-click replaced Bass.wav instead of adding to it, and Ctrl+A then left the
        // choice as it was.
        EXPECT_EQ(window.answer, (QList<QUrl>{window.url("Keys.wav")}));
    }
    // A request for one folder: only folders are listed; Choose with none selected takes the
    // folder shown, after a double click into "Drums" takes that one.
    for (const bool intoDrums : {false, true}) {
        PickerWindow window;
        // Waits for Drums, because the default, Keys.wav, is not listed for a folder request and
        // the wait would fail.
        window.open({ContentType::folder()}, false, QStringLiteral("Drums"));
        EXPECT_EQ(window.row("Bass.wav"), nullptr) << "files are not listed for a folder";
        if (intoDrums) {
            QTest::mouseDClick(window.qml.window(), Qt::LeftButton, Qt::NoModifier, window.centreOf("Drums"));
            // Inside, only a file: the panel says it holds no folders.
            ASSERT_TRUE(QmlFixture::waitUntil([&] {
                QQuickItem* empty = window.panelItem("filePickerEmpty");
                return empty != nullptr && empty->isVisible();
            }));
        }
        QQuickItem* chooseButton = window.panelItem("filePickerOpenButton");
        ASSERT_NE(chooseButton, nullptr);
        EXPECT_EQ(chooseButton->property("text").toString(), "Choose");
        // In the first round no row is chosen, yet the button must be enabled, as the folder shown
        // is itself the answer.
        ASSERT_TRUE(chooseButton->isEnabled());
        window.qml.click(chooseButton);
        ASSERT_TRUE(QmlFixture::waitUntil([&] { return window.answers == 1; })) << intoDrums;
        EXPECT_EQ(window.answer, (QList<QUrl>{intoDrums ? window.url("Drums") : QUrl::fromLocalFile(window.dir.path())}))
            << intoDrums;
    }
}
