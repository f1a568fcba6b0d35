#include <uikit-helpers/symbols/SymbolTable.h>
#include <Quenda2/ui/Theme.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QRawFont>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace quenda::ui;

namespace {

QString symbolTestsSourceRoot()
{
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QStringLiteral(QUENDA_UI_SOURCE_ROOT_RELATIVE));
}

} // namespace

TEST(SymbolTableTests, LooksUpNamesExactly)
{
    EXPECT_EQ(SymbolTable::codePoint(QStringLiteral("chevron.left")), std::optional<char32_t>(0xe5cb));
    EXPECT_EQ(SymbolTable::codePoint(QStringLiteral("xmark")), std::optional<char32_t>(0xe5cd));
    EXPECT_FALSE(SymbolTable::contains(QStringLiteral("chevron.lef")));
    EXPECT_FALSE(SymbolTable::contains(QStringLiteral("Chevron.left")));
    EXPECT_FALSE(SymbolTable::contains(QString()));
    EXPECT_EQ(Theme::symbol(QStringLiteral("chevron.left")), QString(QChar(0xe5cb)));
}

TEST(SymbolTableTests, EveryEntryIsAGlyphOfTheIconFont)
{
    const QRawFont font(
        QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"), 16);
    ASSERT_TRUE(font.isValid());
    for (const QString& name : SymbolTable::names()) {
        EXPECT_TRUE(font.supportsCharacter(*SymbolTable::codePoint(name))) << name.toStdString();
    }
}

// QML names a symbol as a string literal in Theme.symbol("name"), or as the literal value of a
// property whose name ends in "systemImage" or "symbolName" (the name handed to a component that
// draws it). Every such name anywhere in the application's QML must have an entry.
TEST(SymbolTableTests, EverySymbolNamedInTheApplicationsQmlHasAnEntry)
{
    const QDir root(symbolTestsSourceRoot());
    ASSERT_TRUE(root.exists(QStringLiteral("ui/CMakeLists.txt"))) << root.absolutePath().toStdString();
    static const QRegularExpression call(QStringLiteral(R"(Theme\s*\.\s*symbol\s*\(\s*"([^"]*)\")"));
    static const QRegularExpression property(
        QStringLiteral(R"(\b\w*(?:systemImage|SystemImage|symbolName|SymbolName)\s*:\s*"([^"]*)\")"));
    int named = 0;
    QDirIterator files(root.absolutePath(), {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpression* pattern : {&call, &property}) {
            QRegularExpressionMatchIterator matches = pattern->globalMatch(text);
            while (matches.hasNext()) {
                const QString name = matches.next().captured(1);
                if (name.isEmpty()) {
                    continue; // a property's default of no symbol
                }
                ++named;
                EXPECT_TRUE(SymbolTable::contains(name))
                    << "\"" << name.toStdString() << "\" in " << root.relativeFilePath(path).toStdString()
                    << " has no entry in Quenda2/ui/SymbolTable.cpp";
            }
        }
    }
    RecordProperty("symbolsNamed", named);
}

// The system's font configuration has the icon font (the install script's package): the family is
// taken from it as it is, without adding the file, which would reset every font resolved so far.
TEST(SymbolTableTests, TheIconFontComesFromTheSystemWithoutResettingTheFontDatabase)
{
    ASSERT_NE(qGuiApp, nullptr);
    ASSERT_TRUE(QFontDatabase::hasFamily(QStringLiteral("Material Icons")));
    QSignalSpy changes(qGuiApp, &QGuiApplication::fontDatabaseChanged);

    const QString family = SymbolTable::fontFamily();

    EXPECT_EQ(family, QStringLiteral("Material Icons"));
    EXPECT_EQ(changes.count(), 0);
    QFont font(family);
    font.setPixelSize(16);
    EXPECT_TRUE(QRawFont::fromFont(font).supportsCharacter(*SymbolTable::codePoint(QStringLiteral("xmark"))));
}
