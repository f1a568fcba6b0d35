// The rows of the prints list: every text and rule a row shows, and the list model's updates.
#include <Quenda2/export/PrintsListRows.h>
#include <uikit-helpers/symbols/SymbolTable.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace quenda;
using namespace quenda::exportscreens;

namespace {

// Sets the three fields that the summary text is built from; whatever else the format holds keeps
// its default.
MultipleAudioFormat plrFormat(AudioFormat type, std::int64_t rate, std::int64_t bits)
{
    MultipleAudioFormat format;
    format.audioFormat = type;
    format.sampleRate = rate;
    format.bitDepth = bits;
    return format;
}

ptk::Track plrTrack(std::string name)
{
    ptk::Track track;
    track.name = std::move(name);
    return track;
}

// Builds a print with the given number of tracks, named T0, T1 and so on. Zero tracks in the
// default solo mode gives what a row treats as a full mix.
Print plrPrint(std::string name, std::size_t tracks, Mode mode = Mode::solo)
{
    Print print;
    print.name = std::move(name);
    for (std::size_t i = 0; i < tracks; ++i) {
        print.tracks.push_back(plrTrack("T" + std::to_string(i)));
    }
    print.mode = mode;
    // The flag is derived from the mode so that the two never disagree in a print built here.
    print.isSetSoloExport = mode == Mode::solo;
    return print;
}

RouteOutput plrRoute(std::string name, RouteOutputType type = RouteOutputType::bus)
{
    return RouteOutput{std::move(name), type, std::nullopt};
}

} // namespace

