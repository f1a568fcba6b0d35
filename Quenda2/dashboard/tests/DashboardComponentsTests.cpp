// The dashboard's workflow buttons, cards, drop zone, refresh button and recent sessions,
// without a window.
#include <Quenda2/dashboard/DashboardCards.h>
#include <Quenda2/dashboard/HomeButtons.h>
#include <Quenda2/dashboard/ImportFilesRowModel.h>
#include <Quenda2/dashboard/ProToolsStatusRefreshModel.h>
#include <Quenda2/dashboard/RecentSessionsShelfModel.h>
#include <Quenda2/ui/RememberedFileDialogDirectory.h>
#include <uikit-helpers/symbols/SymbolTable.h>

#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/time/VirtualTime.h>

#include "support/ScriptedFilePicker.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTemporaryDir>

using namespace quenda;
using namespace quenda::dashboard;

namespace {

// One expected row per button. withSession is checked against a named and an unnamed session,
// withoutSession against std::nullopt, so a row that repeats one text in both states that this
// button ignores the session.
struct HomeButtonRow {
    HomeButton::Value button;
    const char* title;
    const char* symbol;
    const char* withSession;
    const char* withoutSession;
};

const HomeButtonRow homeButtonRows[] = {
    {HomeButton::ImportDropAudioFiles, "Drop audio here", "waveform.badge.plus", "or choose files\u2026",
     "or choose files\u2026"},
    {HomeButton::OrganizeUseCurrentSession, "Current Session", "music.note.list",
     "Rename, reorder and recolor its tracks", "Waiting for a session to open"},
    {HomeButton::OrganizeOpenExistingSession, "Open a Session\u2026", "folder", "Browse for a .ptx on disk",
     "Browse for a .ptx on disk"},
    {HomeButton::ExportUseCurrentSession, "Current Session", "tray.and.arrow.up", "Bounce stems or a mix from it",
     "Waiting for a session to open"},
    {HomeButton::ExportOpenExistingSession, "Open a Session\u2026", "folder", "Browse for a .ptx on disk",
     "Browse for a .ptx on disk"},
};

} // namespace

TEST(HomeButtonsTests, EveryCaseHasItsTitleSymbolAndSubtitles)
{
    for (const HomeButtonRow& row : homeButtonRows) {
        SCOPED_TRACE(row.title);
        EXPECT_EQ(HomeButton::title(row.button), QString::fromUtf8(row.title));
        EXPECT_EQ(HomeButton::systemImage(row.button), QString::fromUtf8(row.symbol));
        // Matching the expected name isn't enough: a name the symbol table lacks would pass the
        // check above and still have no picture to draw.
        EXPECT_TRUE(ui::SymbolTable::contains(HomeButton::systemImage(row.button)));
        // The name itself is never used: an empty name counts as a session.
        EXPECT_EQ(HomeButton::subtitle(row.button, std::string_view("Mix")), QString::fromUtf8(row.withSession));
        // A default string_view has a null data pointer and length 0, but it still makes an
        // engaged optional. Code that tested the view's data or length instead of the optional
        // would fail here.
        EXPECT_EQ(HomeButton::subtitle(row.button, std::string_view()), QString::fromUtf8(row.withSession));
        EXPECT_EQ(HomeButton::subtitle(row.button, std::nullopt), QString::fromUtf8(row.withoutSession));
    }
}

TEST(HomeButtonsTests, RawValuesFollowDeclarationOrder)
{
    // These numbers are pinned because inserting or reordering an enumerator shifts them silently.
    // Each enum starts again at 0, so a raw value identifies a button only together with its enum.
    EXPECT_EQ(static_cast<int>(ImportButtons::dropAudioFiles), 0);
    EXPECT_EQ(static_cast<int>(OrganizeButtons::useCurrentSession), 0);
    EXPECT_EQ(static_cast<int>(OrganizeButtons::openExistingSession), 1);
    EXPECT_EQ(static_cast<int>(ExportButtons::useCurrentSession), 0);
    EXPECT_EQ(static_cast<int>(ExportButtons::openExistingSession), 1);
    EXPECT_EQ(allOrganizeButtons.size(), 2u);
}

