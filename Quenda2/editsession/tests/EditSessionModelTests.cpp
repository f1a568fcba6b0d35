// The edit-session screen's model over a preview document: the batch rename request, the sheet's
// plan carried out as one undo step, the reorder by category, the categories the menu offers, the
// audio files added from the file dialog and the zoom to fit that follows a load, on virtual time;
// the track panel's width, the canvas's keys and its waveform drawing from the defaults.

#include <Quenda2/editsession/EditSessionModel.h>

#include "support/ScriptedFilePicker.h"

#include <Quenda2/editsession/EditorPreferences.h>
#include <Quenda2/ui/FileImportModel.h>
#include <Quenda2/ui/RememberedFileDialogDirectory.h>

#include <vEditorEngine/controls/EditorControlsPreview.h>
#include <vEditorEngine/document/MultiTrackEngine.h>

#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace quenda::editsession {
namespace {

using Names = std::vector<std::string>;

class EditSession : public ::testing::Test {
protected:
    EditSession() { preview.setTrackCount(4); }

    ve::MultiTrackEngine& engine() { return preview.engine(); }
    QString idOf(int i) { return engine().tracks().at(static_cast<std::size_t>(i)).id.toString(QUuid::WithoutBraces); }
    Names names()
    {
        Names out;
        for (const ve::Track& track : engine().tracks()) {
            out.push_back(track.name);
        }
        return out;
    }
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    ve::EditorControlsPreview preview;
    EditSessionModel model{preview.engine()};
};

TEST_F(EditSession, ARenameRequestTakesTheChosenTracksInDocumentOrderBesideTheOthersNames)
{
    // GIVEN four tracks; WHEN the fourth and the second are asked for, in that order
    model.requestBatchRename(QStringList{idOf(3), idOf(1)});

    // THEN the sheet shows them in track order, the other two as names in use
    ASSERT_NE(model.renameSheet(), nullptr);
    const ve::TrackBatchRenameRequest& request = model.renameSheet()->request();
    ASSERT_EQ(request.lanes.size(), 2U);
    EXPECT_EQ(request.lanes[0].name, "Track 2");
    EXPECT_EQ(request.lanes[1].name, "Track 4");
    EXPECT_EQ(request.otherNames, (Names{"Track 1", "Track 3"}));
    EXPECT_FALSE(request.id.isNull());
}

TEST_F(EditSession, ARenameRequestForNoTrackOfTheDocumentShowsNoSheet)
{
    model.requestBatchRename(QStringList{QUuid::createUuid().toString(), QString()});
    EXPECT_EQ(model.renameSheet(), nullptr);
}

TEST_F(EditSession, RenameRunsThePlanAsOneUndoStepAndClosesTheSheet)
{
    engine().clearUndoHistory();
    model.requestBatchRename(QStringList{idOf(0), idOf(2)});
    ASSERT_NE(model.renameSheet(), nullptr);
    TrackBatchRenameSheetModel& sheet = *model.renameSheet();
    sheet.setMode(TrackBatchRenameSheetModel::Format);
    sheet.setBaseName("Gtr ");
    sheet.setStartNumberText("1");

    EXPECT_TRUE(sheet.commit());
    settle();

    EXPECT_EQ(names(), (Names{"Gtr 1", "Track 2", "Gtr 2", "Track 4"}));
    EXPECT_EQ(model.renameSheet(), nullptr);
    // The Edit menu's state follows: Undo Batch Rename, which restores both names.
    EXPECT_TRUE(model.canUndo());
    EXPECT_EQ(model.undoActionName(), QVariant(QStringLiteral("Batch Rename")));
    model.undo();
    settle();
    EXPECT_EQ(names(), (Names{"Track 1", "Track 2", "Track 3", "Track 4"}));
    EXPECT_TRUE(model.canRedo());
    EXPECT_EQ(model.redoActionName(), QVariant(QStringLiteral("Batch Rename")));
}

TEST_F(EditSession, AMarkerRenameOpensOnItsNameAndReturnRenamesItAsOneUndoStep)
{
    const QUuid verse = QUuid::createUuid();
    engine().setMarkers({{verse, 2, "Verse"}, {QUuid::createUuid(), 5, "Out"}});
    engine().clearUndoHistory();
    const QString id = verse.toString(QUuid::WithoutBraces);
    const auto nameOfVerse = [&] { return engine().markers().front().name; };

    model.noteMarkerRename(id);
    EXPECT_EQ(model.renamingMarkerId(), id);
    EXPECT_EQ(model.markerRenameText(), "Verse");
    // A pasted line break or tab is not applied: the field stays.
    for (const char* refused : {"Chorus\n", "Ch\torus"}) {
        EXPECT_FALSE(model.commitMarkerRename(QString::fromUtf8(refused))) << refused;
        EXPECT_EQ(model.renamingMarkerId(), id);
    }
    EXPECT_TRUE(model.commitMarkerRename("Chorus"));
    settle();
    EXPECT_EQ(nameOfVerse(), "Chorus");
    EXPECT_EQ(model.renamingMarkerId(), "");
    EXPECT_EQ(engine().markers().at(1).name, "Out");
    EXPECT_DOUBLE_EQ(engine().markers().front().time, 2);
    model.undo();
    settle();
    EXPECT_EQ(nameOfVerse(), "Verse");

    // Spaces clear the name; Escape changes nothing; an unknown marker opens on an empty name.
    model.noteMarkerRename(id);
    EXPECT_TRUE(model.commitMarkerRename("   "));
    EXPECT_EQ(nameOfVerse(), "");
    model.noteMarkerRename(id);
    model.cancelMarkerRename();
    EXPECT_EQ(model.renamingMarkerId(), "");
    EXPECT_EQ(nameOfVerse(), "");
    model.noteMarkerRename(QUuid::createUuid().toString(QUuid::WithoutBraces));
    EXPECT_EQ(model.markerRenameText(), "");
    EXPECT_TRUE(model.commitMarkerRename("Bridge"));
    EXPECT_EQ(nameOfVerse(), "");
}

TEST_F(EditSession, LeavingFromTheStatusPanelStopsPlaybackEmptiesTheDocumentAndGoesHome)
{
    int leaves = 0;
    model.setOnLeave([&] {
        // The document is empty by the time the window changes screens.
        EXPECT_TRUE(engine().tracks().empty());
        ++leaves;
    });
    engine().renameTrack(engine().tracks().front().id, "Kick");
    engine().setIsPlaying(true);
    settle();
    ASSERT_TRUE(engine().canUndo());

    model.leave();
    settle();

    EXPECT_EQ(leaves, 1);
    EXPECT_FALSE(engine().isPlaying());
    EXPECT_TRUE(engine().tracks().empty());
    EXPECT_FALSE(engine().canUndo());
}

TEST_F(EditSession, CancelClosesTheSheetWithoutAChange)
{
    model.requestBatchRename(QStringList{idOf(0), idOf(1)});
    ASSERT_NE(model.renameSheet(), nullptr);
    model.renameSheet()->cancel();
    settle();
    EXPECT_EQ(model.renameSheet(), nullptr);
    EXPECT_EQ(names(), (Names{"Track 1", "Track 2", "Track 3", "Track 4"}));
}

TEST_F(EditSession, TheMenusReorderPutsEveryTrackInCategoryOrder)
{
    // GIVEN an order that reverses the document
    model.setCategoryOrder([](const std::vector<ve::Track>& tracks) {
        std::vector<QUuid> ids;
        for (const ve::Track& track : tracks) {
            ids.insert(ids.begin(), track.id);
        }
        return ids;
    });
    EXPECT_EQ(EditSessionModel::trackMenuActions(), QStringList{"Reorder by Velto Rename"});

    engine().clearUndoHistory();

    // WHEN the menu's action runs, from whichever track
    model.runTrackMenuAction(0);
    settle();

    // THEN the order is the category order, one undo step away from the old one
    EXPECT_EQ(names(), (Names{"Track 4", "Track 3", "Track 2", "Track 1"}));
    ASSERT_TRUE(engine().canUndo());
    engine().undo();
    settle();
    EXPECT_EQ(names(), (Names{"Track 1", "Track 2", "Track 3", "Track 4"}));
}

TEST_F(EditSession, TheMenuOffersTheSettingsCategoriesAsTheyAreWhenReadAgain)
{
    std::vector<ve::TrackCategory> stored{{"Drums", 0xFF0000}};
    model.setCategoriesSource([&] { return stored; });
    ASSERT_EQ(model.trackCategories().size(), 1);
    EXPECT_EQ(model.trackCategories().at(0).toMap().value("name").toString(), "Drums");
    EXPECT_EQ(model.trackCategories().at(0).toMap().value("color").toLongLong(), 0xFF0000);

    stored.push_back({"Bass", 0x00FF00});
    model.refreshCategories();
    EXPECT_EQ(model.categories(), stored);
}

} // namespace
} // namespace quenda::editsession

