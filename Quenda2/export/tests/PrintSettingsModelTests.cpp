// The print settings page's model over a bare export model: the naming, bounce and delivery
// fields, the mix-source choices and warning, the audio format rows and the destination folder.
#include <Quenda2/export/PrintSettingsModel.h>

#include "support/ScriptedFilePicker.h"

#include <Quenda2/ui/RememberedFileDialogDirectory.h>
#include <Quenda2/ui/VPicker.h>

#include <SystemKit/defaults/UserDefaults.h>

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include <filesystem>
#include <memory>

namespace quenda::exportscreens {
namespace {

using Settings = ProToolsExportSessionViewModel::SettingsDraft;

// A call that gives just a name yields a bus with no mapped output, so the tests spell out a type
// or mapping only where the case depends on it.
RouteOutput printSettingsRoute(std::string name, std::optional<RouteOutputType> type = RouteOutputType::bus,
                               std::optional<std::string> mapped = std::nullopt)
{
    return RouteOutput{std::move(name), type, std::move(mapped)};
}

// The page gets plain pointers to the model, the defaults and the picker. It is declared last, so
// it is built after them and destroyed before them; moving it up would leave it holding pointers
// to members that are already gone.
struct PrintSettingsWorld {
    PrintSettingsWorld()
    {
        page.setModel(&model);
        page.setUserDefaults(defaults.get());
        page.setPicker(&picker);
    }
    // Returns a copy, so a test can keep it as a snapshot or edit it and hand it back with
    // setSettings without touching the model in between.
    Settings settings() const { return model.settings(); }