TEST(DashboardCardsTests, CurrentSessionActionLightsOnlyWhenLiveAndHovered)
{
    // Hover alone changes nothing: the first two rows are equal. Being live alone lifts the last
    // value from 0.55 to 1.0, and only both together raise the first value to 0.10 and set two of
    // the flags.
    struct Case {
        bool hover, live;
        CardLook look;
    } cases[] = {
        {false, false, {0.045, false, false, false, 0.55}},
        {true, false, {0.045, false, false, false, 0.55}},
        {false, true, {0.045, false, false, false, 1.0}},
        {true, true, {0.10, true, true, false, 1.0}},
    };
    // The streamed flags print as digits in argument order, so a failure ending in "10" is the
    // hovered card that isn't live.
    for (const Case& c : cases) {
        EXPECT_EQ(currentSessionActionLook(c.hover, c.live), c.look) << c.hover << c.live;
    }
}

TEST(DashboardCardsTests, RowHomeViewLightsOnHoverButTintsAndScalesOnlyWhenEnabled)
{
    // The first number and first flag follow hover alone, even on a disabled row. The second flag
    // also needs enabled, the third needs enabled and no reduced motion, and the last number
    // follows enabled alone: 0.45 or 1.0.
    struct Case {
        bool hover, enabled, reduceMotion;
        CardLook look;
    } cases[] = {
        {false, true, false, {0.045, false, false, false, 1.0}},
        {true, true, false, {0.10, true, true, true, 1.0}},
        {true, true, true, {0.10, true, true, false, 1.0}},
        {true, false, false, {0.10, true, false, false, 0.45}},
        {false, false, false, {0.045, false, false, false, 0.45}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rowHomeViewLook(c.hover, c.enabled, c.reduceMotion), c.look)
            << c.hover << c.enabled << c.reduceMotion;
    }
    // The extra parentheses are needed: the preprocessor would otherwise split the braced value at
    // its comma and hand the macro too many arguments.
    EXPECT_EQ(CardPaddings::of(true), (CardPaddings{7.5, 8}));
    EXPECT_EQ(CardPaddings::of(false), (CardPaddings{12, 11}));
}

TEST(DashboardCardsTests, ClicksRunOnlyOnLiveCardsAndEnabledRows)
{
    int actions = 0;
    CurrentSessionActionModel card;
    card.action = [&] { ++actions; };
    // A new card isn't live until told so. The click is dropped, not kept for later: after
    // setIsLive(true) one more click brings the count to 1, not 2.
    card.activate();
    EXPECT_EQ(actions, 0);
    card.setIsLive(true);
    card.activate();
    EXPECT_EQ(actions, 1);

    int clicks = 0;
    RowHomeViewModel row;
    row.onClick = [&] { ++clicks; };
    // Disabled explicitly, so the check doesn't depend on the state a new row starts in.
    row.setIsEnabled(false);
    row.activate();
    EXPECT_EQ(clicks, 0);
    row.setIsEnabled(true);
    row.activate();
    EXPECT_EQ(clicks, 1);
    // No session has been set yet, so the row shows its waiting text. Setting one afterwards must
    // change the subtitle without setting the element again.
    row.setElement(HomeButton::OrganizeUseCurrentSession);
    EXPECT_EQ(row.subtitle(), QStringLiteral("Waiting for a session to open"));
    row.setSession(QStringLiteral("Mix"));
    EXPECT_EQ(row.subtitle(), QStringLiteral("Rename, reorder and recolor its tracks"));
}

