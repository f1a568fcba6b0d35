/*
 * Checks how the last used folder is kept for each file picker location, using in-memory defaults
 * and real folders in a temporary directory. Storing a pick writes the folder that holds the
 * picked item under the location's own key. Reading it back yields a folder only if it still
 * exists on disk, and the directory call adds an optional fallback on top of that.
 */
#include <Quenda2/ui/RememberedFileDialogDirectory.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace quenda::ui {
namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture for each test, so neither folders nor stored values pass from
// one test to the next.
class RememberedFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so nothing is created under an
        // invalid path.
        ASSERT_TRUE(dir.isValid());
        root = fs::path(dir.path().toStdString());
        fs::create_directories(root / "Music");
        fs::create_directories(root / "Sessions/Album");
        fs::create_directories(root / "Fallback");
        // The temporary stream is destroyed at the end of the statement, which closes the file.
        // Only its existence as a file matters, not its content.
        std::ofstream(root / "Music/Take 1.wav") << "RIFF";
    }

    // Removes the directory from disk when the fixture is destroyed; root is only a path to it.
    QTemporaryDir dir;
    fs::path root;
    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
};

TEST(FilePickerLocations, RawValuesAreTheCaseNamesInDeclarationOrder)
{
    // The raw value is the last part of the defaults key, so renaming one would make the lookup
    // use a new key and lose the folder a user had stored.
    const char* expected[] = {
        "importPreset",         "proToolsTemplate", "trackPresetsFolder", "sessionDestination", "existingSession",
        "organizeSession",      "exportSession",    "audioFiles",         "printFolder",        "exportConfiguration",
        "defaultFolderSetting", "logsArchive",      "panelDestination",
    };
    // Must stop the test on a mismatch, because the loop below indexes expected by the size of the
    // other array.
    ASSERT_EQ(std::size(expected), allFilePickerLocations.size());
    for (std::size_t i = 0; i < allFilePickerLocations.size(); ++i) {
        EXPECT_EQ(rawValue(allFilePickerLocations[i]), expected[i]);
        EXPECT_EQ(filePickerLocation(expected[i]), allFilePickerLocations[i]);
    }
    // The lookup is exact: an empty text, a different capital, a trailing space and a part of the
    // key's own prefix all give no location.
    for (const char* unknown : {"", "AudioFiles", "audioFiles ", "lastDirectory"}) {
        EXPECT_EQ(filePickerLocation(unknown), std::nullopt) << unknown;
    }
    EXPECT_EQ(lastDirectoryKey(FilePickerLocation::audioFiles), "Quenda2.pickers.lastDirectory.audioFiles");
}

TEST_F(RememberedFolders, StoredValueGivesAFolderOnlyWhenItIsAnExistingFolder)
{
    const struct {
        const char* what;
        // No value means the key is absent, which is a different case from a key that holds an
        // empty text.
        std::optional<std::string> stored;
        bool remembered;
    } cases[] = {
        {"nothing stored", std::nullopt, false},
        {"an empty text", std::string(), false},
        {"an existing folder", (root / "Music").string(), true},
        {"a folder deleted since", (root / "Gone").string(), false},
        {"a file", (root / "Music/Take 1.wav").string(), false},
    };
    const auto location = FilePickerLocation::audioFiles;
    for (const auto& c : cases) {
        // Clears what the row before left behind; the row that stores nothing depends on it.
        defaults->remove(lastDirectoryKey(location));
        if (c.stored) {
            defaults->setString(lastDirectoryKey(location), *c.stored);
        }
        const RememberedFileDialogDirectory withFallback{location, root / "Fallback"};
        const RememberedFileDialogDirectory withoutFallback{location, std::nullopt};
        // The stored text is dereferenced only in rows that expect a folder, and those always have
        // one.
        const std::optional<fs::path> expected =
            c.remembered ? std::optional<fs::path>(*c.stored) : std::optional<fs::path>();
        EXPECT_EQ(RememberedFileDialogDirectory::rememberedURL(location, *defaults), expected) << c.what;
        EXPECT_EQ(withFallback.directory(*defaults), c.remembered ? expected : root / "Fallback") << c.what;
        EXPECT_EQ(withoutFallback.directory(*defaults), expected) << c.what;
        // A stale entry stays untouched until a pick overwrites it.
        EXPECT_EQ(defaults->string(lastDirectoryKey(location)), c.stored) << c.what;
    }
}

TEST_F(RememberedFolders, APickRemembersTheFolderHoldingThePickedItem)
{
    // A picked folder is treated like a picked file, so Sessions/Album stores Sessions. With a
    // trailing separator, the parent path in std::filesystem would be Sessions/Album itself, so
    // the separator has to be dealt with before the parent is taken.
    const struct {
        const char* what;
        fs::path picked;
        fs::path stored;
    } cases[] = {
        {"a file", root / "Music/Take 1.wav", root / "Music"},
        {"a folder", root / "Sessions/Album", root / "Sessions"},
        {"a folder written with a separator", (root / "Sessions/Album").string() + "/", root / "Sessions"},
    };
    for (const auto& c : cases) {
        RememberedFileDialogDirectory::store(c.picked, FilePickerLocation::existingSession, *defaults);
        EXPECT_EQ(defaults->string(lastDirectoryKey(FilePickerLocation::existingSession)), c.stored.string()) << c.what;
        EXPECT_EQ(RememberedFileDialogDirectory::rememberedURL(FilePickerLocation::existingSession, *defaults),
                  c.stored)
            << c.what;
    }
}

TEST_F(RememberedFolders, ACancelledPickKeepsThePreviousFolder)
{
    RememberedFileDialogDirectory::store(root / "Music/Take 1.wav", FilePickerLocation::audioFiles, *defaults);
    // No value stands for a cancelled pick. It must neither clear nor overwrite the key, so Music
    // from the line before is still there.
    RememberedFileDialogDirectory::store(std::nullopt, FilePickerLocation::audioFiles, *defaults);
    EXPECT_EQ(RememberedFileDialogDirectory::rememberedURL(FilePickerLocation::audioFiles, *defaults), root / "Music");
}

TEST_F(RememberedFolders, LocationsNeverShareAFolder)
{
    // Album.ptx is not on disk, and that does not matter: only the folder holding it has to exist
    // when it is read back.
    RememberedFileDialogDirectory::store(root / "Sessions/Album/Album.ptx", FilePickerLocation::organizeSession,
                                         *defaults);
    RememberedFileDialogDirectory::store(root / "Music/Take 1.wav", FilePickerLocation::exportSession, *defaults);
    EXPECT_EQ(RememberedFileDialogDirectory::rememberedURL(FilePickerLocation::organizeSession, *defaults),
              root / "Sessions/Album");
    EXPECT_EQ(RememberedFileDialogDirectory::rememberedURL(FilePickerLocation::exportSession, *defaults),
              root / "Music");
    // Two of the 13 locations were stored, so the other 11 must still have nothing.
    for (const FilePickerLocation other : allFilePickerLocations) {
        if (other != FilePickerLocation::organizeSession && other != FilePickerLocation::exportSession) {
            EXPECT_EQ(RememberedFileDialogDirectory::rememberedURL(other, *defaults), std::nullopt) << rawValue(other);
        }
    }
}

} // namespace
} // namespace quenda::ui
