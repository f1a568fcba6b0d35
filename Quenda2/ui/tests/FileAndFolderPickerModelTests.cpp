/*
 * Drives FileAndFolderPickerModel as a person would, with clicks, keys and the Open button, and
 * checks its rows, selection, current folder and the chosen signal. Most tests run on a real
 * temporary folder, and the last ones on a folder source held in memory, which can also hold a
 * folder that can't be read. Rows are addressed by number, so the expectations depend on the
 * listing order: folders first, then files by name. Opening a row either emits the chosen items or
 * goes into a folder that can't be chosen, which starts again with no selection.
 */
#include <Quenda2/ui/FileAndFolderPickerModel.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace quenda::ui;
using quenda::uikit::ContentType;
namespace fs = std::filesystem;

namespace {

// A folder as a person keeps one: two folders, audio of three kinds, a text file and a hidden
// take; the drums hold a take and a session template.
struct PickerFolder {
    // Folders are made before the files, because two files lie in drums and opening a file for
    // writing doesn't create its folder. The check inside is a non-fatal one, as the fatal kind
    // can't be used in a constructor.
    PickerFolder()
    {
        for (const char* folder : {"Vocals", "drums"}) {
            QDir(dir.path()).mkdir(QString::fromLatin1(folder));
        }
        for (const char* file : {"Snare.aif", "a.mp3", "Bass.wav", "notes.txt", ".take.wav", "drums/Kick.wav",
                                 "drums/Band.ptxt"}) {
            QFile made(dir.filePath(QString::fromLatin1(file)));
            EXPECT_TRUE(made.open(QIODevice::WriteOnly));
        }
    }
    fs::path path(const std::string& name = {}) const
    {
        // An empty name is handled apart because joining a path with an empty one adds a trailing
        // slash, and the tests compare folder paths as texts.
        return name.empty() ? fs::path(dir.path().toStdString()) : fs::path(dir.path().toStdString()) / name;
    }
    // Deleted from disk together with this object, so a test keeps its PickerFolder for as long as
    // a model reads from it.
    QTemporaryDir dir;
};

// Reads one role over all rows in list order. File names come back as text and any other role as
// yes or no, so it suits just the boolean roles besides the name.
QStringList names(const FileAndFolderPickerModel& model, int role = FileAndFolderPickerModel::FileNameRole)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QVariant value = model.data(model.index(row), role);
        out.append(role == FileAndFolderPickerModel::FileNameRole ? value.toString()
                                                                  : (value.toBool() ? QStringLiteral("yes") : QStringLiteral("no")));
    }
    return out;
}

// Walks the rows instead of the clicks, so the result is in list order however the selection was
// made.
QStringList selectedNames(const FileAndFolderPickerModel& model)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.data(model.index(row), FileAndFolderPickerModel::IsSelectedRole).toBool()) {
            out.append(model.data(model.index(row), FileAndFolderPickerModel::FileNameRole).toString());
        }
    }
    return out;
}

const QList<ContentType> audioAndFolders{ContentType::audio(), ContentType::folder()};
const QList<ContentType> audioOnly{ContentType::audio()};

} // namespace

TEST(FileAndFolderPickerModelTests, ListsFoldersFirstThenTheAllowedFilesByNameAndHidesTheRest)
{
    PickerFolder folder;
    struct Case {
        const char* what;
        QList<ContentType> allowed;
        QStringList rows;
        QStringList choosable;
    };
    // An empty list of types allows everything, which is the one case that shows notes.txt. The
    // hidden .take.wav is missing from all three. Names ignore case, so a.mp3 comes before
    // Bass.wav.
    const std::vector<Case> cases{
        {"audio and folders", audioAndFolders, {"drums", "Vocals", "a.mp3", "Bass.wav", "Snare.aif"},
         {"yes", "yes", "yes", "yes", "yes"}},
        {"audio only: folders are gone into, not chosen", audioOnly,
         {"drums", "Vocals", "a.mp3", "Bass.wav", "Snare.aif"}, {"no", "no", "yes", "yes", "yes"}},
        {"any item", {}, {"drums", "Vocals", "a.mp3", "Bass.wav", "notes.txt", "Snare.aif"},
         {"yes", "yes", "yes", "yes", "yes", "yes"}},
    };
    for (const Case& c : cases) {
        const FileAndFolderPickerModel model(c.allowed, true, folder.path());
        EXPECT_EQ(names(model), c.rows) << c.what;
        EXPECT_EQ(names(model, FileAndFolderPickerModel::IsChoosableRole), c.choosable) << c.what;
        // The first row is a folder in every case, so whether it can be chosen must match what the
        // model says about folders.
        EXPECT_EQ(model.allowsFolders(), c.choosable.front() == "yes") << c.what;
    }
}