TEST(ImportFilesRowTests, LookFollowsTheFirstConditionThatHolds)
{
    // In these rows the first number falls from 0.12 when targeted to 0.07 on hover and 0.035 at
    // rest. Hover sets the last flag over None but not over Dropped, so a finished drop looks
    // different from an inviting one even under the pointer. The final 1.5 belongs to the targeted
    // row alone.
    struct Case {
        DropState::Value state;
        bool targeted, hover;
        DropZoneLook look;
    } cases[] = {
        {DropState::Target, true, false, {"square.and.arrow.down", true, true, 0.12, true, 1.5}},
        {DropState::None, false, true, {"waveform.badge.plus", false, false, 0.07, true, 1}},
        {DropState::Dropped, false, true, {"checkmark", false, false, 0.07, false, 1}},
        {DropState::None, false, false, {"waveform.badge.plus", false, false, 0.035, false, 1}},
        {DropState::Dropped, false, false, {"checkmark", false, false, 0.035, false, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dropZoneLook(c.state, c.targeted, c.hover), c.look) << c.state << c.targeted << c.hover;
        // Looking up the expected symbol is enough, since the comparison above ties it to the one
        // the function returned.
        EXPECT_TRUE(ui::SymbolTable::contains(c.look.symbol));
    }
}

TEST(ImportFilesRowTests, DragStatesFollowTheTransitionTable)
{
    // Only the URL is made; no file is created at that path, so acceptance here can't depend on
    // the file being there.
    const QList<QUrl> files{QUrl::fromLocalFile("/tmp/a.wav")};
    ImportFilesRowModel zone;
    EXPECT_EQ(zone.dropState(), DropState::None);
    // The name ends in .wav, yet the drag is refused: what counts is that the URL is a local file.
    // A refused drag must leave the state at None, or the zone would light up for something it
    // can't take.
    EXPECT_FALSE(zone.dragEntered({QUrl("https://example.com/a.wav")})) << "a drag without file URLs";
    EXPECT_EQ(zone.dropState(), DropState::None);

    ASSERT_TRUE(zone.dragEntered(files));
    EXPECT_EQ(zone.dropState(), DropState::Target);
    EXPECT_EQ(zone.title(), QStringLiteral("Drop to import"));
    // While a drag hovers, the subtitle is hidden through its opacity.
    EXPECT_EQ(zone.subtitleOpacity(), 0);
    zone.dragExited();
    EXPECT_EQ(zone.dropState(), DropState::None);
    EXPECT_EQ(zone.title(), QStringLiteral("Drop audio here"));

    int finishes = 0;
    std::vector<DropZoneLoad> loads;
    zone.onFinish = [&] { ++finishes; };
    zone.runLoad = [&](DropZoneLoad load) {
        // On the first load the vector is still empty, so finishes must already be 0 + 1 = 1.
        // Calling the hooks in the other order would find 0 here. The check has to run before the
        // push_back, which changes the size it uses.
        EXPECT_EQ(finishes, static_cast<int>(loads.size()) + 1) << "onFinish comes before runLoad";
        loads.push_back(std::move(load));
    };
    // The drop is preceded by an enter, as in a real drag, so the zone goes from Target to
    // Dropped.
    zone.dragEntered(files);
    ASSERT_TRUE(zone.drop(files));
    EXPECT_EQ(zone.dropState(), DropState::Dropped);
    zone.dragExited(); // the end of the drag keeps the checkmark
    EXPECT_EQ(zone.dropState(), DropState::Dropped);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0], (DropZoneLoad{DropZoneLoad::Source::dropped, {files[0]}}));

    // Entering again takes the zone out of Dropped into Target, so this exit leads back to None.
    // The exit after the drop came while the state was Dropped and therefore changed nothing.
    zone.dragEntered(files);
    zone.dragExited();
    EXPECT_EQ(zone.dropState(), DropState::None) << "a later drag that enters and leaves clears it";
    EXPECT_FALSE(zone.drop({QUrl("https://example.com/x")}));
    // Still 1 from the accepted drop: a refused one must run no hook.
    EXPECT_EQ(finishes, 1);
}