namespace quenda::editsession {
namespace {

using namespace std::chrono_literals;

// One import's stages, released by the test: each await is a sleep on virtual time.
struct StagedImport {
    explicit StagedImport(sk::VirtualTime& clock) : time(clock) {}
    sk::VirtualTime& time;
    std::vector<std::vector<std::string>> calls;
    int stagesRun = 0;
    QCoro::Task<void> run(ve::MultiTrackEngine& engine, std::vector<sk::FileURL> files, std::stop_token stop)
    {
        std::vector<std::string> names;
        for (const sk::FileURL& file : files) {
            names.push_back(file.path().filename().string());
        }
        calls.push_back(names);
        for (int stage = 0; stage < 3; ++stage) {
            co_await time.sleep(1s, stop);
            if (stop.stop_requested()) {
                co_return;
            }
            ++stagesRun;
        }
        ve::TrackList tracks = engine.tracks();
        for (const std::string& name : names) {
            tracks.emplace_back(QUuid::createUuid(), name, std::vector<ve::TrackClip>{},
                                static_cast<std::int64_t>(tracks.size()), ve::TrackCategory{});
        }
        engine.setTracks(tracks);
    }
};

class EditSessionFiles : public EditSession {
protected:
    EditSessionFiles()
    {
        model.setSleeper(time);
        model.setPicker(&picker);
        model.setDefaults(defaults.get());
        model.setFilesImport([this](std::vector<sk::FileURL> files, std::stop_token stop) {
            return staged.run(engine(), std::move(files), stop);
        });
    }
    ~EditSessionFiles() override { drain(); }
    // Every sleep to its end, and what each wakes.
    void drain()
    {
        while (time.advanceToNextDeadline()) {
        }
        time.runUntilIdle();
    }
    QUrl file(const QString& name) const { return QUrl::fromLocalFile(folder.filePath(name)); }

