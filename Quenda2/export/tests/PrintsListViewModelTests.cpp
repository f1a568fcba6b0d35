// The prints list's view model over a real export model without services: sections, selection,
// columns, the rows' actions, the delete confirmations, renaming, the reveal of a created print
// on virtual time, the banners, the import report and the reload.
#include <Quenda2/export/PrintsListViewModel.h>

#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <algorithm>

using namespace quenda;
using namespace quenda::exportscreens;
using namespace std::chrono_literals;

namespace {

Print plvPrint(std::string name, bool favorite = false)
{
    Print print;
    print.name = std::move(name);
    print.favorite = favorite;
    ptk::Track track;
    track.name = print.name + " track";
    print.tracks = {track};
    return print;
}

QString plvID(const Print& print)
{
    return print.id.toString(QUuid::WithoutBraces);
}

// The listed print with that id (the list may reorder after an edit).
const Print& plvListed(const ProToolsExportSessionViewModel& model, const Print& wanted)
{
    const auto& prints = model.prints();
    auto found = std::find_if(prints.begin(), prints.end(), [&](const Print& p) { return p.id == wanted.id; });
    EXPECT_NE(found, prints.end());
    static const Print none;
    return found == prints.end() ? none : *found;
}

const PrintsListRow& plvRow(const PrintsListViewModel& list, const Print& wanted)
{
    const PrintsListRow* row = list.customRows()->row(wanted.id);
    row = row ? row : list.favoriteRows()->row(wanted.id);
    EXPECT_NE(row, nullptr);
    static const PrintsListRow none;
    return row ? *row : none;
}

// A model whose custom prints are the session's own (so that edits rebuild them) and whose
// favourites are only listed.
struct PrintsListWorld {
    PrintsListWorld(std::vector<Print> favorites, std::vector<Print> customs)
    {
        std::vector<Print> all = favorites;
        all.insert(all.end(), customs.begin(), customs.end());
        model.setSessionPrints(customs);
        model.setPrints(all);
        list.setSleeper(&time);
        list.setModel(&model);
    }
    ~PrintsListWorld()
    {
        list.setModel(nullptr);
        time.runUntilIdle();
    }
    std::set<QUuid> selection() const { return model.selectedPrintIDs(); }

    sk::VirtualTime time;
    ProToolsExportSessionViewModel model;
    PrintsListViewModel list;
};

} // namespace

TEST(PrintsListViewModelTests, SectionsHeadersAndCreateRowPadding)
{
    {
        PrintsListWorld world({plvPrint("F1", true), plvPrint("F2", true)},
                              {plvPrint("C1"), plvPrint("C2"), plvPrint("C3")});
        EXPECT_TRUE(world.list.hasPrints());
        EXPECT_EQ(world.list.favoriteRows()->count(), 2);
        EXPECT_EQ(world.list.customRows()->count(), 3);
        EXPECT_EQ(world.list.favoritesHeaderTitle(), QStringLiteral("Favorite Prints (2)"));
        EXPECT_EQ(world.list.customHeaderTitle(), QStringLiteral("Custom Prints (3)"));
        EXPECT_EQ(world.list.customHeaderAccessibleLabel(), QStringLiteral("Custom Prints, 3 prints"));
        EXPECT_EQ(world.list.createRowTopPadding(), 0);
        // The stripes restart in each section.
        EXPECT_FALSE(world.list.customRows()->rows()[0].isOddPosition);
        EXPECT_TRUE(world.list.customRows()->rows()[1].isOddPosition);
        EXPECT_TRUE(world.list.favoriteRows()->rows()[1].isOddPosition);
    }
    {
        PrintsListWorld world({plvPrint("F1", true)}, {});
        EXPECT_EQ(world.list.customHeaderTitle(), QStringLiteral("Custom Prints (0)"));
        EXPECT_EQ(world.list.createRowTopPadding(), 7);
    }
    {
        PrintsListWorld world({}, {plvPrint("C1")});
        EXPECT_FALSE(world.list.hasFavorites());
        EXPECT_EQ(world.list.customHeaderTitle(), QStringLiteral("Custom Prints (1)"));
    }
    {
        PrintsListWorld world({}, {});
        EXPECT_FALSE(world.list.hasPrints());
        EXPECT_EQ(world.list.emptyTitle(), QStringLiteral("No prints yet"));
    }
}