TEST(ImportFilesRowTests, ChosenFilesRememberTheirFolderAndRunTheHooksOnce)
{
    QTemporaryDir folder;
    // In-memory defaults start empty, which the check for no starting folder relies on, and they
    // keep the remembered folder out of the user's real settings.
    auto defaults = sk::UserDefaults::inMemory();
    ui::test::ScriptedFilePicker picker;
    ImportFilesRowModel zone;
    // The zone gets plain pointers to the defaults and the picker. Both are declared before it, so
    // they are destroyed after it.
    zone.defaults = defaults.get();
    zone.picker = &picker;
    int finishes = 0;
    std::vector<DropZoneLoad> loads;
    zone.onFinish = [&] { ++finishes; };
    zone.runLoad = [&](DropZoneLoad load) { loads.push_back(std::move(load)); };

    // The scripted picker records the request and waits. Nothing further happens until the test
    // calls answer(), which is why the open state can be checked in between.
    zone.click();
    ASSERT_EQ(picker.requests.size(), 1u);
    EXPECT_TRUE(picker.requests[0].allowsMultipleSelection);
    EXPECT_EQ(picker.requests[0].allowedContentTypes,
              (QList<uikit::ContentType>{uikit::ContentType::audio(), uikit::ContentType::folder()}))
        << "audio files and folders of them";
    EXPECT_TRUE(picker.requests[0].nameFilters.isEmpty()) << "the panel offers the audio types' patterns";
    EXPECT_FALSE(picker.requests[0].startingFolder);
    EXPECT_TRUE(zone.isFinderPresent());
    zone.click(); // the panel is already open
    EXPECT_EQ(picker.requests.size(), 1u);

    picker.answer(std::nullopt); // cancelled: nothing changes
    EXPECT_FALSE(zone.isFinderPresent());
    EXPECT_EQ(finishes, 0);
    EXPECT_EQ(zone.dropState(), DropState::None);
    // A cancelled panel must leave no folder behind, or the next one would start somewhere the
    // user chose nothing.
    EXPECT_FALSE(ui::RememberedFileDialogDirectory::rememberedURL(ui::FilePickerLocation::audioFiles, *defaults));

    const QUrl file = QUrl::fromLocalFile(folder.filePath("a.wav"));
    zone.click();
    // Two files from different folders: the first one's folder is remembered, and both travel in a
    // single load, so onFinish runs once and not once per file.
    picker.answer(QList<QUrl>{file, QUrl::fromLocalFile("/elsewhere/b.wav")});
    EXPECT_EQ(finishes, 1);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].source, DropZoneLoad::Source::chosen);
    EXPECT_EQ(loads[0].urls.size(), 2u);
    EXPECT_EQ(zone.dropState(), DropState::Dropped);
    const auto remembered =
        ui::RememberedFileDialogDirectory::rememberedURL(ui::FilePickerLocation::audioFiles, *defaults);
    ASSERT_TRUE(remembered);
    // The temporary path may run through a symbolic link, so both sides are resolved before
    // comparing; the plain strings could differ for the same folder.
    EXPECT_EQ(std::filesystem::weakly_canonical(*remembered),
              std::filesystem::weakly_canonical(folder.path().toStdString()));
    zone.click();
    EXPECT_EQ(picker.requests.back().startingFolder, remembered) << "the next panel opens there";
}

TEST(ImportFilesRowTests, AZoneWithoutAPickerOfItsOwnUsesTheSharedOne)
{
    ui::test::ScriptedFilePicker picker;
    // The shared picker is process-wide state, and this zone's own picker is left unset so that
    // click() has to fall back to it.
    ui::FileImportPicker::setShared(&picker);
    ImportFilesRowModel zone;
    QObject presenter;
    zone.click(&presenter);
    // Cleared before the first ASSERT, which returns from the test on failure and would leave
    // later tests a pointer to a destroyed local. The answer below still reaches the zone, because
    // the request was already handed to the picker.
    ui::FileImportPicker::setShared(nullptr);
    ASSERT_EQ(picker.requests.size(), 1u);
    EXPECT_EQ(picker.requests[0].presenter, &presenter);
    picker.answer(QList<QUrl>{QUrl::fromLocalFile("/elsewhere/a.wav")});
    EXPECT_EQ(zone.dropState(), DropState::Dropped);
}