TEST(FileAndFolderPickerModelTests, ClicksShiftClicksCtrlClicksAndSelectAllSelectAsOnTheDesktop)
{
    PickerFolder folder;
    // Rows: 0 drums, 1 Vocals, 2 a.mp3, 3 Bass.wav, 4 Snare.aif.
    struct Click {
        int row;
        Qt::KeyboardModifiers held;
    };
    struct Case {
        const char* what;
        QList<ContentType> allowed;
        bool multiple;
        std::vector<Click> clicks;
        bool selectAll;
        QStringList selected;
    };
    const Qt::KeyboardModifiers plain = Qt::NoModifier;
    // Traced for adding and removing: row 0, then 4 and 2 join, then 0 is clicked again and
    // leaves, so rows 2 and 4 remain. In the run after a ctrl-click, row 2 is the new anchor, so
    // shift on 4 selects 2 to 4 and drops row 0.
    const std::vector<Case> cases{
        {"a click selects one row", audioAndFolders, true, {{2, plain}, {3, plain}}, false, {"Bass.wav"}},
        {"shift-click selects the run", audioAndFolders, true, {{1, plain}, {3, Qt::ShiftModifier}}, false,
         {"Vocals", "a.mp3", "Bass.wav"}},
        {"shift-click upwards too", audioAndFolders, true, {{4, plain}, {2, Qt::ShiftModifier}}, false,
         {"a.mp3", "Bass.wav", "Snare.aif"}},
        {"ctrl-click adds and removes", audioAndFolders, true,
         {{0, plain}, {4, Qt::ControlModifier}, {2, Qt::ControlModifier}, {0, Qt::ControlModifier}}, false,
         {"a.mp3", "Snare.aif"}},
        {"a run from the last ctrl-clicked row", audioAndFolders, true,
         {{0, plain}, {2, Qt::ControlModifier}, {4, Qt::ShiftModifier}}, false, {"a.mp3", "Bass.wav", "Snare.aif"}},
        {"ctrl+a takes files and folders", audioAndFolders, true, {}, true,
         {"drums", "Vocals", "a.mp3", "Bass.wav", "Snare.aif"}},
        {"ctrl+a takes only what can be chosen", audioOnly, true, {{0, plain}}, true,
         {"a.mp3", "Bass.wav", "Snare.aif"}},
        {"a single choice: shift-click selects one", audioAndFolders, false, {{1, plain}, {3, Qt::ShiftModifier}},
         false, {"Bass.wav"}},
        {"a single choice: ctrl+a keeps the one", audioAndFolders, false, {{2, plain}}, true, {"a.mp3"}},
    };
    for (const Case& c : cases) {
        // A fresh model for each case, since selection and anchor carry over from click to click.
        FileAndFolderPickerModel model(c.allowed, c.multiple, folder.path());
        for (const Click& click : c.clicks) {
            model.clickRow(click.row, static_cast<int>(click.held));
        }
        // Select all comes after the clicks, so it also shows what it does to an earlier
        // selection: the clicked drums folder drops out where just audio can be chosen, and a
        // single choice stays as it was.
        if (c.selectAll) {
            model.selectAll();
        }
        EXPECT_EQ(selectedNames(model), c.selected) << c.what;
        EXPECT_EQ(model.selectedCount(), c.selected.size()) << c.what;
    }
}

TEST(FileAndFolderPickerModelTests, ArrowKeysMoveTheRowAndShiftExtendsTheRun)
{
    PickerFolder folder;
    FileAndFolderPickerModel model(audioAndFolders, true, folder.path());
    // The click puts the current row at 1, and the first move takes it and the anchor to 2. Two
    // shifted moves stretch the run to rows 2 to 4. A step without shift then goes on from the
    // moving end, 4, to row 3 and leaves that one selected.
    model.clickRow(1, Qt::NoModifier);
    model.moveCurrent(1, false);
    EXPECT_EQ(selectedNames(model), QStringList{"a.mp3"});
    model.moveCurrent(1, true);
    model.moveCurrent(1, true);
    EXPECT_EQ(selectedNames(model), (QStringList{"a.mp3", "Bass.wav", "Snare.aif"}));
    model.moveCurrent(1, true); // the last row stays the last
    EXPECT_EQ(model.currentRow(), 4);
    model.moveCurrent(-1, false);
    EXPECT_EQ(selectedNames(model), QStringList{"Bass.wav"});
}