    ProToolsExportSessionViewModel model;
    // Each world has its own store, so a folder remembered in one test cannot become the starting
    // folder in another.
    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
    ui::test::ScriptedFilePicker picker;
    PrintSettingsModel page;
};

// An empty optional stands for the choice of no source, which mixSourceTitle turns into "No mapped
// output". Entries must therefore not be dereferenced here.
QStringList printSettingsTitles(const std::vector<std::optional<RouteOutput>>& choices)
{
    QStringList titles;
    for (const auto& choice : choices) {
        titles.append(PrintSettingsModel::mixSourceTitle(choice));
    }
    return titles;
}

// --- Naming, bounce method, delivery -------------------------------------------------------------

TEST(PrintSettingsModelTests, NamingFieldsAreStoredAsTyped)
{
    PrintSettingsWorld world;
    // The spy is attached before the three setters, and each of them is expected to announce its
    // change once, which gives the count of 3 at the end.
    QSignalSpy changed(&world.page, &PrintSettingsModel::settingsChanged);

    world.page.setBaseFileName(QStringLiteral("  My Song "));
    world.page.setFileSuffix(QStringLiteral("_master"));
    world.page.setNamingStyle(static_cast<int>(NamingStyle::uppercased));

    // The two leading spaces and the trailing one survive in the model and in the page's own
    // getter: nothing trims the text on its way in or out.
    EXPECT_EQ(world.settings().baseFileName, "  My Song ");
    EXPECT_EQ(world.settings().fileSuffix, "_master");
    EXPECT_EQ(world.settings().namingStyle, NamingStyle::uppercased);
    EXPECT_EQ(world.page.baseFileName(), QStringLiteral("  My Song "));
    EXPECT_EQ(changed.count(), 3);
}

TEST(PrintSettingsModelTests, ChoicesReadInTheirOrderWithTheirTitles)
{
    // Each item holds the integer value of a choice, not its title. The paired function turns that
    // integer into text, and the format row tests use the same functions on the values their roles
    // return.
    struct Case {
        QVariantList items;
        std::function<QString(int)> title;
        QStringList titles;
    };
    const std::vector<Case> cases{
        {PrintSettingsModel::namingStyleItems(),
         &PrintSettingsModel::namingStyleTitle,
         {"As typed", "Title Casing", "UPPERCASE", "Capitalize", "lowercase"}},
        {PrintSettingsModel::methodItems(), &PrintSettingsModel::methodTitle, {"Online", "Offline", "Automatic"}},
        {PrintSettingsModel::audioFormatItems(), &PrintSettingsModel::audioFormatTitle, {"AIFF", "WAV", "MP3"}},
        {PrintSettingsModel::mp3QualityItems(),
         &PrintSettingsModel::mp3QualityTitle,
         {"Low (128 kbps)", "Medium (256 kbps)", "High (320 kbps)"}},
        {PrintSettingsModel::sampleRateItems(),
         &PrintSettingsModel::sampleRateTitle,
         {"44.1k", "48k", "88.2k", "96k", "176.4k", "192k"}},
        {PrintSettingsModel::bitDepthItems(), &PrintSettingsModel::bitDepthTitle, {"16-bit", "24-bit", "32-bit"}},
        {PrintSettingsModel::fileFormatItems(),
         &PrintSettingsModel::fileFormatTitle,
         {"1 file (Interleaved)", "Multiple mono", "Mono"}},
        {PrintSettingsModel::positionItems(), &PrintSettingsModel::positionTitle, {"Session Start", "Selection"}},
    };
    // The whole title list is rebuilt before comparing, so a missing, extra or reordered choice
    // fails as well as a wrong word.
    for (const Case& c : cases) {
        QStringList titles;
        for (const QVariant& item : c.items) {
            titles.append(c.title(item.toInt()));
        }
        EXPECT_EQ(titles, c.titles);
    }
}

TEST(PrintSettingsModelTests, MethodAndNamingStyleIgnoreValuesThatNameNoCase)
{
    PrintSettingsWorld world;
    world.page.setMethod(static_cast<int>(Method::online));
    // Neither 7 nor -1 is a value of its enum, so the setters have to check the number before they
    // store it. The method keeps the online set just before, and the naming style keeps
    // titleCased, the value a new model starts with.
    world.page.setMethod(7);
    world.page.setNamingStyle(-1);
    EXPECT_EQ(world.settings().method, Method::online);
    EXPECT_EQ(world.settings().namingStyle, NamingStyle::titleCased);
}

TEST(PrintSettingsModelTests, TurningDeliveryOffKeepsThePosition)
{
    PrintSettingsWorld world;
    world.page.setAddToProject(true);
    world.page.setAddToProjectPosition(static_cast<int>(PrintImportPosition::selection));
    // The switch and the position are separate fields. Switching off must leave the position at
    // selection, so that switching on again brings back the user's earlier choice instead of the
    // default.
    world.page.setAddToProject(false);
    EXPECT_FALSE(world.page.addToProject());
    EXPECT_EQ(world.settings().addToProjectPosition, PrintImportPosition::selection);
    world.page.setAddToProject(true);
    EXPECT_EQ(world.page.addToProjectPosition(), static_cast<int>(PrintImportPosition::selection));
}

// The page starts out regular before a width class is set, and both Compact and Narrow take it out
// of that state. No model is attached, so the width handling must work without one.
TEST(PrintSettingsModelTests, TheWidthClassPicksTheWideForms)
{
    PrintSettingsModel page;
    EXPECT_TRUE(page.isRegular());
    page.setLayoutWidth(ui::LayoutWidth::Compact);
    EXPECT_FALSE(page.isRegular());
    page.setLayoutWidth(ui::LayoutWidth::Narrow);
    EXPECT_FALSE(page.isRegular());
}

// --- Mix source ----------------------------------------------------------------------------------

TEST(PrintSettingsModelTests, MixSourceChoicesLeadWithTheSessionDefault)
{
    // Being mapped to "Out 1-2" is what makes this bus the session default in the third case.
    // Without routes the choice falls back to the title "Out 1-2" itself.
    const RouteOutput mainBus = printSettingsRoute("Mix Bus", RouteOutputType::bus, "Out 1-2");
    // The routes decide which default leads, the options follow it, and hasMixSource set to false
    // puts the empty choice in front of both.
    struct Case {
        const char* name;
        std::vector<RouteOutput> routes;
        std::vector<RouteOutput> options;
        bool hasMixSource;
        QStringList titles;
    };
    // In the third case "Mix Bus Active." and "mix bus" both count as the default "Mix Bus", so
    // the comparison ignores letter case and the activity ending. Of three options just "Stems"
    // remains, after the empty choice and the default. In the last case the sole route to "Out
    // 1-2" is inactive, so no default is added and the options stand alone.
    const std::vector<Case> cases{
        {"no routes read, no mix source",
         {},
         {printSettingsRoute("Stems")},
         false,
         {"No mapped output", "Out 1-2", "Stems"}},
        {"a mix source set", {}, {}, true, {"Out 1-2"}},
        {"the default under another spelling is left out",
         {mainBus},
         {printSettingsRoute("Mix Bus Active."), printSettingsRoute("mix bus"), printSettingsRoute("Stems")},
         false,
         {"No mapped output", "Mix Bus", "Stems"}},
        {"no active main output: no default",
         {printSettingsRoute("Bus A Inactive.", RouteOutputType::bus, "Out 1-2")},
         {printSettingsRoute("Bus B"), printSettingsRoute("Out 1-2", RouteOutputType::output)},
         true,
         {"Bus B", "Out 1-2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(printSettingsTitles(PrintSettingsModel::mixSourceChoices(c.routes, c.options, c.hasMixSource)),
                  c.titles);
    }
}

// Indexes refer to the list as it is shown at that moment, including the empty choice. Since
// choosing a source removes that entry, an index taken before the choice is off by one afterwards.
TEST(PrintSettingsModelTests, ChoosingAMixSourceMakesItTheUsersChoice)
{
    PrintSettingsWorld world;
    world.model.setRoutes(
        {printSettingsRoute("Mix Bus", RouteOutputType::bus, "Out 1-2"), printSettingsRoute("Stems")});
    // The options end with the mapped outputs of the routes.
    ASSERT_EQ(world.page.mixSourceTitles(), (QStringList{"No mapped output", "Mix Bus", "Stems", "Out 1-2"}));
    // With no source set, the selection rests on the empty choice at the head of the list.
    EXPECT_EQ(world.page.mixSourceIndex(), 0);

    // Index 2 is "Stems" here, after "No mapped output" at 0 and "Mix Bus" at 1. Once it is chosen
    // the empty entry goes and the same source is found at index 1.
    world.page.chooseMixSource(2);

    // The whole route is stored, with its type and mapping, not just the title shown in the list.
    EXPECT_EQ(world.settings().mixSource, printSettingsRoute("Stems"));
    EXPECT_TRUE(world.model.isMixSourceUserChosen());
    // The empty choice is gone now that a source is set.
    EXPECT_EQ(world.page.mixSourceTitles(), (QStringList{"Mix Bus", "Stems", "Out 1-2"}));
    EXPECT_EQ(world.page.mixSourceIndex(), 1);
    world.page.chooseMixSource(5); // out of range
    EXPECT_EQ(world.settings().mixSource, printSettingsRoute("Stems"));
}

TEST(PrintSettingsModelTests, MixSourceWarningAndLoadingFollowTheModel)
{
    PrintSettingsWorld world;
    // Four model changes follow: loading on, loading off, new routes and a new source. The page
    // must pass on each of them, and the check at the end is a lower bound, so a change may signal
    // more than once.
    QSignalSpy changed(&world.page, &PrintSettingsModel::mixSourceChanged);
    world.model.setRoutesLoading(true);
    EXPECT_TRUE(world.page.mixSourceLoading());
    world.model.setRoutesLoading(false);
    world.model.setRoutes({printSettingsRoute("Mix Bus", RouteOutputType::bus, "Out 1-2")});
    EXPECT_FALSE(world.page.hasMixSourceWarning());

    // The model accepts a source that is not among its routes. It is kept and reported through the
    // warning instead of being refused or replaced.
    world.model.setMixSource(printSettingsRoute("Gone Bus"));

    EXPECT_TRUE(world.page.hasMixSourceWarning());
    // The page must show the model's own text. The fallback to an empty string keeps a missing
    // warning from throwing, so it shows up as a failed comparison instead.
    EXPECT_EQ(world.page.mixSourceWarning(), QString::fromStdString(world.model.mixSourceWarning().value_or("")));
    // Just the start is fixed, with the source name in curly quotes; the rest of the wording can
    // change without breaking this test.
    EXPECT_TRUE(world.page.mixSourceWarning().startsWith(QStringLiteral("\u201CGone Bus\u201D isn\u2019t in use")));
    EXPECT_GE(changed.count(), 4);
}

// A print counts once it is both in the model and selected, and has a route output of its own. The
// wording follows the number: "None have" for zero and "1 has" for one.
TEST(PrintSettingsModelTests, OverridesNoteCountsSelectedPrintsWithTheirOwnSource)
{
    PrintSettingsWorld world;
    QSignalSpy changed(&world.page, &PrintSettingsModel::overridesNoteChanged);
    EXPECT_EQ(world.page.overridesNote(), QStringLiteral("None have per-print overrides."));
    Print own;
    own.id = QUuid::createUuid();
    own.name = "Drums";
    own.routeOutput = printSettingsRoute("Drum Bus");
    world.model.setPrints({own});
    world.model.setSelectedPrintIDs({own.id});
    EXPECT_EQ(world.page.overridesNote(), QStringLiteral("1 has per-print overrides."));
    // Two signals are expected for the two model calls made after the spy was attached, one
    // setting the prints and one the selection.
    EXPECT_EQ(changed.count(), 2);
}

// --- Audio formats -------------------------------------------------------------------------------

TEST(PrintSettingsModelTests, ANewFormatReadsTheDefaults)
{
    PrintSettingsWorld world;
    // The rows object is held by reference while the formats change, as the next test does too, so
    // the page has to update it in place and not swap in another one.
    PrintSettingsFormatRows& rows = *world.page.formats();
    ASSERT_EQ(rows.rowCount(), 1);
    const QModelIndex row = rows.index(0);
    // Roles return the raw value of a field. Passing it through the title function checks the
    // stored default and its wording together.
    EXPECT_EQ(PrintSettingsModel::audioFormatTitle(rows.data(row, PrintSettingsFormatRows::AudioFormatRole).toInt()),
              "WAV");
    EXPECT_EQ(PrintSettingsModel::sampleRateTitle(rows.data(row, PrintSettingsFormatRows::SampleRateRole).toInt()),
              "44.1k");
    EXPECT_EQ(PrintSettingsModel::bitDepthTitle(rows.data(row, PrintSettingsFormatRows::BitDepthRole).toInt()),
              "24-bit");
    EXPECT_EQ(PrintSettingsModel::fileFormatTitle(rows.data(row, PrintSettingsFormatRows::FileFormatRole).toInt()),
              "1 file (Interleaved)");
    EXPECT_FALSE(rows.data(row, PrintSettingsFormatRows::AddFormatToFileNameRole).toBool());
    // A new model already has one format, and the last one cannot be removed, so the list does not
    // become empty through the page.
    EXPECT_FALSE(world.page.canRemoveFormats());
}

TEST(PrintSettingsModelTests, AddingAndRemovingFormatsShowsTheRemoveButtonFromTwoOn)
{
    PrintSettingsWorld world;
    PrintSettingsFormatRows& rows = *world.page.formats();
    QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&rows, &QAbstractItemModel::rowsRemoved);

    world.page.addFormat();
    EXPECT_EQ(rows.rowCount(), 2);
    EXPECT_TRUE(world.page.canRemoveFormats());
    // Adding must go through rowsInserted and removing through rowsRemoved, once each. An attached
    // view relies on these to keep its rows in step with the list.
    EXPECT_EQ(inserted.count(), 1);

    // Marking row 1 as MP3 tells the two rows apart. After row 0 is removed, finding MP3 at the
    // front proves that the right one went and the other moved up.
    world.page.setAudioFormat(1, static_cast<int>(AudioFormat::mp3));
    world.page.removeFormat(0);
    EXPECT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_FALSE(world.page.canRemoveFormats());
    EXPECT_EQ(world.settings().formats.front().audioFormat, AudioFormat::mp3);
    EXPECT_TRUE(rows.data(rows.index(0), PrintSettingsFormatRows::IsMp3Role).toBool());
}

TEST(PrintSettingsModelTests, EachFieldWritesOnlyItselfAndOutOfRangeRowsNothing)
{
    PrintSettingsWorld world;
    // The format starts with values this test never sets through the page: includeMp3, normalize
    // and an unusual sample rate. A setter that rebuilt the format instead of changing one field
    // would lose them.
    MultipleAudioFormat stored = world.settings().formats.front();
    stored.includeMp3 = true;
    stored.normalize = Normalize::on;
    stored.sampleRate = 22050; // not among the offered rates: kept until the user picks another
    Settings next = world.settings();
    next.formats = {stored};
    world.model.setSettings(next);

    world.page.setAudioFormat(0, static_cast<int>(AudioFormat::mp3));
    world.page.setMp3Quality(0, static_cast<int>(MP3Quality::low));
    // Going to MP3 and back to AIFF must not reset the MP3 quality picked in between, so each
    // field is stored whatever the current format is.
    world.page.setAudioFormat(0, static_cast<int>(AudioFormat::aiff));
    world.page.setBitDepth(0, 16);
    world.page.setFileFormat(0, static_cast<int>(FileFormat::multipleMono));
    // There is one format, so row 1 is just past the end and row -1 before the start. Both writes
    // must be dropped without adding a row or changing row 0.
    world.page.setSampleRate(1, 96000);
    world.page.setBitDepth(-1, 32);

    // The expected value is the stored format plus the four fields written to row 0. Comparing the
    // whole struct also catches a change to a field that is not listed here.
    MultipleAudioFormat expected = stored;
    expected.audioFormat = AudioFormat::aiff;
    expected.mp3Quality = MP3Quality::low;
    expected.bitDepth = 16;
    expected.fileFormat = FileFormat::multipleMono;
    ASSERT_EQ(world.settings().formats.size(), 1u);
    EXPECT_EQ(world.settings().formats.front(), expected);
    EXPECT_EQ(world.settings().formats.front().sampleRate, 22050);
}

TEST(PrintSettingsModelTests, TheSuffixStyleReadsUnderscoreBitUntilOneIsChosen)
{
    PrintSettingsWorld world;
    world.page.setAddFormatToFileName(0, true);
    PrintSettingsFormatRows& rows = *world.page.formats();
    // The row always offers a style to show, even while the setting is empty. The fallback exists
    // for display alone, as the has_value check below confirms, so reading it must not write it.
    const int style = rows.data(rows.index(0), PrintSettingsFormatRows::FormatSuffixStyleRole).toInt();
    EXPECT_EQ(world.page.suffixStyleTitle(0, style), QStringLiteral("44k_24bit"));
    EXPECT_FALSE(world.settings().formats.front().formatSuffixStyle.has_value());

    // Titles are samples built from the row's own rate and depth. With 44100 and 24 the first
    // style shortens the rate to 44k, while the other two keep 44.1.
    QStringList titles;
    for (const QVariant& item : PrintSettingsModel::suffixStyleItems()) {
        titles.append(world.page.suffixStyleTitle(0, item.toInt()));
    }
    EXPECT_EQ(titles, (QStringList{"44k_24bit", "44.1kHz24b", "44.1k@24b"}));

    world.page.setFormatSuffixStyle(0, static_cast<int>(FormatSuffixStyle::kiloHertzBits));
    // Turning the suffix off keeps the chosen style, in the same way as the delivery position is
    // kept.
    world.page.setAddFormatToFileName(0, false);
    EXPECT_EQ(world.settings().formats.front().formatSuffixStyle, FormatSuffixStyle::kiloHertzBits);
    EXPECT_EQ(world.settings().formats.front().addFormatToFileName, false);

    // A new rate changes the samples at once: the third style goes from "44.1k@24b" to "48k@24b".
    world.page.setSampleRate(0, 48000);
    EXPECT_EQ(world.page.suffixStyleTitle(0, static_cast<int>(FormatSuffixStyle::atBits)), QStringLiteral("48k@24b"));
}

TEST(PrintSettingsModelTests, ARowOutOfRangeReadsTheNewFormatDefaults)
{
    // formatAt checks the index at both ends before it reads. Position 3 of an empty list and
    // position -1 give the defaults of a new format, while a valid position returns the stored
    // one.
    EXPECT_EQ(PrintSettingsFormatRows::formatAt({}, 3), newExportAudioFormat());
    MultipleAudioFormat mp3;
    mp3.audioFormat = AudioFormat::mp3;
    EXPECT_EQ(PrintSettingsFormatRows::formatAt({mp3}, 0), mp3);
    EXPECT_EQ(PrintSettingsFormatRows::formatAt({mp3}, -1), newExportAudioFormat());
}

// --- Destination ---------------------------------------------------------------------------------

TEST(PrintSettingsModelTests, FolderLabelPrefersTheChosenFolderAndAbbreviatesHome)
{
    struct Case {
        std::string custom;
        std::optional<std::string> defaultFolder;
        std::string expected;
    };
    // The home folder is passed in, so the result does not depend on the machine that runs the
    // test.
    const std::string home = "/home/mia";
    // A custom folder wins over the default, and an empty default counts as none. Home must match
    // as a whole path component: "/home/mia" becomes "~", but "/home/miabella/Prints" merely
    // starts with the same letters and stays as it is.
    const std::vector<Case> cases{
        {"", "/home/mia/Sessions/Song/Bounced Files", "~/Sessions/Song/Bounced Files"},
        {"", std::nullopt, "No folder selected"},
        {"", std::string(), "No folder selected"},
        {"/Volumes/Mix/Prints", "/home/mia/Sessions/Song/Bounced Files", "/Volumes/Mix/Prints"},
        {"/home/mia", std::nullopt, "~"},
        {"/home/miabella/Prints", std::nullopt, "/home/miabella/Prints"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PrintSettingsModel::folderLabel(c.custom, c.defaultFolder, home), c.expected) << c.custom;
    }
}

TEST(PrintSettingsModelTests, WithoutASessionTheDefaultFolderLabelIsNoFolder)
{
    PrintSettingsWorld world;
    EXPECT_EQ(world.page.folderLabel(), QStringLiteral("No folder selected"));
    EXPECT_FALSE(world.page.folderIsCustom());
}

TEST(PrintSettingsModelTests, TheFallbackFolderFollowsTheLocation)
{
    // When the first field is true the path beside it is ignored, even if it is filled in. A path
    // made of spaces counts as no folder.
    EXPECT_EQ(PrintSettingsModel::fallbackFolder({true, "/Volumes/Mix", false}), std::nullopt);
    EXPECT_EQ(PrintSettingsModel::fallbackFolder({false, "  ", false}), std::nullopt);
    EXPECT_EQ(PrintSettingsModel::fallbackFolder({false, "/Volumes/Mix", false}),
              std::filesystem::path("/Volumes/Mix"));
}

TEST(PrintSettingsModelTests, AChosenFolderBecomesTheDestinationAndItsParentIsRemembered)
{
    // Declared before the world, the temporary folder outlives it and is deleted from disk when
    // the test ends.
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const std::filesystem::path prints = std::filesystem::path(root.path().toStdString()) / "Mix" / "Prints";
    std::filesystem::create_directories(prints);
    PrintSettingsWorld world;
    QSignalSpy presented(&world.page, &PrintSettingsModel::isFolderPickerPresentedChanged);

    world.page.chooseFolder();
    ASSERT_EQ(world.picker.requests.size(), 1u);
    EXPECT_TRUE(world.page.isFolderPickerPresented());
    EXPECT_EQ(world.picker.requests[0].allowedContentTypes, QList<uikit::ContentType>{uikit::ContentType::folder()});
    EXPECT_FALSE(world.picker.requests[0].allowsMultipleSelection);
    // Nothing has been remembered or chosen yet, so the request names no starting folder.
    EXPECT_EQ(world.picker.requests[0].startingFolder, std::nullopt);

    // The answer closes the chooser, stores the folder and remembers its parent. The presented
    // flag has then changed twice, once on opening and once here.
    world.picker.answer(QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(prints.string()))});