TEST(ImportFilesRowTests, ZonesWithTheSameElementAndHeightAreTheSame)
{
    ImportFilesRowModel one;
    ImportFilesRowModel two;
    // One zone now has a callback and the other has none, and they must still count as the same:
    // callbacks stay out of the comparison.
    two.onFinish = [] {};
    EXPECT_TRUE(one.sameInputs(two));
    two.setMinHeight(120);
    EXPECT_FALSE(one.sameInputs(two));
}

TEST(ProToolsStatusRefreshTests, AClickWhileRefreshingStartsNothing)
{
    ProToolsStatusRefreshModel button;
    int calls = 0;
    std::optional<std::coroutine_handle<>> hold;
    // An awaiter that always suspends and hands its coroutine to the test. The refresh then hangs
    // at a known point until the test resumes it, so the state during a refresh can be checked
    // without timing.
    struct Gate {
        std::optional<std::coroutine_handle<>>* hold;
        bool await_ready() const { return false; }
        void await_suspend(std::coroutine_handle<> h) { *hold = h; }
        void await_resume() const {}
    };
    // The captures live in the lambda object, not in the coroutine's frame, so the function stored
    // in button.refresh must stay in place while a refresh is suspended.
    button.refresh = [&]() -> QCoro::Task<void> {
        ++calls;
        co_await Gate{&hold};
    };
    button.click();
    EXPECT_FALSE(button.isRefreshing()) << "not at the click itself";
    // A second click before the first one's work has run. The refreshing flag is still false at
    // this point, so that flag alone couldn't turn the click away.
    button.click();
    sk::VirtualTime time;
    time.runUntilIdle();
    EXPECT_TRUE(button.isRefreshing());
    button.click();
    time.runUntilIdle();
    // Three clicks so far: one that started the refresh, one before it ran and one while it was
    // held. Only the first may count.
    EXPECT_EQ(calls, 1);
    // Must be an ASSERT: resuming through an empty optional would be undefined behaviour.
    ASSERT_TRUE(hold);
    hold->resume();
    time.runUntilIdle();
    EXPECT_FALSE(button.isRefreshing());
    // The handle in hold is used up by now. This refresh stores a new one before the resume below,
    // which matters because a finished coroutine must not be resumed again.
    button.click();
    time.runUntilIdle();
    EXPECT_EQ(calls, 2);
    // Lets the second refresh finish too, so no coroutine stays suspended with references to this
    // test's locals.
    hold->resume();
    time.runUntilIdle();
}

TEST(ProToolsStatusRefreshTests, ArrowSpinsOnlyWhileRefreshingWithoutReduceMotion)
{
    // One combination of four spins. With reduced motion a running refresh gets the same easing as
    // an idle button.
    EXPECT_EQ(refreshArrowMotion(true, false), RefreshArrowMotion::spinForever);
    EXPECT_EQ(refreshArrowMotion(true, true), RefreshArrowMotion::easeOut);
    EXPECT_EQ(refreshArrowMotion(false, false), RefreshArrowMotion::easeOut);
    EXPECT_EQ(refreshArrowMotion(false, true), RefreshArrowMotion::easeOut);
    EXPECT_EQ(ProToolsStatusRefreshModel::help(),
              QStringLiteral("Check Pro Tools again \u2014 whether it\u2019s running, and which session it has open."));
}