    sk::VirtualTime time;
    ui::test::ScriptedFilePicker picker;
    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
    QTemporaryDir folder;
    StagedImport staged{time};
};

TEST_F(EditSessionFiles, AddAudioFilesAsksForSeveralAudioFilesWhereTheLastPickWas)
{
    model.addAudioFiles(nullptr);
    ASSERT_EQ(picker.requests.size(), 1U);
    EXPECT_TRUE(model.isImporting());
    EXPECT_TRUE(picker.requests[0].allowsMultipleSelection);
    EXPECT_EQ(picker.requests[0].allowedContentTypes, (QList<uikit::ContentType>{uikit::ContentType::audio()}));
    EXPECT_EQ(picker.requests[0].startingFolder, std::nullopt);
    model.addAudioFiles(nullptr); // the dialog already shows
    EXPECT_EQ(picker.requests.size(), 1U);

    picker.answer(QList<QUrl>{file("Kick.wav"), file("Snare.wav")});
    EXPECT_FALSE(model.isImporting());
    drain();
    EXPECT_EQ(staged.calls, (std::vector<std::vector<std::string>>{{"Kick.wav", "Snare.wav"}}));
    EXPECT_EQ(names().back(), "Snare.wav");

    model.addAudioFiles(nullptr);
    ASSERT_EQ(picker.requests.size(), 2U);
    EXPECT_EQ(picker.requests[1].startingFolder, std::filesystem::path(folder.path().toStdString()));
}

TEST_F(EditSessionFiles, ACancelledOrEmptyPickImportsNothingAndRemembersNoFolder)
{
    for (const std::optional<QList<QUrl>>& answer : {std::optional<QList<QUrl>>{}, std::optional(QList<QUrl>{})}) {
        model.addAudioFiles(nullptr);
        picker.answer(answer);
        EXPECT_FALSE(model.isImporting());
    }
    drain();
    EXPECT_TRUE(staged.calls.empty());
    EXPECT_EQ(ui::RememberedFileDialogDirectory::rememberedURL(ui::FilePickerLocation::audioFiles, *defaults),
              std::nullopt);
}

TEST_F(EditSessionFiles, AnImportStopsWhenTheDocumentIsResetMeanwhileAndOutlivesNothingElse)
{
    model.handlePickedFiles(QList<QUrl>{file("Kick.wav")});
    time.advance(1s);
    EXPECT_EQ(staged.stagesRun, 1);
    engine().reset(); // Leave: the next pass's document is not this one's
    drain();
    EXPECT_EQ(staged.stagesRun, 1);
    EXPECT_TRUE(engine().tracks().empty());
    EXPECT_FALSE(model.hasRunningImport());

    // An import begun after the reset lands.
    model.handlePickedFiles(QList<QUrl>{file("Bass.wav")});
    drain();
    EXPECT_EQ(names(), (Names{"Bass.wav"}));
}

TEST_F(EditSessionFiles, BatchesWithinTheWindowOfTheLastRefitTheViewAndLaterOnesOrRemovalsDoNot)
{
    engine().reset();
    const qint64 start = model.zoomToFitTick();
    // Three batches 0.5 s apart: each fits.
    for (std::size_t batch = 0; batch < 3; ++batch) {
        model.followLoad(batch * 2, batch * 2 + 2);
        time.advance(500ms);
    }
    EXPECT_EQ(model.zoomToFitTick(), start + 3);
    // 2 s after the last batch the window has closed.
    time.advance(1500ms);
    EXPECT_FALSE(model.isFollowingLoad());
    model.followLoad(6, 7);
    model.followLoad(7, 5);
    EXPECT_EQ(model.zoomToFitTick(), start + 3);
    // An empty document's first tracks always fit.
    model.followLoad(0, 1);
    EXPECT_EQ(model.zoomToFitTick(), start + 4);
}

TEST_F(EditSessionFiles, TheEnginesTracksDriveTheLoadFollowAndAPageOnTracksFitsOnce)
{
    const qint64 start = model.zoomToFitTick();
    model.fitOnAppear(); // four tracks
    EXPECT_EQ(model.zoomToFitTick(), start + 1);
    engine().reset();
    model.fitOnAppear(); // empty: nothing to fit
    EXPECT_EQ(model.zoomToFitTick(), start + 1);
    model.handlePickedFiles(QList<QUrl>{file("Kick.wav")});
    drain();
    EXPECT_EQ(model.zoomToFitTick(), start + 2);
}

} // namespace
} // namespace quenda::editsession