    EXPECT_FALSE(world.page.isFolderPickerPresented());
    EXPECT_EQ(presented.count(), 2);
    EXPECT_EQ(world.settings().location, (ExportLocation{false, prints.string(), false}));
    EXPECT_EQ(world.page.folderLabel(), QString::fromStdString(prints.string()));
    EXPECT_TRUE(world.page.folderIsCustom());
    EXPECT_EQ(ui::RememberedFileDialogDirectory::rememberedURL(ui::FilePickerLocation::printFolder, *world.defaults),
              prints.parent_path());

    world.page.chooseFolder();
    ASSERT_EQ(world.picker.requests.size(), 2u);
    // The second chooser opens in the remembered parent "Mix", although "Prints" is now the custom
    // folder: a remembered folder comes before the custom one.
    EXPECT_EQ(world.picker.requests[1].startingFolder, prints.parent_path());
}

TEST(PrintSettingsModelTests, ACancelledChooserChangesNothing)
{
    PrintSettingsWorld world;
    const Settings before = world.settings();
    world.page.chooseFolder();
    world.page.chooseFolder(); // already shown: no second chooser
    ASSERT_EQ(world.picker.requests.size(), 1u);
    // An empty answer means the user cancelled. It still has to clear the presented flag, or the
    // guard against a second chooser would keep the page from opening one again.
    world.picker.answer(std::nullopt);
    EXPECT_FALSE(world.page.isFolderPickerPresented());
    EXPECT_EQ(world.settings(), before);
    EXPECT_EQ(ui::RememberedFileDialogDirectory::rememberedURL(ui::FilePickerLocation::printFolder, *world.defaults),
              std::nullopt);
}

TEST(PrintSettingsModelTests, TheChooserOpensInTheCustomFolderUnlessTheSessionFolderIsSet)
{
    QTemporaryDir custom;
    ASSERT_TRUE(custom.isValid());
    PrintSettingsWorld world;
    Settings next = world.settings();
    next.location = ExportLocation{false, custom.path().toStdString(), false};
    world.model.setSettings(next);
    // Nothing is remembered in this world, so the custom folder itself is the starting point.
    EXPECT_EQ(world.page.chooserStartingFolder(), std::filesystem::path(custom.path().toStdString()));

    // The path stays in the location and only the flag changes, so the flag alone must be enough
    // to rule the custom folder out.
    next.location.isSessionFolder = true;
    world.model.setSettings(next);
    EXPECT_EQ(world.page.chooserStartingFolder(), std::nullopt);
}

} // namespace
} // namespace quenda::exportscreens