TEST(PrintsListViewModelTests, ShiftClickSelectsAcrossSectionsInDisplayOrder)
{
    const Print f1 = plvPrint("F1", true), f2 = plvPrint("F2", true);
    const Print c1 = plvPrint("C1"), c2 = plvPrint("C2"), c3 = plvPrint("C3");
    PrintsListWorld world({f1, f2}, {c1, c2, c3});
    world.list.select(plvID(f2), false);
    world.list.select(plvID(c2), true);
    EXPECT_EQ(world.selection(), (std::set<QUuid>{f2.id, c1.id, c2.id}));
    EXPECT_EQ(world.list.selectedCount(), 3);
    EXPECT_TRUE(world.list.customRows()->rows()[0].isSelected);
    // ⇧-clicking a selected print deselects the range from the anchor to it (the model keeps
    // the anchor of a plain click, f2, for later range clicks).
    world.list.select(plvID(c1), true);
    EXPECT_EQ(world.selection(), (std::set<QUuid>{c2.id}));
    // ⇧-clicking an unselected one selects up to it, here back across the section boundary.
    world.list.select(plvID(c3), true);
    EXPECT_EQ(world.selection(), (std::set<QUuid>{f2.id, c1.id, c2.id, c3.id}));
    // A plain click toggles one.
    world.list.select(plvID(f1), false);
    EXPECT_EQ(world.selection(), (std::set<QUuid>{f1.id, f2.id, c1.id, c2.id, c3.id}));
    EXPECT_TRUE(world.list.singleSelectedPrintID().isEmpty());
}

TEST(PrintsListViewModelTests, SectionsFoldThroughTheModel)
{
    PrintsListWorld world({plvPrint("F1", true)}, {plvPrint("C1")});
    QSignalSpy expansion(&world.list, &PrintsListViewModel::expansionChanged);
    world.list.toggleFavoritesExpanded();
    EXPECT_FALSE(world.model.isFavoritesExpanded());
    EXPECT_FALSE(world.list.isFavoritesExpanded());
    world.list.toggleCustomExpanded();
    EXPECT_FALSE(world.model.isCustomExpanded());
    EXPECT_EQ(expansion.count(), 2);
}

TEST(PrintsListViewModelTests, ColumnsFollowTheMeasuredWidth)
{
    PrintsListWorld world({}, {plvPrint("C1")});
    QSignalSpy columns(&world.list, &PrintsListViewModel::columnsChanged);
    EXPECT_EQ(world.list.columns(), PrintsTableColumns::allShown());
    world.list.measureWidth(0);
    EXPECT_EQ(columns.count(), 0);
    EXPECT_FALSE(world.list.lastMeasuredWidth().has_value());

    // The first width sets the columns at once: 700 - 76 = 624 keeps only the source menu.
    world.list.measureWidth(700);
    EXPECT_EQ(world.list.columns(), (PrintsTableColumns{true, false, false, false, false}));
    EXPECT_FALSE(world.list.animatesColumns());
    // Later changes animate, unless motion is reduced.
    world.list.measureWidth(1200);
    EXPECT_TRUE(world.list.animatesColumns());
    EXPECT_EQ(world.list.columns(), PrintsTableColumns::allShown());
    world.list.setReduceMotion(true);
    world.list.measureWidth(400);
    EXPECT_FALSE(world.list.animatesColumns());
    EXPECT_EQ(world.list.columns(), PrintsTableColumns{});
    world.list.measureWidth(-5);
    EXPECT_EQ(world.list.lastMeasuredWidth(), 400);

    // A first print with a range forces the range column at the width last measured.
    Print ranged = plvPrint("R");
    ranged.startTime = "0:01.000";
    std::vector<Print> prints = world.model.prints();
    prints.push_back(ranged);
    world.model.setPrints(prints);
    EXPECT_TRUE(world.list.showsRangeAlways());
}

TEST(PrintsListViewModelTests, RowActionsReachTheModel)
{
    const Print c1 = plvPrint("Vox"), c2 = plvPrint("Bass");
    PrintsListWorld world({}, {c1, c2});
    world.list.toggleMode(plvID(c1));
    EXPECT_EQ(plvListed(world.model, c1).mode, Mode::mute);
    EXPECT_EQ(plvRow(world.list, c1).modeLetter, QStringLiteral("M"));
    world.list.toggleIndividualTracks(plvID(c2));
    EXPECT_TRUE(plvListed(world.model, c2).format.individualTracks);

    world.model.setRoutes({RouteOutput{"Out 1-2", RouteOutputType::output, std::nullopt},
                           RouteOutput{"Stem", RouteOutputType::bus, std::nullopt}});
    const QStringList labels = plvRow(world.list, c2).mixSourceOptionLabels;
    ASSERT_FALSE(labels.isEmpty());
    ASSERT_EQ(labels.last(), QStringLiteral("Stem"));
    world.list.chooseMixSource(plvID(c2), static_cast<int>(labels.size()) - 1);
    ASSERT_TRUE(plvListed(world.model, c2).routeOutput.has_value());
    EXPECT_EQ(plvListed(world.model, c2).routeOutput->name, "Stem");
    world.list.chooseMixSource(plvID(c2), 99); // out of range: nothing
    EXPECT_EQ(plvListed(world.model, c2).routeOutput->name, "Stem");

    QSignalSpy editor(&world.list, &PrintsListViewModel::editorRequested);
    world.list.edit(plvID(c1));
    EXPECT_TRUE(world.model.isEditorPresented());
    EXPECT_TRUE(world.model.editorMode().isEdit());
    world.model.setIsEditorPresented(false);
    world.list.createPrint();
    EXPECT_TRUE(world.model.isEditorPresented());
    EXPECT_FALSE(world.model.editorMode().isEdit());
    EXPECT_EQ(editor.count(), 2);
}

