// The settings window's save panel: the folder it opens on, what it lists, the file a typed
// name becomes, and that it answers once.
#include <Quenda2/settingswindow/SavePanelModel.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace quenda::test {
namespace {

using settingswindow::SavePanelModel;

// A folder holding a subfolder, a preset, an older preset in upper case and a text file.
struct PanelWorld {
    QTemporaryDir folder;
    SavePanelModel panel;
    QSignalSpy chosen{&panel, &SavePanelModel::chosen};
    QSignalSpy cancelled{&panel, &SavePanelModel::cancelled};

    PanelWorld()
    {
        QDir(folder.path()).mkdir(QStringLiteral("Mixes"));
        for (const char* name : {"Band.vbus", "OLD.VBUS", "notes.txt"}) {
            QFile(folder.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
        }
        panel.setFileExtension(QStringLiteral("vbus"));
        panel.begin(QUrl::fromLocalFile(folder.path()), QStringLiteral("Quenda Preset.vbus"));
    }
    QStringList rows() const
    {
        QStringList out;
        for (int row = 0; row < panel.rowCount(); ++row) {
            out << panel.data(panel.index(row), SavePanelModel::FileNameRole).toString();
        }
        return out;
    }
    QString path(const QString& name) const { return QDir(folder.path()).filePath(name); }
    QString chosenPath() const
    {
        return chosen.isEmpty() ? QString() : chosen.constFirst().constFirst().toUrl().toLocalFile();
    }
};

TEST(SavePanelModel, opensOnTheFolderItIsGivenListingFoldersAndFilesOfItsKind)
{
    PanelWorld w;
    EXPECT_EQ(w.panel.folder(), QDir(w.folder.path()).absolutePath());
    EXPECT_EQ(w.panel.fileName(), "Quenda Preset.vbus");
    EXPECT_EQ(w.rows(), (QStringList{"Mixes", "Band.vbus", "OLD.VBUS"}));
    EXPECT_EQ(w.panel.crumbs().constLast().toMap().value("path").toString(), w.panel.folder());
    EXPECT_EQ(w.panel.crumbs().constFirst().toMap().value("name").toString(), "/");

    // A folder that is gone, or none at all, opens the home folder.
    for (const QUrl& start : {QUrl::fromLocalFile(w.path("Gone")), QUrl()}) {
        w.panel.begin(start, QStringLiteral("x"));
        EXPECT_EQ(w.panel.folder(), QDir::homePath());
    }
}

TEST(SavePanelModel, aTypedNameBecomesAFileOfThePanelsKindInTheFolderShown)
{
    struct Case {
        const char* typed;
        const char* file; // empty: the name cannot be saved
    };
    const std::vector<Case> cases{
        {"My Preset", "My Preset.vbus"}, {"My Preset.vbus", "My Preset.vbus"}, {"Loud.VBUS", "Loud.VBUS"},
        {"mix.json", "mix.json.vbus"},  {"  Spaced  ", "Spaced.vbus"},        {"", ""},
        {"   ", ""},                     {"a/b", ""},                          {"..", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        PanelWorld w;
        w.panel.setFileName(QString::fromUtf8(c.typed));
        const QString file = QString::fromUtf8(c.file);
        EXPECT_EQ(w.panel.canSave(), !file.isEmpty());
        EXPECT_EQ(w.panel.targetPath(), file.isEmpty() ? QString() : w.path(file));
        w.panel.save();
        EXPECT_EQ(w.chosenPath(), file.isEmpty() ? QString() : w.path(file));
    }
}

TEST(SavePanelModel, goingIntoAnotherFolderKeepsTheTypedNameAndSavesThere)
{
    PanelWorld w;
    w.panel.setFileName(QStringLiteral("Live Set"));
    w.panel.activateRow(0); // Mixes
    EXPECT_EQ(w.panel.folder(), QDir(w.path("Mixes")).absolutePath());
    EXPECT_EQ(w.panel.fileName(), "Live Set");
    EXPECT_TRUE(w.rows().isEmpty());
    w.panel.goUp();
    EXPECT_EQ(w.panel.folder(), QDir(w.folder.path()).absolutePath());
    w.panel.enterFolder(w.path("Mixes"));
    w.panel.save();
    EXPECT_EQ(w.chosenPath(), QDir(w.path("Mixes")).filePath("Live Set.vbus"));

    // The name of a folder here, typed and saved, goes into that folder.
    PanelWorld typed;
    typed.panel.setFileName(QStringLiteral("Mixes"));
    typed.panel.save();
    EXPECT_EQ(typed.panel.folder(), QDir(typed.path("Mixes")).absolutePath());
    EXPECT_TRUE(typed.chosen.isEmpty());
}

TEST(SavePanelModel, anExistingFileIsReplacedOnlyAfterTheQuestion)
{
    PanelWorld w;
    w.panel.clickRow(1);
    EXPECT_EQ(w.panel.fileName(), "Band.vbus");
    w.panel.save();
    EXPECT_EQ(w.panel.replaceQuestion(), "“Band.vbus” already exists. Do you want to replace it?");
    EXPECT_TRUE(w.chosen.isEmpty());
    w.panel.cancelReplace();
    EXPECT_TRUE(w.panel.replaceQuestion().isEmpty());
    EXPECT_TRUE(w.chosen.isEmpty());

    w.panel.activateRow(1); // a double click on the file asks too
    EXPECT_FALSE(w.panel.replaceQuestion().isEmpty());
    w.panel.confirmReplace();
    EXPECT_EQ(w.chosenPath(), w.path("Band.vbus"));
}

TEST(SavePanelModel, thePanelAnswersOnce)
{
    PanelWorld w;
    w.panel.save();
    w.panel.cancel();
    w.panel.save();
    EXPECT_EQ(w.chosen.count(), 1);
    EXPECT_EQ(w.cancelled.count(), 0);

    PanelWorld cancelling;
    cancelling.panel.cancel();
    cancelling.panel.save();
    cancelling.panel.cancel();
    EXPECT_EQ(cancelling.chosen.count(), 0);
    EXPECT_EQ(cancelling.cancelled.count(), 1);
}

// Folders by path, none of them on this disk; a folder mapped to none cannot be read.
class TreeSource final : public ui::FolderSource {
public:
    std::map<std::filesystem::path, std::optional<std::vector<Entry>>> folders{
        {"/", std::vector<Entry>{{"home", true}}},
        {"/home", std::vector<Entry>{{"u", true}}},
        {"/home/u", std::vector<Entry>{{"Presets", true}, {"Locked", true}}},
        {"/home/u/Presets",
         std::vector<Entry>{{"Band.vbus", false}, {".Hidden.vbus", false}, {"notes.txt", false}, {"Old", true}}},
        {"/home/u/Presets/Old", std::vector<Entry>{}},
        {"/home/u/Locked", std::nullopt},
        {"/home/u/Takes",
         std::vector<Entry>{{"Take 10.vbus", false}, {"mix 10", true}, {"take 9.vbus", false}, {"Mix 9", true},
                            {"Take 1.vbus", false}}},
    };

    bool isFolder(const std::filesystem::path& path) const override { return folders.contains(path); }
    std::optional<std::vector<Entry>> entries(const std::filesystem::path& folder) const override
    {
        const auto found = folders.find(folder);
        return found == folders.end() ? std::nullopt : found->second;
    }
    QVariantList places() const override { return {}; }
    std::filesystem::path fallbackFolder() const override { return "/home/u/Presets"; }
    std::filesystem::path homeFolder() const override { return "/home/u"; }
};

TEST(SavePanelModel, readsFoldersThroughItsSourceAndSaysWhenOneCannotBeRead)
{
    // GIVEN a panel over folders that exist only in its source, opened without a folder
    SavePanelModel panel(std::make_shared<TreeSource>());
    panel.setFileExtension(QStringLiteral("vbus"));
    panel.begin(QUrl(), QStringLiteral("Quenda Preset.vbus"));
    const auto rows = [&] {
        QStringList out;
        for (int row = 0; row < panel.rowCount(); ++row) {
            out << panel.data(panel.index(row), SavePanelModel::FileNameRole).toString();
        }
        return out;
    };
    const auto crumbNames = [&] {
        QStringList out;
        for (const QVariant& crumb : panel.crumbs()) {
            out << crumb.toMap().value("name").toString();
        }
        return out;
    };

    // THEN it shows the source's home folder, under a path bar from the root
    EXPECT_EQ(panel.folder(), "/home/u");
    EXPECT_EQ(crumbNames(), (QStringList{"/", "home", "u"}));
    EXPECT_EQ(rows(), (QStringList{"Locked", "Presets"}));

    // WHEN it goes into a folder THEN folders, then the presets, hidden ones left out
    panel.enterFolder(QStringLiteral("/home/u/Presets"));
    EXPECT_EQ(rows(), (QStringList{"Old", "Band.vbus"}));
    EXPECT_TRUE(panel.emptyText().isEmpty());

    // WHEN a hidden preset's name is saved THEN the panel asks before replacing it
    panel.setFileName(QStringLiteral(".Hidden"));
    panel.save();
    EXPECT_EQ(panel.replaceQuestion(), "“.Hidden.vbus” already exists. Do you want to replace it?");
    panel.cancelReplace();

    // WHEN it goes up past the root THEN it stays there
    for (const char* expected : {"/home/u", "/home", "/", "/"}) {
        panel.goUp();
        EXPECT_EQ(panel.folder(), expected);
    }
    EXPECT_EQ(crumbNames(), (QStringList{"/"}));

    // WHEN it goes into a folder that cannot be read THEN no rows, and the panel says so
    panel.enterFolder(QStringLiteral("/home/u/Locked"));
    EXPECT_EQ(panel.folder(), "/home/u/Locked");
    EXPECT_EQ(panel.rowCount(), 0);
    EXPECT_EQ(panel.emptyText(), "This folder can't be read.");
    EXPECT_TRUE(panel.canSave());
}

TEST(SavePanelModel, listsFoldersThenFilesEachWithDigitRunsByValueAndCaseIgnored)
{
    // GIVEN a folder of takes and mixes numbered past nine, in mixed case
    SavePanelModel panel(std::make_shared<TreeSource>());
    panel.setFileExtension(QStringLiteral("vbus"));
    panel.begin(QUrl::fromLocalFile(QStringLiteral("/home/u/Takes")), QStringLiteral("Quenda Preset.vbus"));

    // THEN the folders come first, and each kind goes 1, 9, 10 whatever the letters' case
    QStringList rows;
    for (int row = 0; row < panel.rowCount(); ++row) {
        rows << panel.data(panel.index(row), SavePanelModel::FileNameRole).toString();
    }
    EXPECT_EQ(rows, (QStringList{"Mix 9", "mix 10", "Take 1.vbus", "take 9.vbus", "Take 10.vbus"}));
}

} // namespace
} // namespace quenda::test