TEST(FileAndFolderPickerModelTests, NamesAreInTheFileBrowsersOrderWithNumbersAsNumbers)
{
    // A film's take folders and takes, as a person numbers them without leading zeros.
    QTemporaryDir dir;
    // Compared as text, Take2000 would come before take50; as numbers they run 50, 500, 2000.
    for (const char* folder : {"Take500", "Take2000", "take50"}) {
        QDir(dir.path()).mkdir(QString::fromLatin1(folder));
    }
    // Two names differ just in case, which needs a file system that keeps them apart. They tie on
    // everything else, and the capital letter goes first.
    for (const char* file : {"Take 10.wav", "take 2.wav", "Take 1.wav", "Take 2.wav"}) {
        QFile made(dir.filePath(QString::fromLatin1(file)));
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    }
    FileAndFolderPickerModel model(audioAndFolders, true, fs::path(dir.path().toStdString()));
    EXPECT_EQ(names(model),
              (QStringList{"take50", "Take500", "Take2000", "Take 1.wav", "Take 2.wav", "take 2.wav", "Take 10.wav"}));
}

TEST(FileAndFolderPickerModelTests, OpenHandsBackEveryChosenItemInTheListsOrder)
{
    PickerFolder folder;
    FileAndFolderPickerModel model(audioAndFolders, true, folder.path());
    QSignalSpy chosen(&model, &FileAndFolderPickerModel::chosen);
    EXPECT_FALSE(model.canOpen()) << "nothing selected yet";
    // Clicked in the order 4, 0, 3 on purpose: the result must be rows 0, 3, 4, so it can't simply
    // be the order of the clicks.
    model.clickRow(4, Qt::NoModifier);
    model.clickRow(0, Qt::ControlModifier);
    model.clickRow(3, Qt::ControlModifier);
    ASSERT_TRUE(model.canOpen());
    model.open();
    ASSERT_EQ(chosen.size(), 1);
    const QList<QUrl> expected{QUrl::fromLocalFile(QString::fromStdString(folder.path("drums").string())),
                               QUrl::fromLocalFile(QString::fromStdString(folder.path("Bass.wav").string())),
                               QUrl::fromLocalFile(QString::fromStdString(folder.path("Snare.aif").string()))};
    // The first front() is the first emission and the second its first argument, the whole list of
    // items. All items arrive in one signal.
    EXPECT_EQ(chosen.front().front().value<QList<QUrl>>(), expected);
}

TEST(FileAndFolderPickerModelTests, AFolderThatCannotBeChosenIsGoneIntoByOpenOrADoubleClick)
{
    PickerFolder folder;
    enum class By { open, doubleClick, keys };
    struct Case {
        const char* what;
        QList<ContentType> allowed;
        bool multiple;
        By by;
        const char* file; // in drums, the one file listed there
    };
    const QList<ContentType> templates{*ContentType::forFilenameExtension(QStringLiteral("ptxt"))};
    // drums holds one audio file and one template, so each filter leaves a single row there and
    // row 0 is the expected file.
    const std::vector<Case> cases{
        {"Open on the selected folder", audioOnly, true, By::open, "Kick.wav"},
        {"a double click", audioOnly, true, By::doubleClick, "Kick.wav"},
        {"Down then Open, one audio file", audioOnly, false, By::keys, "Kick.wav"},
        {"Down then Open, one template", templates, false, By::keys, "Band.ptxt"},
        {"Down then Open, several templates", templates, true, By::keys, "Band.ptxt"},
    };
    for (const Case& c : cases) {
        FileAndFolderPickerModel model(c.allowed, c.multiple, folder.path());
        QSignalSpy chosen(&model, &FileAndFolderPickerModel::chosen);
        EXPECT_FALSE(model.allowsFolders()) << c.what;
        EXPECT_EQ(model.currentRow(), -1) << c.what << ": no row is the keyboard's before it moves";
        switch (c.by) {
        case By::doubleClick:
            // Row 0 is drums in the outer folder. Activating it needs no earlier click.
            model.activateRow(0);
            break;
        case By::open:
            model.clickRow(0, Qt::NoModifier);
            // Open is available for a folder that can't be chosen, because there it means going
            // in.
            EXPECT_TRUE(model.canOpen()) << c.what;
            model.open();
            break;
        case By::keys:
            model.moveCurrent(1, false); // the first row: drums
            EXPECT_EQ(selectedNames(model), QStringList{"drums"}) << c.what;
            EXPECT_TRUE(model.canOpen()) << c.what;
            model.open();
            break;
        }
        EXPECT_EQ(model.folder(), QString::fromStdString(folder.path("drums").string())) << c.what;
        EXPECT_EQ(names(model), QStringList{c.file}) << c.what;
        // Entering a folder clears both selection and current row; row numbers from the outer list
        // would point at other items here.
        EXPECT_EQ(model.selectedCount(), 0) << c.what;
        EXPECT_EQ(model.currentRow(), -1) << c.what;
        EXPECT_TRUE(chosen.isEmpty()) << c.what << ": a folder is gone into, never chosen";
        // By keys, the first move goes from no row to row 0 and selects it, and Open then chooses
        // the file. The spy has been watching since before the folder was entered, so the count of
        // 1 covers the whole way.
        if (c.by == By::keys) {
            model.moveCurrent(1, false);
            model.open();
        } else {
            model.activateRow(0); // a file: chosen at once
        }
        ASSERT_EQ(chosen.size(), 1) << c.what;
        EXPECT_EQ(chosen.front().front().value<QList<QUrl>>(),
                  QList<QUrl>{QUrl::fromLocalFile(
                      QString::fromStdString(folder.path(std::string("drums/") + c.file).string()))})
            << c.what;
    }
}