TEST(RecentSessionsShelfTests, DetailLinesUseCalendarDaysAndCountTracks)
{
    // Noon local time today; a session at 23:50 yesterday is "Yesterday", two days back a date.
    const QDateTime noon(QDate(2025, 3, 12), QTime(12, 0));
    // A QDateTime built without a zone is local time, the same calendar the day words use, so the
    // test gives the same result in every time zone. A fixed UTC instant could fall on another day
    // on some machines.
    const sk::Date now = sk::Date::fromUnixSeconds(static_cast<double>(noon.toSecsSinceEpoch()));
    const auto at = [](QDateTime when) {
        return sk::Date::fromUnixSeconds(static_cast<double>(when.toSecsSinceEpoch()));
    };
    // 23:50 the day before is just 12 hours 10 minutes before noon, so a rule by elapsed hours
    // would call it today. The counts 0, 1 and 12 show that only 1 takes the singular. The last
    // line builds its date with recentMediumDate, so it holds for whatever default locale the
    // machine has.
    struct Case {
        QDateTime opened;
        std::uint64_t tracks;
        QString line;
    } cases[] = {
        {QDateTime(QDate(2025, 3, 12), QTime(0, 5)), 1, QStringLiteral("Today \u00B7 1 track")},
        {QDateTime(QDate(2025, 3, 11), QTime(23, 50)), 0, QStringLiteral("Yesterday \u00B7 0 tracks")},
        {QDateTime(QDate(2025, 3, 10), QTime(12, 0)), 12,
         recentMediumDate(at(QDateTime(QDate(2025, 3, 10), QTime(12, 0)))) + QStringLiteral(" \u00B7 12 tracks")},
    };
    for (const Case& c : cases) {
        RecentSession session;
        session.openedAt = at(c.opened);
        session.tracksCount = c.tracks;
        EXPECT_EQ(recentDetailLine(session, now), c.line);
    }
}

TEST(RecentSessionsShelfTests, OlderDaysAreWrittenInTheLocalesMediumDateStyle)
{
    const sk::Date opened =
        sk::Date::fromUnixSeconds(static_cast<double>(QDateTime(QDate(2025, 3, 10), QTime(12, 0)).toSecsSinceEpoch()));
    struct Case {
        const char* locale;
        QString written;
    };
    // Each locale is passed explicitly, so the machine's own setting plays no part. The rows
    // differ in order, punctuation and month: German writes "März" in full and French keeps "mars"
    // in lower case.
    for (const Case& c : {Case{"en_US", QStringLiteral("Mar 10, 2025")}, Case{"en_GB", QStringLiteral("10 Mar 2025")},
                          Case{"de_DE", QStringLiteral("10. März 2025")}, Case{"fr_FR", QStringLiteral("10 mars 2025")}}) {
        EXPECT_EQ(recentMediumDate(opened, QLocale(QString::fromLatin1(c.locale))), c.written) << c.locale;
    }
}

