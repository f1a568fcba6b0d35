// Every tooltip of every screen waits the same time before it shows: the theme's.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

namespace {

TEST(ToolTipDelayTests, EveryToolTipTakesItsDelayFromTheTheme)
{
    // Resolved from the folder of the test binary, so the working directory of the run does not
    // matter.
    const QString root = QDir(QCoreApplication::applicationDirPath())
                             .absoluteFilePath(QStringLiteral(QUENDA_UI_SOURCE_ROOT_RELATIVE));
    // The captured value ends at a line break, semicolon or closing brace, so "ToolTip.delay: 500;
    // x: 1" yields "500".
    static const QRegularExpression delay(QStringLiteral("ToolTip\\.delay\\s*:\\s*([^\\n;}]+)"));
    int seen = 0;
    for (QDirIterator files(root, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
         files.hasNext();) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << file.fileName().toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = delay.globalMatch(text); match.hasNext();) {
            ++seen;
            EXPECT_EQ(match.next().captured(1).trimmed(), QStringLiteral("Theme.toolTipDelay"))
                << QDir(root).relativeFilePath(file.fileName()).toStdString();
        }
    }
    // Guards against an empty pass: with a wrong root the loop would find no files and no
    // expectation would have run.
    EXPECT_GT(seen, 0);
}

} // namespace