TEST(PrintsListViewModelTests, RenameCommitsCancelsAndIgnoresOtherRows)
{
    const Print c1 = plvPrint("Vox"), c2 = plvPrint("Bass");
    PrintsListWorld world({}, {c1, c2});
    world.list.beginRename(plvID(c1));
    EXPECT_EQ(world.list.renamingPrintID(), plvID(c1));
    world.list.commitRename(plvID(c2), "Other"); // not the row being renamed
    EXPECT_EQ(plvListed(world.model, c2).name, "Bass");
    world.list.commitRename(plvID(c1), "  Lead Vox  ");
    EXPECT_TRUE(world.list.renamingPrintID().isEmpty());
    EXPECT_EQ(plvListed(world.model, c1).name, "Lead Vox");
    // A second commit (the focus lost after Return) changes nothing more.
    world.list.commitRename(plvID(c1), "Again");
    EXPECT_EQ(plvListed(world.model, c1).name, "Lead Vox");

    world.list.beginRename(plvID(c2));
    world.list.cancelRename();
    world.list.commitRename(plvID(c2), "Typed");
    EXPECT_EQ(plvListed(world.model, c2).name, "Bass");
}

TEST(PrintsListViewModelTests, ARenameKeepsTheFirstTwoHundredCharactersWithoutSplittingOne)
{
    // GIVEN a row being renamed, and a pasted name of 151 plain letters and 100 letters that take
    // two UTF-16 units each (the 200th unit is the first half of one)
    const Print vox = plvPrint("Vox");
    PrintsListWorld world({}, {vox});
    QString pasted(151, QLatin1Char('a'));
    for (int i = 0; i < 100; ++i) {
        pasted += QString::fromUtf8("\U0001D11E"); // 𝄞
    }
    EXPECT_EQ(world.list.property("maxNameLength").toInt(), 200);

    // WHEN it is committed
    world.list.beginRename(plvID(vox));
    world.list.commitRename(plvID(vox), pasted);

    // THEN the name is cut to the field's limit, on a whole character
    const QString stored = QString::fromStdString(plvListed(world.model, vox).name);
    EXPECT_EQ(stored.size(), 199);
    EXPECT_TRUE(stored.startsWith(QString(151, QLatin1Char('a'))));
    EXPECT_FALSE(stored.back().isHighSurrogate());
}

TEST(PrintsListViewModelTests, KeyboardDeleteAsksThenDeletesTheSelection)
{
    const Print c1 = plvPrint("A"), c2 = plvPrint("B"), c3 = plvPrint("C"), c4 = plvPrint("D");
    PrintsListWorld world({}, {c1, c2, c3, c4});
    EXPECT_FALSE(world.list.canDeleteWithKeyboard());
    world.list.requestKeyboardDelete();
    EXPECT_FALSE(world.list.isConfirmingKeyboardDelete());

    world.list.select(plvID(c1), false);
    EXPECT_EQ(world.list.keyboardDeleteTitle(), QStringLiteral("Delete 1 print?"));
    EXPECT_EQ(world.list.keyboardDeleteButtonTitle(), QStringLiteral("Delete Print"));
    world.list.select(plvID(c3), true);
    EXPECT_EQ(world.list.keyboardDeleteTitle(), QStringLiteral("Delete 3 prints?"));
    EXPECT_EQ(world.list.keyboardDeleteButtonTitle(), QStringLiteral("Delete 3 Prints"));
    EXPECT_EQ(world.list.deleteMessage(), QStringLiteral("No audio files are deleted — only the prints themselves."));

    // Not while the print editor is open.
    world.model.setIsEditorPresented(true);
    EXPECT_FALSE(world.list.canDeleteWithKeyboard());
    world.model.setIsEditorPresented(false);

    world.list.requestKeyboardDelete();
    EXPECT_TRUE(world.list.isConfirmingKeyboardDelete());
    world.list.confirmKeyboardDelete();
    EXPECT_FALSE(world.list.isConfirmingKeyboardDelete());
    ASSERT_EQ(world.model.prints().size(), 1u);
    EXPECT_EQ(world.model.prints()[0].id, c4.id);
    EXPECT_TRUE(world.selection().empty());

    // A confirmation that finds the selection empty deletes nothing; dismissing only closes.
    world.list.select(plvID(c4), false);
    world.list.requestKeyboardDelete();
    world.model.setSelectedPrintIDs({});
    world.list.confirmKeyboardDelete();
    EXPECT_EQ(world.model.prints().size(), 1u);
    world.list.dismissKeyboardDelete();
    EXPECT_FALSE(world.list.isConfirmingKeyboardDelete());
}

