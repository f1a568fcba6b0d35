/*
 * Checks how sessions and preset files are recognised and named, using tables of inputs with their
 * expected results. One group re-cases words in a name, one decides whether two SessionInfo values
 * mean the same file on disk, and one covers the file types behind the preset dialogs. The session
 * test builds a real folder tree with a symbolic link, since its answers depend on resolving paths
 * and not on comparing their text.
 */
#include <Quenda2/ui/PresetFileTypes.h>
#include <Quenda2/ui/SessionIdentity.h>

#include <Quenda2/model/TextRules.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace quenda::ui {
namespace {

namespace fs = std::filesystem;

TEST(NameRecasing, CapitalizedWordsReCasesAfterTheFourSeparatorsOnly)
{
    // A word starts at the beginning or after a space, underscore, hyphen or dot, and the rest of
    // it is lowered, so VOX becomes Vox. A bracket is no separator, which leaves (di) alone, and a
    // leading digit uses up the word start, so 2nd keeps its n. Sharp s has the two-letter capital
    // SS, so the result can be longer than the input.
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"kick_in-2", "Kick_In-2"},   {"VOX.lead", "Vox.Lead"}, {"2nd verse", "2nd Verse"},
        {"bass (di)", "Bass (di)"},   {"  snare", "  Snare"},   {"", ""},
        {"\u00DFtrasse", "SStrasse"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quenda::capitalizedWords(c.name), c.expected) << c.name;
    }
}

ptk::SessionInfo sessionIdentityInfo(std::string name, std::optional<fs::path> path)
{
    ptk::SessionInfo info;
    info.name = std::move(name);
    info.path = std::move(path);
    return info;
}

TEST(SessionIdentity, SameSessionFileComparesResolvedPathsAndNeverNamesAlone)
{
    // GIVEN <root>/private/tmp/Song/Song.ptx and a link <root>/tmp → <root>/private/tmp
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The temporary folder may itself lie behind a link, so it is resolved first and the link made
    // below is the only one in play.
    const fs::path root = fs::canonical(dir.path().toStdString());
    fs::create_directories(root / "private/tmp/Song");
    // The unnamed stream closes at the end of this statement, so the file is complete before any
    // path is compared.
    std::ofstream(root / "private/tmp/Song/Song.ptx") << "session";
    fs::create_directory_symlink(root / "private/tmp", root / "tmp");
    // Must exist on disk, because one case walks through Other/.. and resolving that needs a real
    // folder.
    fs::create_directories(root / "Other");

    const fs::path real = root / "private/tmp/Song/Song.ptx";
    const fs::path linked = root / "tmp/Song/Song.ptx";
    const struct {
        const char* what;
        ptk::SessionInfo a;
        ptk::SessionInfo b;
        bool same;
    } cases[] = {
        {"through a linked folder", sessionIdentityInfo("Song", real), sessionIdentityInfo("Song", linked), true},
        {"dot components", sessionIdentityInfo("Song", root / "Other/../tmp/./Song/Song.ptx"),
         sessionIdentityInfo("Song", real), true},
        {"equal paths, other names", sessionIdentityInfo("Song", real), sessionIdentityInfo("Mix v2", real), true},
        {"other paths, equal names", sessionIdentityInfo("Song", real),
         sessionIdentityInfo("Song", root / "Other/Song.ptx"), false},
        // Without both paths nothing vouches for the file: one name may belong to two sessions.
        {"no paths, equal names", sessionIdentityInfo("Song", std::nullopt), sessionIdentityInfo("Song", std::nullopt),
         false},
        {"no paths, names differing in case", sessionIdentityInfo("Song", std::nullopt),
         sessionIdentityInfo("song", std::nullopt), false},
        {"one path missing, equal names", sessionIdentityInfo("Song", real), sessionIdentityInfo("Song", std::nullopt),
         false},
        {"an empty path, equal names", sessionIdentityInfo("Song", fs::path()), sessionIdentityInfo("Song", fs::path()),
         false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isSameSessionFile(c.a, c.b), c.same) << c.what;
        // The answer may not depend on which session comes first, which matters most where only
        // one of them has a path.
        EXPECT_EQ(isSameSessionFile(c.b, c.a), c.same) << c.what << " (reversed)";
    }
}

TEST(PresetFileTypes, PresetTypesArePlainDataOfTheirExtensionAndMadeOnce)
{
    const struct {
        const UTType& type;
        const char* extension;
        const char* pattern;
    } cases[] = {
        {UTType::vbusPreset(), "vbus", "*.vbus"},
        {UTType::veltoPreset(), "velto", "*.velto"},
        {UTType::json(), "json", "*.json"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.type.preferredFilenameExtension, QString::fromLatin1(c.extension));
        EXPECT_EQ(c.type.conformsTo, QStringLiteral("application/octet-stream")) << c.extension;
        EXPECT_EQ(c.type.nameFilterPattern(), QString::fromLatin1(c.pattern));
    }
    EXPECT_NE(UTType::vbusPreset().identifier, UTType::veltoPreset().identifier);
    // Compares addresses, not values: repeated calls must hand out the same object, so a reference
    // to it can be kept.
    EXPECT_EQ(&UTType::vbusPreset(), &UTType::vbusPreset());
}

TEST(PresetFileTypes, AnExtensionThatCannotNameATypeGivesNone)
{
    // An empty text, an inner dot, a slash, a space and a wildcard would each break a pattern of
    // the form *.ext.
    for (const char* extension : {"", "a.b", "x/y", "has space", "*"}) {
        EXPECT_EQ(UTType::forExtension(extension), std::nullopt) << extension;
    }
    // Shows that the refusals above come from the bad characters and not from a function that
    // refuses everything.
    ASSERT_TRUE(UTType::forExtension("vbus").has_value());
}

TEST(PresetFileTypes, ImporterFilterAcceptsEveryGivenTypeOnce)
{
    // JSON is passed twice but its pattern appears once, and the patterns keep the order in which
    // the types were given.
    EXPECT_EQ(fileDialogNameFilter(QStringLiteral("Presets"),
                                   {UTType::vbusPreset(), UTType::veltoPreset(), UTType::json(), UTType::json()}),
              QStringLiteral("Presets (*.vbus *.velto *.json)"));
}

} // namespace
} // namespace quenda::ui
