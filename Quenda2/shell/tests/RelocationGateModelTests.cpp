// The relocation gate's texts and its one way out.
#include <Quenda2/shell/RelocationGateModel.h>
#include <uikit-helpers/symbols/SymbolTable.h>

#include <gtest/gtest.h>

#include <QFontMetricsF>

namespace {

using quenda::shell::RelocationGateModel;

TEST(RelocationGateModel, TellsHowToMoveTheProgramAndQuits)
{
    int quits = 0;
    // Quitting is handed in as a callback, so the test can count it instead of ending the process.
    RelocationGateModel gate(QStringLiteral("/tmp/AppTranslocation/ABC/d/Quenda.app"), [&quits] { ++quits; });
    EXPECT_EQ(gate.title(), QStringLiteral("Move Quenda to Applications"));
    EXPECT_EQ(gate.explanation(), QStringLiteral("macOS is running Quenda from a temporary copy, where it can't "
                                                 "update itself or keep its permissions."));
    EXPECT_EQ(gate.steps(), (QStringList{QStringLiteral("Quit Quenda"),
                                         QStringLiteral("Drag Quenda from your Downloads folder into Applications"),
                                         QStringLiteral("Open it again from there")}));
    EXPECT_EQ(gate.buttonTitle(), QStringLiteral("Quit Quenda"));
    EXPECT_EQ(gate.bundlePath(), QStringLiteral("/tmp/AppTranslocation/ABC/d/Quenda.app"));
    // Only membership in the table is checked, so the symbol may be exchanged for another one the
    // table holds.
    EXPECT_TRUE(quenda::ui::SymbolTable::contains(gate.symbolName()));

    gate.quit();
    EXPECT_EQ(quits, 1);
}

} // namespace

namespace {

TEST(RelocationGateModel, ALongPathIsElidedInTheMiddleToTwoLines)
{
    // The 300 letters in the middle make the path wider than two lines, while its two ends stay
    // recognisable.
    const QString longPath = QStringLiteral("/private/var/folders/xy/") + QString(300, QLatin1Char('a'))
                             + QStringLiteral("/AppTranslocation/Quenda.app");
    struct Case {
        QString path;
        bool elided;
    };
    QFont font;
    font.setPixelSize(10);
    const double width = 294;
    for (const Case& c : {Case{QStringLiteral("/opt/quenda/bin/quenda"), false}, Case{longPath, true}}) {
        // The callback is left empty because this test never quits.
        quenda::shell::RelocationGateModel gate(c.path, {});
        const QString shown = gate.footerText(font, width);
        // U+2026 is the ellipsis; a path that fits must come back without one and unchanged.
        EXPECT_EQ(shown.contains(QChar(0x2026)), c.elided);
        if (c.elided) {
            EXPECT_TRUE(shown.startsWith(QStringLiteral("/private/var")));
            EXPECT_TRUE(shown.endsWith(QStringLiteral("Quenda.app")));
            // The limit is the text's whole advance on a single line, 2 * 294 = 588 pixels; how
            // the text would wrap is not measured.
            EXPECT_LE(QFontMetricsF(font).horizontalAdvance(shown), 2 * width);
        } else {
            EXPECT_EQ(shown, c.path);
        }
    }
}

} // namespace