TEST(PrintsListRowsTests, AudioFormatSummary)
{
    // The rate is written in thousands with a decimal only where needed: 48000 becomes 48k, 44100
    // becomes 44.1k. The bit depth follows, so 48000 and 24 read 48k24b. MP3 shows its name alone,
    // whatever rate and depth it carries.
    const auto wav48 = plrFormat(AudioFormat::wav, 48000, 24);
    const auto aiff441 = plrFormat(AudioFormat::aiff, 44100, 16);
    const auto mp3 = plrFormat(AudioFormat::mp3, 44100, 16);
    const struct {
        std::vector<MultipleAudioFormat> formats;
        const char* expected;
    } cases[] = {
        {{wav48}, "WAV: 48k24b"},
        {{aiff441}, "AIFF: 44.1k16b"},
        {{wav48, aiff441, mp3}, "WAV: 48k24b, AIFF: 44.1k16b, MP3"},
        {{}, ""},
        {{plrFormat(AudioFormat::wav, 88200, 32)}, "WAV: 88.2k32b"},
        {{plrFormat(AudioFormat::aiff, 192000, 24)}, "AIFF: 192k24b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(printrow::audioFormatSummary(c.formats), QString::fromUtf8(c.expected));
    }
}

TEST(PrintsListRowsTests, ModeBadgeAndTrackCount)
{
    Print categoryPrint = plrPrint("Drums", 0);
    // One default category is enough to stop a solo print without tracks from being a full mix;
    // its badge goes back to S and its count to 0 tracks.
    categoryPrint.categories = {ExportCategory{}};
    const struct {
        const char* name;
        Print print;
        // When set, this count replaces the number of tracks stored in the print: three stored
        // tracks with a heard count of 1 read "1 track", in the singular.
        std::optional<std::int64_t> heard;
        const char* letter;
        const char* count;
        // True only for a solo print with neither tracks nor categories; the cases break one of
        // these conditions at a time.
        bool fullMix;
    } cases[] = {
        {"solo, no tracks: full mix", plrPrint("Mix", 0), std::nullopt, "F", "All tracks", true},
        {"mute, no tracks: not a full mix", plrPrint("Mute", 0, Mode::mute), std::nullopt, "M", "0 tracks", false},
        {"solo with tracks", plrPrint("Vox", 2), std::nullopt, "S", "2 tracks", false},
        {"heard count wins, singular", plrPrint("Vox", 3), 1, "S", "1 track", false},
        {"categories make it no full mix", categoryPrint, std::nullopt, "S", "0 tracks", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PrintsListRowContext context;
        context.heardTrackCount = c.heard;
        const PrintsListRow row = makePrintsListRow(c.print, context);
        EXPECT_EQ(row.modeLetter, QString::fromUtf8(c.letter));
        EXPECT_EQ(row.trackCountText, QString::fromUtf8(c.count));
        EXPECT_EQ(row.isFullMix, c.fullMix);
        EXPECT_EQ(row.accessibleLabel, row.displayName + ", " + QString::fromUtf8(c.count));
    }
    // A full mix offers no switch between Solo and Mute, so its accessible hint is empty, whereas
    // the mute row below has one.
    const PrintsListRow full = makePrintsListRow(plrPrint("Mix", 0), {});
    EXPECT_EQ(full.modeHelp, QStringLiteral("Full mix — nothing soloed or muted, the whole session is printed."));
    EXPECT_TRUE(full.modeAccessibleHint.isEmpty());
    const PrintsListRow mute = makePrintsListRow(plrPrint("Mute", 1, Mode::mute), {});
    EXPECT_EQ(mute.modeHelp,
              QStringLiteral("Mute — silences every other track while bouncing. Click to switch to Solo."));
    EXPECT_EQ(mute.modeAccessibleLabel, QStringLiteral("Mute mode"));
    EXPECT_EQ(mute.modeAccessibleHint, QStringLiteral("Switches between Solo and Mute"));
}

TEST(PrintsListRowsTests, FileLayoutCell)
{
    Print individual = plrPrint("Vox", 2);
    individual.format.individualTracks = true;
    Print mono = plrPrint("Bass", 1);
    mono.format.channel = Channel::mono;
    // The first word comes from the channel and the second part from individualTracks, each
    // changed alone in the first two cases. The mute case leaves the format at its defaults, so
    // its different hints come from the mode.
    const struct {
        Print print;
        const char* words;
        const char* hint;
        const char* accessibleHint;
    } cases[] = {
        {individual, "Stereo · Individual files", "Individual files — one per track. Click to sum into a single file.",
         "Switches between individual files and a single file"},
        {mono, "Mono · Single file", "Single file — tracks summed together. Click to render one file per track.",
         "Switches between individual files and a single file"},
        {plrPrint("Mute", 1, Mode::mute), "Stereo · Single file",
         "Mute prints always render one summed file — there is nothing to split per track",
         "Unavailable for mute prints"},
    };
    for (const auto& c : cases) {
        const PrintsListRow row = makePrintsListRow(c.print, {});
        EXPECT_EQ(row.formatWords, QString::fromUtf8(c.words));
        EXPECT_EQ(row.formatHelp, QString::fromUtf8(c.hint));
        EXPECT_EQ(row.formatAccessibleHint, QString::fromUtf8(c.accessibleHint));
    }
}

TEST(PrintsListRowsTests, AudioFormatAndRangeCells)
{
    PrintsListRowContext context;
    // The project's text is handed over ready-made and shown as it is when a print has no formats
    // of its own to list.
    context.projectAudioFormat = "WAV: 48k24b";

    Print own = plrPrint("A", 1);
    // A print's own formats are listed by name only, so the 48000 and 24 given here do not appear
    // in "AIFF, MP3".
    own.formatOverrides = std::vector<MultipleAudioFormat>{plrFormat(AudioFormat::aiff, 48000, 24),
                                                           plrFormat(AudioFormat::mp3, 48000, 24)};
    Print emptyOverrides = plrPrint("B", 1);
    // An override list that is present but empty differs from none at all: the cell shows the
    // project's text in both cases, but the help calls this one custom.
    emptyOverrides.formatOverrides = std::vector<MultipleAudioFormat>{};
    const PrintsListRow ownRow = makePrintsListRow(own, context);
    EXPECT_EQ(ownRow.audioFormatText, QStringLiteral("AIFF, MP3"));
    const PrintsListRow emptyRow = makePrintsListRow(emptyOverrides, context);
    EXPECT_EQ(emptyRow.audioFormatText, QStringLiteral("WAV: 48k24b"));
    EXPECT_EQ(emptyRow.audioFormatHelp,
              QStringLiteral("Custom audio formats — replaces the project list for this print"));
    EXPECT_EQ(makePrintsListRow(plrPrint("C", 1), context).audioFormatHelp,
              QStringLiteral("The session's audio format — open this print to give it its own"));

    Print stopOnly = plrPrint("D", 1);
    // With only a stop time the start side is blank, so the text begins with the dash. The help
    // puts spaces around the dash and therefore begins with one. A single end is enough for the
    // time style.
    stopOnly.stopTime = "0:10.000";
    Print markers = plrPrint("E", 1);
    // Each end is written on its own: a marker as its number and name, "2 · Chorus", and the
    // session's end as words, joined by an arrow.
    markers.markerRange = MarkerRange{MarkerEndpoint::marker(2, "Chorus"), MarkerEndpoint::sessionEnd()};
    const PrintsListRow whole = makePrintsListRow(plrPrint("F", 1), context);
    EXPECT_EQ(whole.rangeText, QStringLiteral("Whole session"));
    EXPECT_EQ(whole.rangeStyle, PrintRangeStyle::wholeSession);
    EXPECT_TRUE(whole.rangeHelp.isEmpty());
    const PrintsListRow stop = makePrintsListRow(stopOnly, context);
    EXPECT_EQ(stop.rangeText, QStringLiteral("–0:10.000"));
    EXPECT_EQ(stop.rangeHelp, QStringLiteral(" – 0:10.000"));
    EXPECT_EQ(stop.rangeStyle, PrintRangeStyle::time);
    const PrintsListRow marked = makePrintsListRow(markers, context);
    EXPECT_EQ(marked.rangeText, QStringLiteral("2 · Chorus → Session End"));
    EXPECT_EQ(marked.rangeHelp, marked.rangeText);
}

TEST(PrintsListRowsTests, FavoriteItemAndDeleteTexts)
{
    Print custom = plrPrint("Vox", 1);
    Print favorite = plrPrint("Drums", 1);
    favorite.favorite = true;
    // Being a favorite or having categories is enough for the menu item to appear; the plain
    // custom print above has neither. The favorite flag then decides between removing and saving.
    Print category = plrPrint("Keys", 1);
    category.categories = {ExportCategory{}};
    EXPECT_FALSE(makePrintsListRow(custom, {}).showsFavoriteItem);
    const PrintsListRow fav = makePrintsListRow(favorite, {});
    EXPECT_TRUE(fav.showsFavoriteItem);
    EXPECT_EQ(fav.favoriteItemTitle, QStringLiteral("Remove from Favorite Prints"));
    EXPECT_EQ(fav.favoriteItemSymbol, QStringLiteral("star.slash"));
    const PrintsListRow cat = makePrintsListRow(category, {});
    EXPECT_TRUE(cat.showsFavoriteItem);
    EXPECT_EQ(cat.favoriteItemTitle, QStringLiteral("Save as Favorite Print"));
    EXPECT_TRUE(ui::SymbolTable::contains(fav.favoriteItemSymbol));
    EXPECT_TRUE(ui::SymbolTable::contains(cat.favoriteItemSymbol));

    PrintsListRowContext selectedOfThree;
    // Both fields matter: the row must itself be selected and the selection must hold several
    // prints before the delete texts speak of all of them.
    selectedOfThree.isSelected = true;
    selectedOfThree.selectedCount = 3;
    const PrintsListRow many = makePrintsListRow(custom, selectedOfThree);
    EXPECT_EQ(many.deleteMenuTitle, QStringLiteral("Delete 3 Selected Prints"));
    EXPECT_EQ(many.deleteCount, 3);
    EXPECT_EQ(many.deleteQuestion, QStringLiteral("Delete 3 prints?"));
    EXPECT_EQ(many.deleteButtonTitle, QStringLiteral("Delete 3 Prints"));

    PrintsListRowContext unselected;
    // Three prints are selected but this row is not among them, so deleting from it takes one
    // print and the question names it.
    unselected.selectedCount = 3;
    const PrintsListRow one = makePrintsListRow(custom, unselected);
    EXPECT_EQ(one.deleteMenuTitle, QStringLiteral("Delete Print"));
    EXPECT_EQ(one.deleteCount, 1);
    EXPECT_EQ(one.deleteQuestion, QStringLiteral("Delete “Vox”?"));
    EXPECT_EQ(one.deleteButtonTitle, QStringLiteral("Delete Print"));
}

TEST(PrintsListRowsTests, MixSourceOptionsAndChoice)
{
    const RouteOutput out12 = plrRoute("Out 1-2", RouteOutputType::output);
    // The trailing " Active." belongs to the route's name but is left out of the label, which
    // reads "Stem Bus" further down.
    const RouteOutput stem = plrRoute("Stem Bus Active.");
    const RouteOutput missing = plrRoute("Old Bus");
    const std::vector<RouteOutput> routes{out12, stem};

    Print plain = plrPrint("A", 1);
    // No fallback and no own source: the empty option first.
    auto options = printrow::mixSourceOptions(plain, routes, std::nullopt);
    // The two routes plus the empty option make three. The size is asserted first because reading
    // options[0] of an empty vector would be undefined.
    ASSERT_EQ(options.size(), 3u);
    EXPECT_FALSE(options[0].has_value());
    // A fallback the session lacks goes first.
    options = printrow::mixSourceOptions(plain, routes, missing);
    ASSERT_EQ(options.size(), 3u);
    EXPECT_EQ(options[0]->name, "Old Bus");
    // A fallback among the routes is not repeated.
    options = printrow::mixSourceOptions(plain, routes, out12);
    EXPECT_EQ(options.size(), 2u);

    // Choosing the fallback follows it again (the empty option); another route is set.
    EXPECT_FALSE(printrow::mixSourceChoice(plain, out12, out12).has_value());
    // The third argument is the fallback: choosing out12 while it is the fallback clears the
    // print's own source, while choosing stem stores it.
    EXPECT_EQ(printrow::mixSourceChoice(plain, stem, out12), stem);

    PrintsListRowContext context;
    context.routes = routes;
    context.projectMixSource = out12;
    Print own = plrPrint("B", 1);
    // The print's own source wins over the project's out12. As out12 is already among the routes,
    // no extra option goes in front, and stem stays at index 1.
    own.routeOutput = stem;
    const PrintsListRow row = makePrintsListRow(own, context);
    EXPECT_EQ(row.mixSourceOptionLabels, (QStringList{"Out 1-2", "Stem Bus"}));
    EXPECT_EQ(row.mixSourceSelectedIndex, 1);
    EXPECT_EQ(row.mixSourceLabel, QStringLiteral("Stem Bus"));
    EXPECT_EQ(row.mixSourceHelp, QStringLiteral("Mix source — Stem Bus"));
    EXPECT_FALSE(row.showsNoRoutesEntry);

    // An empty context has no routes and no project source. The selected index is still 0, not -1,
    // and the help gives the reason no output is mapped.
    const PrintsListRow none = makePrintsListRow(plain, {});
    EXPECT_EQ(none.mixSourceLabel, QStringLiteral("No mapped output"));
    EXPECT_EQ(none.mixSourceHelp, QString::fromUtf8(printrow::noBusText));
    EXPECT_TRUE(none.showsNoRoutesEntry);
    EXPECT_EQ(none.mixSourceSelectedIndex, 0);
}

TEST(PrintsListRowsTests, SelectionBoxAndStripes)
{
    PrintsListRowContext context;
    // The stripe follows the parity of the position: 1 is odd and 2 is not.
    context.position = 1;
    context.isSelected = true;
    const PrintsListRow row = makePrintsListRow(plrPrint("A", 1), context);
    EXPECT_TRUE(row.isOddPosition);
    EXPECT_EQ(row.checkboxGlyph, QString(QChar(0xe834)));
    context.position = 2;
    context.isSelected = false;
    const PrintsListRow next = makePrintsListRow(plrPrint("A", 1), context);
    EXPECT_FALSE(next.isOddPosition);
    // The unselected glyph is held only to being a single character that differs from the selected
    // one, so its exact code may change without failing here.
    EXPECT_EQ(next.checkboxGlyph.size(), 1);
    EXPECT_NE(next.checkboxGlyph, row.checkboxGlyph);
}

TEST(PrintsListRowsTests, UpdatesOnlyTheRowsThatChanged)
{
    PrintsListRows rows;
    const Print a = plrPrint("A", 1);
    const Print b = plrPrint("B", 1);
    rows.setRows({makePrintsListRow(a, {}), makePrintsListRow(b, {})});
    EXPECT_EQ(rows.count(), 2);
    // Filling the empty model counts as the first reset, so the later counts start from 1.
    EXPECT_EQ(rows.resetCount(), 1);

    // Connected after the first setRows, so that it counts only what the second one changes.
    QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
    // The copy keeps b's id, so the second setRows brings the same prints in the same order and
    // needs no reset, only a change to the renamed row.
    Print renamed = b;
    renamed.name = "B2";
    rows.setRows({makePrintsListRow(a, {}), makePrintsListRow(renamed, {})});
    EXPECT_EQ(rows.resetCount(), 1);
    ASSERT_EQ(changed.count(), 1);
    // The first argument of dataChanged is the top-left index. Together with the single signal,
    // row 1 shows that the unchanged row 0 was not announced.
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 1);
    EXPECT_EQ(rows.data(rows.index(1), PrintsListRows::DisplayNameRole).toString(), QStringLiteral("B2"));

    // Going from two rows to one changes the set of prints, which the model answers with a reset,
    // taking the count from 1 to 2.
    rows.setRows({makePrintsListRow(b, {})});
    EXPECT_EQ(rows.resetCount(), 2);
    EXPECT_EQ(rows.count(), 1);
    // Views written in QML find a role by this name, so renaming it would break their bindings
    // without a compile error.
    EXPECT_EQ(rows.roleNames().value(PrintsListRows::PrintIdRole), QByteArray("printId"));
}