TEST(FileAndFolderPickerModelTests, ThePathBarNamesEachFolderFromTheRootAndGoesThere)
{
    PickerFolder folder;
    FileAndFolderPickerModel model(audioAndFolders, true, folder.path("drums"));
    const QVariantList crumbs = model.crumbs();
    // relative_path() leaves out the root, so the root's crumb is put in by hand and the loop adds
    // one name for every folder below it.
    QStringList expectedNames{"/"};
    for (const fs::path& part : folder.path("drums").relative_path()) {
        expectedNames.append(QString::fromStdString(part.string()));
    }
    QStringList crumbNames;
    for (const QVariant& crumb : crumbs) {
        crumbNames.append(crumb.toMap().value("name").toString());
    }
    EXPECT_EQ(crumbNames, expectedNames);
    EXPECT_EQ(crumbs.back().toMap().value("path").toString(), model.folder());

    // The crumb before the last is the parent of drums, the temporary folder itself.
    model.enterFolder(crumbs[crumbs.size() - 2].toMap().value("path").toString());
    EXPECT_EQ(model.folder(), QString::fromStdString(folder.path().string()));
    model.goUp();
    EXPECT_EQ(model.folder(), QString::fromStdString(folder.path().parent_path().string()));
    // Entering a file is ignored, so the folder reached by going up stays.
    model.enterFolder(QString::fromStdString(folder.path("Bass.wav").string())); // not a folder
    EXPECT_EQ(model.folder(), QString::fromStdString(folder.path().parent_path().string()));
}

TEST(FileAndFolderPickerModelTests, OpensInTheRememberedFolderElseMusicElseHomeNeverTheWorkingFolder)
{
    PickerFolder folder;
    QTemporaryDir home;
    // These settings belong to the whole process, so they are saved here and put back at the end;
    // otherwise later tests would look for their home in a deleted folder.
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(".config").toLocal8Bit()); // no user-dirs file: Music is ~/Music
    const fs::path homePath(home.path().toStdString());
    const QString oldWorking = QDir::currentPath();
    // The working folder is made one that no case expects, so a model that fell back to it would
    // fail the comparison.
    QDir::setCurrent(folder.dir.path());

    struct Case {
        const char* what;
        std::optional<fs::path> requested;
        bool musicExists;
        fs::path opens;
    };
    const std::vector<Case> cases{
        {"the remembered folder", folder.path("Vocals"), true, folder.path("Vocals")},
        {"none remembered: Music", std::nullopt, true, homePath / "Music"},
        {"the remembered one is gone: Music", folder.path("Gone"), true, homePath / "Music"},
        {"no Music folder: home", std::nullopt, false, homePath},
    };
    // The cases share one home, so each sets up Music for itself: making it again when it exists
    // changes nothing, and the last case removes it.
    for (const Case& c : cases) {
        if (c.musicExists) {
            QDir(home.path()).mkdir("Music");
        } else {
            QDir(home.filePath("Music")).removeRecursively();
        }
        // The static function and the constructor are checked with the same request, so the two
        // can't choose different folders.
        EXPECT_EQ(FileAndFolderPickerModel::openingFolder(c.requested), c.opens) << c.what;
        const FileAndFolderPickerModel model(audioAndFolders, true, c.requested);
        EXPECT_EQ(model.folder(), QString::fromStdString(c.opens.string())) << c.what;
    }

    // The working folder is left before its temporary folder is deleted at the end of the test.
    QDir::setCurrent(oldWorking);
    qputenv("HOME", oldHome);
    // A null value means the variable wasn't set, which differs from set but empty, so it is
    // removed instead of being set to an empty text.
    if (oldConfig.isNull()) {
        qunsetenv("XDG_CONFIG_HOME");
    } else {
        qputenv("XDG_CONFIG_HOME", oldConfig);
    }
}