TEST(PrintsListViewModelTests, RowDeleteTakesTheSelectionOnlyFromASelectedRow)
{
    const Print c1 = plvPrint("A"), c2 = plvPrint("B"), c3 = plvPrint("C"), c4 = plvPrint("D");
    PrintsListWorld world({}, {c1, c2, c3, c4});
    world.list.select(plvID(c1), false);
    world.list.select(plvID(c3), true);

    // From a row outside the selection: only that print.
    world.list.requestRowDelete(plvID(c4));
    EXPECT_EQ(world.list.rowDeleteTitle(), QStringLiteral("Delete “D”?"));
    EXPECT_EQ(world.list.rowDeleteButtonTitle(), QStringLiteral("Delete Print"));
    world.list.confirmRequestedRowDelete();
    EXPECT_EQ(world.model.prints().size(), 3u);
    EXPECT_TRUE(world.list.confirmingDeletePrintID().isEmpty());

    // From a selected row among three: the whole selection.
    world.list.requestRowDelete(plvID(c2));
    EXPECT_EQ(world.list.rowDeleteTitle(), QStringLiteral("Delete 3 prints?"));
    EXPECT_EQ(world.list.rowDeleteButtonTitle(), QStringLiteral("Delete 3 Prints"));
    world.list.dismissRowDelete();
    EXPECT_EQ(world.model.prints().size(), 3u);
    world.list.requestRowDelete(plvID(c2));
    world.list.confirmRequestedRowDelete();
    EXPECT_TRUE(world.model.prints().empty());
    EXPECT_FALSE(world.list.hasPrints());
}

TEST(PrintsListViewModelTests, RevealUnfoldsScrollsAndOutlinesACreatedPrint)
{
    const Print c1 = plvPrint("A"), c2 = plvPrint("B");
    PrintsListWorld world({}, {c1, c2});
    world.model.setIsCustomExpanded(false);
    QSignalSpy reveals(&world.list, &PrintsListViewModel::revealRequested);

    world.model.setLastCreatedPrintID(c1.id);
    EXPECT_TRUE(world.model.isCustomExpanded());
    EXPECT_TRUE(plvRow(world.list, c1).isOnboardingFocus);
    ASSERT_TRUE(world.time.waitForPendingSleeps(1));
    world.time.advance(349ms);
    EXPECT_TRUE(world.list.justCreatedID().isEmpty());
    world.time.advance(1ms);
    EXPECT_EQ(world.list.justCreatedID(), plvID(c1));
    EXPECT_TRUE(plvRow(world.list, c1).isJustCreated);
    ASSERT_EQ(reveals.count(), 1);
    EXPECT_EQ(reveals.at(0).at(0).toString(), plvID(c1));

    // A newer creation within the outline's time takes it over and keeps its full time.
    world.time.advance(1000ms);
    world.model.setLastCreatedPrintID(c2.id);
    ASSERT_TRUE(world.time.waitForPendingSleeps(2));
    world.time.advance(350ms);
    EXPECT_EQ(world.list.justCreatedID(), plvID(c2));
    world.time.advance(600ms); // the first reveal's time is up: it leaves the newer outline alone
    EXPECT_EQ(world.list.justCreatedID(), plvID(c2));
    world.time.advance(1000ms);
    EXPECT_TRUE(world.list.justCreatedID().isEmpty());
    EXPECT_FALSE(plvRow(world.list, c2).isJustCreated);
}