namespace quenda::editsession {
namespace {

TEST_F(EditSession, TheTrackPanelWidthIsReadFromTheDefaultsAndKeptThere)
{
    const auto defaults = sk::UserDefaults::inMemory();
    EXPECT_EQ(model.trackPanelWidth(), 200) << "no defaults";
    model.setDefaults(defaults.get());
    EXPECT_EQ(model.trackPanelWidth(), 200) << "nothing stored";

    const struct {
        double stored;
        double read;
    } cases[] = {{300, 300}, {40, 40}, {std::nan(""), 200}, {HUGE_VAL, 200}};
    for (const auto& c : cases) {
        defaults->setReal(EditSessionModel::trackPanelWidthKey, c.stored);
        EXPECT_EQ(model.trackPanelWidth(), c.read) << c.stored;
    }

    model.setTrackPanelWidth(260);
    EXPECT_EQ(defaults->real(EditSessionModel::trackPanelWidthKey), 260);
    model.setTrackPanelWidth(std::nan(""));
    EXPECT_EQ(defaults->real(EditSessionModel::trackPanelWidthKey), 260) << "not a width";
}

TEST_F(EditSession, TheCanvasKeysAreTheDefaultsWithTheStoredShortcutsAndFollowTheirChanges)
{
    const auto defaults = sk::UserDefaults::inMemory();
    const std::string key(EditorPreferences::editorKeyBindingsKey);
    const ve::KeyShortcut commandM(U'm', ve::eventModifiers::command);
    const ve::TimelineKeyBindings loopOnCommandM =
        ve::TimelineKeyBindings::defaultBindings().merging({{ve::TimelineShortcut::toggleLoop, commandM}});
    EXPECT_EQ(model.keyBindings(), ve::TimelineKeyBindings::defaultBindings()) << "no defaults";

    // GIVEN a stored shortcut before the screen reads its defaults
    defaults->setString(key, R"({"toggleLoop":{"character":"m","modifiers":16}})");
    QSignalSpy changes(&model, &EditSessionModel::keyBindingsChanged);
    model.setDefaults(defaults.get());
    EXPECT_EQ(model.keyBindings(), loopOnCommandM) << "read at start";
    EXPECT_EQ(changes.count(), 1);

    // WHEN the settings window changes the stored text while the screen is open
    const struct {
        const char* what;
        std::function<void()> change;
        ve::TimelineKeyBindings expected;
        int changes; // total so far
    } cases[] = {
        {"another key", [&] { defaults->setString("Quenda2.settings.waveformDetail", "simplified"); }, loopOnCommandM,
         1},
        {"the same bindings written again", [&] {
             defaults->setString(key, R"({"toggleLoop":{"modifiers":16,"character":"M"}})");
         }, loopOnCommandM, 1},
        {"a new shortcut", [&] { defaults->setString(key, R"({"stop":{"character":"k","modifiers":0}})"); },
         ve::TimelineKeyBindings::defaultBindings().merging({{ve::TimelineShortcut::stop, ve::KeyShortcut(U'k', 0)}}),
         2},
        {"unreadable text", [&] { defaults->setString(key, "{"); }, ve::TimelineKeyBindings::defaultBindings(), 3},
        {"a shortcut again", [&] { defaults->setString(key, R"({"toggleLoop":{"character":"m","modifiers":16}})"); },
         loopOnCommandM, 4},
        {"reset all", [&] { defaults->remove(key); }, ve::TimelineKeyBindings::defaultBindings(), 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        // THEN the keys follow, announced once per real change
        EXPECT_EQ(model.keyBindings(), c.expected);
        EXPECT_EQ(changes.count(), c.changes);
    }

    // A screen that no longer reads these defaults does not follow them.
    model.setDefaults(nullptr);
    defaults->setString(key, R"({"toggleLoop":{"character":"m","modifiers":16}})");
    EXPECT_EQ(model.keyBindings(), ve::TimelineKeyBindings::defaultBindings());
}

TEST_F(EditSession, TheWaveformDrawingIsTheStoredDetailReadAtStart)
{
    const std::string key(EditorPreferences::waveformDetailKey);
    const struct {
        const char* what;
        std::function<void(sk::UserDefaults&)> store;
        bool minMax;
    } cases[] = {
        {"nothing stored", [](sk::UserDefaults&) {}, false},
        {"detailed", [&](sk::UserDefaults& d) { d.setString(key, "detailed"); }, false},
        {"simplified", [&](sk::UserDefaults& d) { d.setString(key, "simplified"); }, true},
        {"simplified in another letter case", [&](sk::UserDefaults& d) { d.setString(key, "Simplified"); }, false},
        {"simplified with a space", [&](sk::UserDefaults& d) { d.setString(key, "simplified "); }, false},
        {"an unknown text", [&](sk::UserDefaults& d) { d.setString(key, "envelope"); }, false},
        {"the empty text", [&](sk::UserDefaults& d) { d.setString(key, ""); }, false},
        {"no text but a flag", [&](sk::UserDefaults& d) { d.setBool(key, true); }, false},
        {"no text but data", [&](sk::UserDefaults& d) { d.setData(key, sk::Data{'s', 'i'}); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // GIVEN the stored detail before the screen opens
        const auto defaults = sk::UserDefaults::inMemory();
        c.store(*defaults);
        EditSessionModel screen(engine());
        // WHEN the screen reads its defaults THEN the canvas draws in the stored mode
        screen.setDefaults(defaults.get());
        EXPECT_EQ(screen.minMaxWaveforms(), c.minMax);
    }
    EXPECT_FALSE(model.minMaxWaveforms()) << "no defaults: the full detail";
}

TEST_F(EditSession, TheWaveformDrawingFollowsTheStoredDetailWhileTheScreenIsOpen)
{
    const auto defaults = sk::UserDefaults::inMemory();
    const std::string key(EditorPreferences::waveformDetailKey);
    defaults->setString(key, "simplified");
    QSignalSpy changes(&model, &EditSessionModel::minMaxWaveformsChanged);
    model.setDefaults(defaults.get());
    EXPECT_TRUE(model.minMaxWaveforms()) << "read at start";
    EXPECT_EQ(changes.count(), 1);

    // WHEN the settings window changes the stored detail while the screen is open
    const struct {
        const char* what;
        std::function<void()> change;
        bool minMax;
        int changes; // total so far
    } cases[] = {
        {"another key", [&] { defaults->setString(std::string(EditorPreferences::defaultGridModeKey), "seconds"); },
         true, 1},
        {"simplified written again", [&] { defaults->setString(key, "simplified"); }, true, 1},
        {"detailed", [&] { defaults->setString(key, "detailed"); }, false, 2},
        {"simplified again", [&] { defaults->setString(key, "simplified"); }, true, 3},
        {"unreadable text", [&] { defaults->setString(key, "SIMPLIFIED"); }, false, 4},
        {"simplified once more", [&] { defaults->setString(key, "simplified"); }, true, 5},
        {"no text but a number", [&] { defaults->setInteger(key, 1); }, false, 6},
        {"simplified, then every setting reset", [&] {
             defaults->setString(key, "simplified");
             defaults->remove(key);
         }, false, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        // THEN the drawing follows, announced once per real change
        EXPECT_EQ(model.minMaxWaveforms(), c.minMax);
        EXPECT_EQ(changes.count(), c.changes);
    }

    // A screen that no longer reads these defaults draws the full detail and does not follow them.
    model.setDefaults(nullptr);
    EXPECT_FALSE(model.minMaxWaveforms());
    defaults->setString(key, "simplified");
    EXPECT_FALSE(model.minMaxWaveforms());
    EXPECT_EQ(changes.count(), 8);
}

} // namespace
} // namespace quenda::editsession