TEST(FileAndFolderPickerModelTests, APanelForOneFolderChoosesTheSelectedFolderElseTheOneShown)
{
    PickerFolder folder;
    const QList<ContentType> folderOnly{ContentType::folder()};
    struct Case {
        const char* what;
        std::string shown;    // below the folder; empty: the folder itself
        int clickedRow;       // -1: nothing selected
        std::string expected; // below the folder
        bool byKeys = false;  // the row reached by Down instead of a click
    };
    const std::vector<Case> cases{
        {"nothing selected: the folder shown", "", -1, ""},
        {"a folder selected: that one", "", 0, "drums"}, // rows: drums, Vocals
        {"a folder reached by Down: that one", "", 0, "drums", true},
        {"a folder without folders: itself", "Vocals", -1, "Vocals"},
    };
    for (const Case& c : cases) {
        FileAndFolderPickerModel model(folderOnly, false, folder.path(c.shown));
        EXPECT_EQ(model.openText(), "Choose") << c.what;
        // Every file in the sample folder has a dot in its name and neither folder has one, so
        // looking for a dot finds any listed file.
        EXPECT_TRUE(names(model).filter(QStringLiteral(".")).isEmpty()) << c.what << ": no file is listed";
        if (c.byKeys) {
            // The current row starts at -1, so reaching row n takes n + 1 moves: one move for row
            // 0.
            for (int row = 0; row <= c.clickedRow; ++row) {
                model.moveCurrent(1, false);
            }
        } else if (c.clickedRow >= 0) {
            model.clickRow(c.clickedRow, Qt::NoModifier);
        }
        // Open is available even with nothing selected, as the folder shown is then the answer.
        // This sets a folder panel apart from one for files.
        ASSERT_TRUE(model.canOpen()) << c.what;
        QSignalSpy chosen(&model, &FileAndFolderPickerModel::chosen);
        model.open();
        ASSERT_EQ(chosen.size(), 1) << c.what;
        EXPECT_EQ(chosen.front().front().value<QList<QUrl>>(),
                  QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(folder.path(c.expected).string()))})
            << c.what;
    }
    FileAndFolderPickerModel inVocals(folderOnly, false, folder.path("Vocals"));
    EXPECT_EQ(inVocals.rowCount(), 0);
    EXPECT_EQ(inVocals.emptyText(), "No folders in this folder.");
    // The word on the button follows the allowed types: Choose for a folder, Open for audio files.
    EXPECT_EQ(FileAndFolderPickerModel(audioOnly, false, folder.path()).openText(), "Open");
}

namespace {

// Folders by path; a folder mapped to none cannot be read.
class MapFolderSource final : public FolderSource {
public:
    // A path has three states: missing means no such folder, mapped to none means a folder that
    // can't be read, and mapped to a list, even an empty one, means a readable folder.
    std::map<fs::path, std::optional<std::vector<Entry>>> folders;
    fs::path fallback = "/home/u/Music";

    // True for an unreadable folder as well, so the model can open there and report the problem
    // instead of going to the fallback.
    bool isFolder(const fs::path& path) const override { return folders.contains(path); }
    std::optional<std::vector<Entry>> entries(const fs::path& folder) const override
    {
        const auto found = folders.find(folder);
        // Missing and unreadable folders both come out as none here; isFolder tells them apart.
        return found == folders.end() ? std::nullopt : found->second;
    }
    QVariantList places() const override { return {}; }
    fs::path fallbackFolder() const override { return fallback; }
    fs::path homeFolder() const override { return "/home/u"; }
};

} // namespace