TEST(RecentSessionsShelfTests, OperationsHaveTheirWordsAndSymbols)
{
    // The last two states have no word of their own and share the clock symbol; an entry carrying
    // one of them must still get a symbol the table knows.
    struct Case {
        AppState operation;
        const char* word;
        const char* symbol;
    } cases[] = {
        {AppState::organize, "Organize", "square.grid.2x2"},
        {AppState::export_, "Export", "tray.and.arrow.up"},
        {AppState::import_, "Import", "tray.and.arrow.down"},
        {AppState::dashboard, "", "clock"},
        {AppState::processing, "", "clock"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(recentOperationWord(c.operation), QString::fromUtf8(c.word));
        EXPECT_EQ(recentOperationSymbol(c.operation), QString::fromUtf8(c.symbol));
        EXPECT_TRUE(ui::SymbolTable::contains(recentOperationSymbol(c.operation)));
    }
}

TEST(RecentSessionsShelfTests, EntriesOfOneNameShowTheFoldersThatTellThemApart)
{
    const auto at = [](const char* name, const char* path) {
        RecentSession session;
        session.name = name;
        session.path = path;
        return session;
    };
    struct Case {
        const char* name;
        std::vector<RecentSession> sessions;
        std::vector<QString> labels;
    };
    // In the first case the folder "Song" repeats the entry's name and is left out, so "Mixes" and
    // "Old" decide; "Other" has no namesake and stays empty. "One" and "Two" aren't the entry's
    // name, so they are kept. Of the three mixes, two end in "A" and need a second folder, "v/A"
    // and "w/A", while "B" is unique with one: each label is as short as it can be.
    const std::vector<Case> cases = {
        {"apart in their grandparent folders",
         {at("Song", "/a/Mixes/Song/Song.ptx"), at("Other", "/c/Other.ptx"), at("Song", "/b/Old/Song/Song.ptx")},
         {QStringLiteral("Mixes"), QString(), QStringLiteral("Old")}},
        {"apart in their own folders", {at("Take", "/x/One/Take.ptx"), at("Take", "/x/Two/Take.ptx")},
         {QStringLiteral("One"), QStringLiteral("Two")}},
        {"three of a name, two sharing a folder",
         {at("Mix", "/v/A/Mix/Mix.ptx"), at("Mix", "/w/A/Mix/Mix.ptx"), at("Mix", "/v/B/Mix/Mix.ptx")},
         {QStringLiteral("v/A"), QStringLiteral("w/A"), QStringLiteral("B")}},
        {"names all different", {at("One", "/a/One.ptx"), at("Two", "/a/Two.ptx")}, {QString(), QString()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(recentLocationLabels(c.sessions), c.labels);
    }
    // The card's line starts with them
    sk::VirtualTime time;
    RecentSessionsShelfModel shelf;
    // With virtual time as the clock, "Today" is measured against the same instant the entries
    // were opened at, whatever the real date. The model keeps the pointer, so the clock is
    // declared first and outlives it.
    shelf.setClock(&time);
    std::vector<RecentSession> sessions = cases[0].sessions;
    for (RecentSession& session : sessions) {
        session.openedAt = time.now();
        session.tracksCount = 2;
    }
    // fileExists is left unset, so every file counts as present. These paths are made up, and with
    // a real check the lines would report missing files instead.
    shelf.setRecents(sessions);
    EXPECT_EQ(shelf.data(shelf.index(0), RecentSessionsShelfModel::DetailRole).toString(),
              QStringLiteral("in Mixes \u00B7 Today \u00B7 2 tracks"));
    // The second entry's name is unique, so its label is empty and the line starts with the day,
    // with no "in" and no separator before it.
    EXPECT_EQ(shelf.data(shelf.index(1), RecentSessionsShelfModel::DetailRole).toString(),
              QStringLiteral("Today \u00B7 2 tracks"));
}

TEST(RecentSessionsShelfTests, CardsAskToOpenOrRemoveTheirOwnEntry)
{
    sk::VirtualTime time;
    RecentSessionsShelfModel shelf;
    shelf.setClock(&time);
    RecentSession a;
    a.name = "Alpha";
    a.operation = AppState::processing;
    a.openedAt = time.now();
    RecentSession b;
    b.name = "Beta";
    b.operation = AppState::export_;
    b.tracksCount = 3;
    b.openedAt = time.now();
    shelf.setRecents({a, b});
    EXPECT_EQ(shelf.rowCount(), 2);
    EXPECT_EQ(shelf.data(shelf.index(0), RecentSessionsShelfModel::TooltipRole).toString(),
              QStringLiteral("Reopen in "));
    // The spoken label joins the name, the operation's word and the whole detail line, so a change
    // to the detail text shows up here as well.
    EXPECT_EQ(shelf.data(shelf.index(1), RecentSessionsShelfModel::AccessibilityLabelRole).toString(),
              QStringLiteral("Beta, opened for Export. Today \u00B7 3 tracks"));
    EXPECT_EQ(shelf.data(shelf.index(1), RecentSessionsShelfModel::RemoveAccessibilityLabelRole).toString(),
              QStringLiteral("Remove Beta from Recents"));
    std::vector<std::string> opened, removed;
    shelf.onOpen = [&](const RecentSession& s) { opened.push_back(s.name); };
    shelf.onRemove = [&](const RecentSession& s) { removed.push_back(s.name); };
    shelf.open(1);
    shelf.remove(0);
    // Only rows 0 and 1 exist. A row out of range must be ignored rather than read past the end,
    // so opened still holds just "Beta" below.
    shelf.open(7);
    EXPECT_EQ(opened, std::vector<std::string>{"Beta"});
    EXPECT_EQ(removed, std::vector<std::string>{"Alpha"});
    EXPECT_EQ(shelf.recents().size(), 2u) << "the shelf never changes the list itself";
}