TEST(PrintsListViewModelTests, RevealOfAnUnlistedPrintUnfoldsTheCustomSection)
{
    PrintsListWorld world({plvPrint("F", true)}, {plvPrint("C")});
    world.model.setIsCustomExpanded(false);
    world.model.setIsFavoritesExpanded(false);
    const QUuid unknown = QUuid::createUuid();
    world.model.setLastCreatedPrintID(unknown);
    EXPECT_TRUE(world.model.isCustomExpanded());
    EXPECT_FALSE(world.model.isFavoritesExpanded());
    ASSERT_TRUE(world.time.waitForPendingSleeps(1));
    world.time.advance(350ms);
    EXPECT_EQ(world.list.justCreatedID(), unknown.toString(QUuid::WithoutBraces));
    world.time.advance(1600ms);
    EXPECT_TRUE(world.list.justCreatedID().isEmpty());

    // A change to none does nothing.
    world.model.setLastCreatedPrintID(std::nullopt);
    world.time.runUntilIdle();
    EXPECT_EQ(world.time.pendingSleepCount(), 0u);
}

TEST(PrintsListViewModelTests, ADestroyedListLeavesItsRevealAlone)
{
    sk::VirtualTime time;
    ProToolsExportSessionViewModel model;
    model.setSessionPrints({plvPrint("A")});
    model.setPrints(model.sessionPrints());
    const QUuid created = model.prints()[0].id;
    {
        // GIVEN a list whose reveal of a new print waits on its delay
        PrintsListViewModel list;
        list.setSleeper(&time);
        list.setModel(&model);
        model.setLastCreatedPrintID(created);
        ASSERT_TRUE(time.waitForPendingSleeps(1));
    }
    // AND, once that list is gone, another list over the same model
    PrintsListViewModel survivor;
    survivor.setSleeper(&time);
    survivor.setModel(&model);
    QSignalSpy revealed(&survivor, &PrintsListViewModel::revealRequested);

    // WHEN the dead list's delay and outline time pass
    time.advance(2s);
    time.runUntilIdle();
    time.advance(5s);
    time.runUntilIdle();

    // THEN its reveal ended with it: no sleep is left, the other list saw no reveal nor outline,
    // and the model keeps its prints and its newly created print
    EXPECT_EQ(time.pendingSleepCount(), 0U);
    EXPECT_EQ(revealed.count(), 0);
    EXPECT_TRUE(survivor.justCreatedID().isEmpty());
    EXPECT_EQ(model.lastCreatedPrintID(), std::optional<QUuid>(created));
    ASSERT_EQ(model.prints().size(), 1U);
    EXPECT_EQ(model.prints()[0].name, "A");
}

TEST(PrintsListViewModelTests, BannersImportReportAndReload)
{
    Print shortcut = plvPrint("Shortcut");
    shortcut.fromShortcut = true;
    PrintsListWorld world({}, {plvPrint("Custom"), shortcut});
    EXPECT_TRUE(world.list.sessionSwitchMessages().isEmpty());

    ptk::SessionInfo a, b;
    a.name = "Song A";
    a.path = std::filesystem::path("/S/Song A.ptx");
    b.name = "Song B";
    b.path = std::filesystem::path("/S/Song B.ptx");
    world.model.setLoadedSession(a);
    world.model.setOpenSession(b);
    world.model.setPhase(ExportSessionPhase::ready());
    EXPECT_EQ(world.list.sessionSwitchMessages(),
              QStringList{QStringLiteral("Pro Tools switched to “Song B”. These prints were read from “Song A”.")});
    EXPECT_EQ(world.list.reloadHelp(),
              QStringLiteral("Clear this session’s custom prints and read the session open in Pro Tools."));

    PrintImportPlan::Report nothing;
    world.model.setPrintImportReport(nothing);
    EXPECT_FALSE(world.list.showsImportReport());
    PrintImportPlan::Report report;
    report.imported = {"Drums"};
    world.model.setPrintImportReport(report);
    EXPECT_TRUE(world.list.showsImportReport());
    EXPECT_EQ(world.list.importReportMessage().toStdString(), *report.summary());
    EXPECT_EQ(world.list.importReportTitle(), QStringLiteral("Prints imported"));
    world.list.dismissImportReport();
    EXPECT_FALSE(world.model.printImportReport().has_value());

    // Reload: the session's custom prints go, then the load runs (here it finds no services).
    QSignalSpy finished(&world.list, &PrintsListViewModel::reloadFinished);
    world.list.reload();
    EXPECT_TRUE(world.list.isReloading());
    world.time.runUntilIdle();
    ASSERT_EQ(finished.count(), 1);
    EXPECT_FALSE(world.list.isReloading());
    ASSERT_EQ(world.model.sessionPrints().size(), 1u);
    EXPECT_EQ(world.model.sessionPrints()[0].name, "Shortcut");
    EXPECT_EQ(world.model.phase().kind, ExportSessionPhase::Kind::failed);
}