TEST(FileAndFolderPickerModelTests, AFolderThatCannotBeReadSaysSoAndChoosesNothing)
{
    auto source = std::make_shared<MapFolderSource>();
    // The parent lists Locked as an ordinary folder, so whichever types are allowed it has at
    // least one row after going up.
    source->folders["/home/u/Music"] = std::vector<FolderSource::Entry>{{"Locked", true}, {"Take.wav", false}};
    source->folders["/home/u/Music/Locked"] = std::nullopt;
    struct Case {
        const char* what;
        QList<ContentType> allowed;
        bool multiple;
    };
    const std::vector<Case> cases{
        {"files and folders", audioAndFolders, true},
        {"one file", audioOnly, false},
        {"one folder", {ContentType::folder()}, false},
    };
    for (const Case& c : cases) {
        FileAndFolderPickerModel model(c.allowed, c.multiple, fs::path("/home/u/Music/Locked"), source);
        EXPECT_EQ(model.folder(), "/home/u/Music/Locked") << c.what;
        EXPECT_EQ(model.rowCount(), 0) << c.what;
        // An unreadable folder has no rows, just like an empty one, and this text is what tells
        // them apart.
        EXPECT_EQ(model.emptyText(), "This folder can't be read.") << c.what;
        // This holds for the folder panel too, which otherwise offers the shown folder when
        // nothing is selected.
        EXPECT_FALSE(model.canOpen()) << c.what;
        QSignalSpy chosen(&model, &FileAndFolderPickerModel::chosen);
        model.open();
        EXPECT_EQ(chosen.size(), 0) << c.what;
        // Going up lists the readable folder above.
        model.goUp();
        EXPECT_EQ(model.folder(), "/home/u/Music") << c.what;
        EXPECT_GT(model.rowCount(), 0) << c.what;
    }
}

TEST(FileAndFolderPickerModelTests, EachRequestOpensInItsRememberedFolderElseTheSourcesFallback)
{
    // The program's open requests in their one-item forms, each with the folder its purpose
    // remembers, one that is gone, and none.
    auto source = std::make_shared<MapFolderSource>();
    source->folders["/home/u/Music"] = std::vector<FolderSource::Entry>{};
    // The file is listed before the folder here, while the model must show the folder first, so
    // the order comes from the model and not from the source.
    source->folders["/home/u/Sessions"] = std::vector<FolderSource::Entry>{{"Song.ptx", false}, {"Song", true}};
    source->fallback = "/home/u/Music";
    const QList<ContentType> session{*ContentType::forFilenameExtension(QStringLiteral("ptx"))};
    struct Case {
        const char* what;
        QList<ContentType> allowed;
        std::optional<fs::path> remembered;
        fs::path opens;
    };
    // The gone folder has no entry in the map and the empty path is no folder either, so both end
    // in the fallback, just as a request with nothing remembered does.
    const std::vector<Case> cases{
        {"a session file, remembered", session, fs::path("/home/u/Sessions"), "/home/u/Sessions"},
        {"a session file, remembered folder gone", session, fs::path("/home/u/Gone"), "/home/u/Music"},
        {"a session file, nothing remembered", session, std::nullopt, "/home/u/Music"},
        {"a folder, remembered", {ContentType::folder()}, fs::path("/home/u/Sessions"), "/home/u/Sessions"},
        {"a folder, nothing remembered", {ContentType::folder()}, std::nullopt, "/home/u/Music"},
        {"an empty remembered text", session, fs::path(), "/home/u/Music"},
    };
    for (const Case& c : cases) {
        const FileAndFolderPickerModel model(c.allowed, false, c.remembered, source);
        EXPECT_EQ(model.folder(), QString::fromStdString(c.opens.string())) << c.what;
        EXPECT_FALSE(model.allowsMultipleSelection()) << c.what;
    }
    const FileAndFolderPickerModel sessions(session, false, fs::path("/home/u/Sessions"), source);
    EXPECT_EQ(names(sessions), (QStringList{"Song", "Song.ptx"})) << "a session file is listed and choosable";
    // The folder Song is listed so that it can be gone into, but with just session files allowed
    // it can't be chosen.
    EXPECT_EQ(names(sessions, FileAndFolderPickerModel::IsChoosableRole), (QStringList{"no", "yes"}));
}
