/*
 * Tests the editors of a category's instrument words and of its strip-silence values, mostly by
 * what they leave in the settings store. EditorWorld seeds three categories and gives both editors
 * the same pane; a test then picks a category by id, acts on an editor and reads the store back
 * through idsOf or category. StripWorld adds a fixed locale and a counter of haptic ticks. The
 * word tests turn on one rule: words are matched by a normalised form, but a custom word is stored
 * as it was typed.
 */
#include "SettingsWindowWorld.h"

#include <Quenda2/platform/SystemInfo.h>
#include <Quenda2/settings/SettingsStore.h>
#include <Quenda2/settingswindow/CategoryInstrumentsEditor.h>
#include <Quenda2/settingswindow/CategoryStripSilenceEditor.h>
#include <Quenda2/settingswindow/ImportSettingsPaneModel.h>

#include <QLocale>

#include <gtest/gtest.h>

#include <limits>

namespace quenda::test {
namespace {

using settingswindow::CategoryInstrumentsEditor;
using settingswindow::CategoryStripSilenceEditor;

// The last field tells the two kinds apart: false for a library word, true for a custom one, whose
// id is also its name.
InstrumentType builtIn(const std::string& id) { return {id, CategoryInstrumentsEditor::libraryDisplayName(id).toStdString(), false}; }
InstrumentType custom(const std::string& id) { return {id, id, true}; }

// The remaining fields keep their defaults, among them the strip values that the first
// strip-silence test reads.
ImportCategoryDefault categoryOf(std::string id, std::string name, std::vector<InstrumentType> words)
{
    ImportCategoryDefault c;
    c.id = std::move(id);
    c.name = std::move(name);
    c.instruments = std::move(words);
    return c;
}

// Three categories: Drums holds kick, Percussion holds maraca, Empty holds nothing.
struct EditorWorld : WindowWorld {
    CategoryInstrumentsEditor words;
    CategoryStripSilenceEditor strip;

    EditorWorld()
    {
        // Comes first, because the lines below work on the model's store and pane.
        model.prepareOnAppear();
        store().modifyImportDefaults([](ImportDefaults& d) {
            // Replaces the whole list, so positions 0, 1 and 2 are Drums, Percussion and Empty.
            // category() and the tests that write categories[n] rely on that order.
            d.categories = {categoryOf("D", "Drums", {builtIn("kick")}),
                            categoryOf("P", "Percussion", {builtIn("maraca")}),
                            categoryOf("E", "Empty", {})};
        });
        words.setPane(model.importsPane());
        strip.setPane(model.importsPane());
    }
    SettingsStore& store() { return *model.store(); }
    // Ids come in stored order. An unknown category gives an empty list, just like one without
    // words.
    std::vector<std::string> idsOf(const std::string& category)
    {
        std::vector<std::string> out;
        for (const auto& c : store().importDefaults().categories) {
            if (c.id == category) {
                for (const auto& w : c.instruments) {
                    out.push_back(w.id);
                }
            }
        }
        return out;
    }
    // The position is not checked, so it must be 0, 1 or 2 with the seeded list.
    const ImportCategoryDefault& category(int at) { return store().importDefaults().categories[static_cast<std::size_t>(at)]; }
};

using Ids = std::vector<std::string>;

TEST(CategoryInstrumentsCell, theHelpTellsAnEmptyCategoryItCatchesNothing)
{
    EXPECT_TRUE(settingswindow::ImportCategoryRows::elementsHelp(0).startsWith("This category claims no elements"));
    EXPECT_TRUE(settingswindow::ImportCategoryRows::elementsHelp(3).endsWith("click to edit"));
}

TEST(CategoryInstrumentsEditor, claimsAndCustomWordsMoveWordsByTheirNormalisedForm)
{
    // The three lists are the ids expected in each category afterwards, since a claim can change
    // the previous owner as well.
    struct Case {
        const char* name;
        QString editing;
        bool library; // claim a library word, else add a custom one
        QString word;
        Ids drums, percussion, empty;
    };
    // "  Kicks  " normalises to kick. Drums already holds that, so nothing changes there; added to
    // Empty, it removes kick from Drums and is stored as "Kicks". Only the outer blanks go: "\tSub
    // Kick \n" is kept as "Sub  Kick".
    const std::vector<Case> cases{
        {"a held word in another spelling adds nothing", "D", false, "  Kicks  ", {"kick"}, {"maraca"}, {}},
        {"a custom word takes another category's word", "E", false, " Kicks ", {}, {"maraca"}, {"Kicks"}},
        {"a library word moves from its owner", "E", true, "kick", {}, {"maraca"}, {"kick"}},
        {"a free library word is appended", "D", true, "snare", {"kick", "snare"}, {"maraca"}, {}},
        {"maracas is the same word as maraca", "E", false, "maracas", {"kick"}, {}, {"maracas"}},
        {"inner spaces and case stay", "E", false, "\tSub  Kick \n", {"kick"}, {"maraca"}, {"Sub  Kick"}},
        {"blanks add nothing", "E", false, "   ", {"kick"}, {"maraca"}, {}},
    };
    for (const Case& c : cases) {
        // A new world for each case, so that no claim carries over to the next.
        EditorWorld w;
        w.words.setCategoryID(c.editing);
        if (c.library) {
            w.words.claimLibraryWord(c.word);
        } else {
            w.words.setNewName(c.word);
            // Only a blank name bars adding; a word already held may be submitted and simply adds
            // nothing.
            EXPECT_EQ(w.words.canAdd(), !c.word.trimmed().isEmpty()) << c.name;
            w.words.addCustomWord();
            // The field is emptied whether or not a word was added.
            EXPECT_EQ(w.words.newName(), QString()) << c.name;
        }
        EXPECT_EQ(w.idsOf("D"), c.drums) << c.name;
        EXPECT_EQ(w.idsOf("P"), c.percussion) << c.name;
        EXPECT_EQ(w.idsOf("E"), c.empty) << c.name;
    }
}

TEST(CategoryInstrumentsEditor, unclaimRemovesTheExactIdFromThisCategoryOnly)
{
    EditorWorld w;
    w.store().modifyImportDefaults([](ImportDefaults& d) {
        // Two copies of "kick" and a custom "Kick": removing by exact id takes both copies and
        // leaves the other spelling.
        d.categories[2].instruments = {builtIn("kick"), custom("Kick"), builtIn("snare"), builtIn("kick")};
    });
    w.words.setCategoryID("E");
    w.words.unclaim("kick");
    EXPECT_EQ(w.idsOf("E"), (Ids{"Kick", "snare"}));
    EXPECT_EQ(w.idsOf("D"), Ids{"kick"});

    w.words.setCategoryID("D");
    // With kick gone from Drums, only Empty's custom word still has that form, so the library has
    // to find the owner by the normalised form and not by the id.
    w.words.unclaim("kick");
    QVariantMap kick;
    for (const QVariant& word : w.words.librarySections()[0].toMap()["words"].toList()) {
        if (word.toMap()["id"] == "kick") {
            kick = word.toMap();
        }
    }
    // Kick must be listed again now that Drums no longer holds it; an own word would be hidden.
    ASSERT_FALSE(kick.isEmpty());
    EXPECT_EQ(kick["owner"], "in Empty"); // Empty's custom "Kick" has the same normalised form
}

TEST(CategoryInstrumentsEditor, theLibraryShowsOwnersAndTheirSymbolsAndHidesOwnWords)
{
    EditorWorld w;
    w.words.setCategoryID("E");
    w.words.setTab(CategoryInstrumentsEditor::library);
    const QVariantList sections = w.words.librarySections();
    // Empty holds nothing, so no family loses all its words and drops out.
    ASSERT_EQ(sections.size(), 12);
    EXPECT_EQ(sections[0].toMap()["title"], "DRUMS");
    const auto wordOf = [&sections](int section, const QString& id) {
        for (const QVariant& word : sections[section].toMap()["words"].toList()) {
            if (word.toMap()["id"] == id) {
                return word.toMap();
            }
        }
        return QVariantMap{};
    };
    EXPECT_EQ(wordOf(0, "kick")["owner"], "in Drums");
    // The arrow marks a word that would move from another category, the plus sign one that is
    // free.
    EXPECT_EQ(wordOf(0, "kick")["symbol"], "arrow.left.circle");
    EXPECT_EQ(wordOf(0, "kick")["tooltip"], "Move \u201CKick\u201D here from \u201CDrums\u201D");
    EXPECT_EQ(wordOf(0, "snare")["owner"], "");
    EXPECT_EQ(wordOf(0, "snare")["symbol"], "plus.circle");
    EXPECT_EQ(wordOf(0, "snare")["tooltip"], "Claim \u201CSnare\u201D for this category");

    w.words.setCategoryID("P");
    // wordOf still reads the list taken while Empty was edited, where maraca has another owner.
    // The list fetched next is Percussion's own, and there the word is hidden.
    EXPECT_EQ(wordOf(1, "maraca")["owner"], "in Percussion");
    const QVariantList own = w.words.librarySections();
    for (const QVariant& word : own[1].toMap()["words"].toList()) {
        EXPECT_NE(word.toMap()["id"], "maraca");
        // The library has both spellings, and holding either one hides both.
        EXPECT_NE(word.toMap()["id"], "maracas");
    }
}

TEST(CategoryInstrumentsEditor, theLibraryFilterUsesNormalisedHeldWordsAndTheTrimmedSearch)
{
    const auto words = [](const std::vector<CategoryInstrumentsEditor::LibraryFamily>& families) {
        Ids out;
        for (const auto& f : families) {
            out.insert(out.end(), f.words.begin(), f.words.end());
        }
        return out;
    };
    const auto contains = [](const Ids& ids, const std::string& word) {
        return std::find(ids.begin(), ids.end(), word) != ids.end();
    };
    const Ids all = words(CategoryInstrumentsEditor::filteredLibrary({}, ""));
    const Ids withoutSnare = words(CategoryInstrumentsEditor::filteredLibrary({custom("Snares")}, ""));
    EXPECT_TRUE(contains(all, "snare"));
    EXPECT_FALSE(contains(withoutSnare, "snare"));
    // Comparing sizes shows that exactly one word went and no other was hidden with it.
    EXPECT_EQ(withoutSnare.size() + 1, all.size());

    const Ids withoutMaraca = words(CategoryInstrumentsEditor::filteredLibrary({builtIn("maraca")}, ""));
    EXPECT_FALSE(contains(withoutMaraca, "maraca"));
    EXPECT_FALSE(contains(withoutMaraca, "maracas"));
    // Two fewer, because maraca and maracas share one normalised form.
    EXPECT_EQ(withoutMaraca.size() + 2, all.size());

    const Ids withoutSax = words(CategoryInstrumentsEditor::filteredLibrary({custom("sax")}, ""));
    EXPECT_FALSE(contains(withoutSax, "sax"));
    EXPECT_EQ(withoutSax.size() + 1, all.size());

    const auto kickSearch = CategoryInstrumentsEditor::filteredLibrary({}, "  KICK ");
    // Families without a match are left out, so a single one remains.
    ASSERT_EQ(kickSearch.size(), 1U);
    EXPECT_EQ(kickSearch[0].family->id, "drums");
    EXPECT_EQ(kickSearch[0].words, Ids{"kick"});
    EXPECT_TRUE(CategoryInstrumentsEditor::filteredLibrary({}, "Drums Family").empty());
}

TEST(CategoryInstrumentsEditor, libraryDisplayNamesSpellKnownWordsAsMusiciansDo)
{
    // The first two have spellings of their own; the others just get a capital on each word.
    const std::vector<std::pair<std::string, QString>> cases{
        {"sfx", "SFX"}, {"hihat", "HiHat"}, {"drum machine", "Drum Machine"}, {"kick", "Kick"}, {"bass flute", "Bass Flute"}};
    for (const auto& [word, shown] : cases) {
        EXPECT_EQ(CategoryInstrumentsEditor::libraryDisplayName(word), shown) << word;
    }
}

TEST(CategoryInstrumentsEditor, theClaimedFilterMatchesNameOrIdAndQuotesTheSearchAsTyped)
{
    const std::vector<InstrumentType> held{builtIn("kick"), custom("Kick Sub"), builtIn("snare"), custom("Café")};
    const auto ids = [](const std::vector<InstrumentType>& words) {
        Ids out;
        for (const auto& w : words) {
            out.push_back(w.id);
        }
        return out;
    };
    EXPECT_EQ(ids(CategoryInstrumentsEditor::filteredClaimed(held, "  KICK ")), (Ids{"kick", "Kick Sub"}));
    // A blank search filters nothing.
    EXPECT_EQ(ids(CategoryInstrumentsEditor::filteredClaimed(held, " ")), ids(held));
    // The search ignores case but not accents.
    EXPECT_TRUE(CategoryInstrumentsEditor::filteredClaimed(held, "cafe").empty());

    EditorWorld w;
    w.store().modifyImportDefaults([&held](ImportDefaults& d) { d.categories[2].instruments = held; });
    w.words.setCategoryID("E");
    // Counts all held words; the same number is expected below while a search matches none of
    // them.
    EXPECT_EQ(w.words.claimedTabTitle(), "Claimed 4");
    QVariantList sections = w.words.claimedSections();
    ASSERT_EQ(sections.size(), 2);
    EXPECT_EQ(sections[0].toMap()["title"], "BUILT-IN");
    EXPECT_TRUE(sections[0].toMap()["showsHeader"].toBool());
    EXPECT_EQ(sections[1].toMap()["words"].toList()[0].toMap()["tooltip"], "Stop claiming \u201CKick Sub\u201D");

    w.words.setSearchText("snare");
    sections = w.words.claimedSections();
    ASSERT_EQ(sections.size(), 1);
    EXPECT_TRUE(sections[0].toMap()["showsHeader"].toBool()); // both kinds are held

    w.words.setSearchText(" zz ");
    EXPECT_EQ(w.words.claimedTabTitle(), "Claimed 4");
    // The message quotes the search with its blanks, although the filter trims them.
    EXPECT_EQ(w.words.claimedMessage(), "No claimed instrument matches \u201C zz \u201D.");

    w.words.setTab(CategoryInstrumentsEditor::library); // each tab keeps its own search
    EXPECT_EQ(w.words.searchText(), "");
    EXPECT_EQ(w.words.searchPrompt(), "Search the library");
    w.words.setSearchText("   ");
    w.words.setTab(CategoryInstrumentsEditor::claimed);
    // The blanks typed in the library tab have not replaced this tab's text.
    EXPECT_EQ(w.words.searchText(), " zz ");

    w.words.setCategoryID("D");
    w.words.setSearchText("");
    // Drums holds built-in words only, so there is no second kind to set apart by a header.
    EXPECT_FALSE(w.words.claimedSections()[0].toMap()["showsHeader"].toBool());
}

TEST(CategoryInstrumentsEditor, anEmptyCategoryOffersFillingOnlyWhenItsNameCallsForWords)
{
    EditorWorld w;
    w.words.setCategoryID("E");
    EXPECT_EQ(w.words.fillTitle(), "");
    EXPECT_EQ(w.words.claimedMessage(),
              "This category claims nothing, so no track lands in it and it prints nothing. Add elements from the Library.");
    // The offer depends on the name: "Empty" calls for no words, while "Drums" does.
    w.store().modifyImportDefaults([](ImportDefaults& d) { d.categories[2].name = "Drums"; });
    EXPECT_EQ(w.words.fillTitle(), "Claim the \u201CDrums\u201D words");
    w.words.fillFromName();
    const Ids filled = w.idsOf("E");
    EXPECT_NE(std::find(filled.begin(), filled.end(), "kick"), filled.end());
    // Filling claims words as a single claim does, so kick leaves its old owner.
    EXPECT_EQ(w.idsOf("D"), Ids{});
    // The offer ends once the category holds words.
    EXPECT_EQ(w.words.fillTitle(), "");
}

TEST(CategoryInstrumentsEditor, aCategoryHoldingEveryWordSaysSoOrQuotesTheSearch)
{
    EditorWorld w;
    std::vector<InstrumentType> every;
    for (const auto& family : InstrumentVocabulary::families()) {
        for (const auto& word : family.canonicals) {
            every.push_back(builtIn(word));
        }
    }
    w.store().modifyImportDefaults([&every](ImportDefaults& d) { d.categories[2].instruments = every; });
    w.words.setCategoryID("E");
    w.words.setTab(CategoryInstrumentsEditor::library);
    EXPECT_TRUE(w.words.librarySections().isEmpty());
    EXPECT_EQ(w.words.libraryMessage(), "This category already claims every word the recogniser knows.");
    w.words.setSearchText("  ");
    // Blanks count as typed text for this message, so it quotes them instead of saying that every
    // word is claimed.
    EXPECT_EQ(w.words.libraryMessage(), "Nothing in the library matches \u201C  \u201D.");
}

struct StripWorld : EditorWorld {
    // Takes the current default locale when the member is made, before the constructor's body
    // replaces it.
    QLocale saved;
    int ticks = 0;
    SystemInfo::HapticPerformer previous;
    StripWorld()
    {
        // The grouping in texts such as "4,000" follows the default locale, so it is fixed here.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        previous = SystemInfo::installHapticPerformer([this] { ++ticks; });
        strip.setCategoryID("P");
    }
    // The locale and the performer are global. The performer also captures this object, so it must
    // be gone before the object is.
    ~StripWorld()
    {
        SystemInfo::installHapticPerformer(previous);
        QLocale::setDefault(saved);
    }
    // Rows are 0 threshold, 1 minimum duration, 2 start pad and 3 end pad.
    QString shown(int row) { return strip.rows()[row].toMap()["text"].toString(); }
};

TEST(CategoryStripSilenceEditor, fieldsShowRoundedValuesAndClampWhatIsTyped)
{
    StripWorld w;
    EXPECT_EQ(w.shown(0), "-50");
    EXPECT_EQ(w.shown(1), "100");
    EXPECT_EQ(w.shown(2), "0");
    struct Case {
        int row;
        QString text;
        bool accepted;
        QString shown;
    };
    // The cases share one world and run in order, so a refused text shows what an earlier case
    // left: "12.5" and "abc" keep 1,250. Accepted numbers are held to the row's range, as 5000
    // becomes 4,000 and -10 becomes -20.
    const std::vector<Case> cases{
        {3, "5000", true, "4,000"}, {1, "-5", true, "0"},      {0, "-100", true, "-90"},
        {0, "-10", true, "-20"},    {2, " 1,250 ", true, "1,250"}, {2, "12.5", false, "1,250"},
        {2, "abc", false, "1,250"}, {1, "", false, "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(w.strip.commitText(c.row, c.text), c.accepted) << c.text.toStdString();
        EXPECT_EQ(w.shown(c.row), c.shown) << c.text.toStdString();
    }
    EXPECT_EQ(w.category(1).stripParams.endPadMs, 4000);
    EXPECT_EQ(w.category(1).stripParams.minDurationSeconds, 0);
    EXPECT_EQ(w.category(1).stripParams.thresholdDBFS, -20.0F);
}

TEST(CategoryStripSilenceEditor, aStoredValueFarOutsideItsRangeShowsSaturatedAndStaysUntilEdited)
{
    // Halves round away from zero: -47.5 gives -48 and 12.5 gives 13.
    EXPECT_EQ(CategoryStripSilenceEditor::shownInteger(-47.5), -48);
    EXPECT_EQ(CategoryStripSilenceEditor::shownInteger(12.5), 13);
    // Converting a double outside the range of qint64 is undefined in C++, so such values have to
    // be held at the limits first.
    EXPECT_EQ(CategoryStripSilenceEditor::shownInteger(1e300), std::numeric_limits<qint64>::max());
    EXPECT_EQ(CategoryStripSilenceEditor::shownInteger(-1e300), std::numeric_limits<qint64>::min());
    EXPECT_EQ(CategoryStripSilenceEditor::shownInteger(std::numeric_limits<double>::infinity()),
              std::numeric_limits<qint64>::max());

    StripWorld w;
    w.store().modifyImportDefaults([](ImportDefaults& d) { d.categories[1].stripParams.startPadMs = 1e30; });
    EXPECT_EQ(w.shown(2), QLocale().toString(std::numeric_limits<qint64>::max()));
    // Showing the value must not write the saturated number back.
    EXPECT_EQ(w.category(1).stripParams.startPadMs, 1e30);
    w.strip.slide(2, 3999.5);
    // The first edit replaces the stored value and keeps its fraction.
    EXPECT_EQ(w.category(1).stripParams.startPadMs, 3999.5);
}

TEST(CategoryStripSilenceEditor, slidersStoreFractionsAndTickOnceOnArrivingAtAnEnd)
{
    StripWorld w;
    w.strip.slide(0, -47.3);
    EXPECT_EQ(w.shown(0), "-47");
    EXPECT_EQ(w.ticks, 0);
    w.strip.slide(0, -90);
    // Arriving at -90, the lower end, gives the tick.
    EXPECT_EQ(w.ticks, 1);
    w.strip.slide(0, -90);
    // -95 is held at -90, where the slider already was, so it is no new arrival.
    w.strip.slide(0, -95); // held at the end
    EXPECT_EQ(w.ticks, 1);
    w.strip.slide(0, -60);
    // Leaving an end does not tick.
    EXPECT_EQ(w.ticks, 1);
    // Typed values tick as well: -5 is held at -20, the upper end, and the value was at -60
    // before.
    EXPECT_TRUE(w.strip.commitText(0, "-5"));
    EXPECT_EQ(w.ticks, 2);
}

TEST(CategoryStripSilenceEditor, applyCopiesTheFourValuesOntoAllOrTheSelectionLeavingSwitches)
{
    StripWorld w;
    // Only Drums has its switch on, so a copied switch would show up on either side.
    w.store().modifyImportDefaults([](ImportDefaults& d) { d.categories[0].stripSilence = true; });
    w.strip.slide(0, -47.3);
    EXPECT_EQ(w.strip.applyTitle(), "Apply to All");
    EXPECT_EQ(w.strip.applyTooltip(), "Copies these four values onto every category. Their on/off switches aren\u2019t touched.");
    w.strip.apply();
    for (int at = 0; at < 3; ++at) {
        // The threshold is stored with its fraction, though the field shows -47; the literal is a
        // float to match the stored type.
        EXPECT_EQ(w.category(at).stripParams.thresholdDBFS, -47.3F);
    }
    EXPECT_TRUE(w.category(0).stripSilence);
    EXPECT_FALSE(w.category(2).stripSilence);

    // Percussion, the edited category, is not selected but remains the source of the values.
    w.strip.setSelection({"D", "E"});
    EXPECT_EQ(w.strip.applyTitle(), "Apply to Selected (2)");
    // Held to 4000 before it is copied, so the selected categories get the held value and not the
    // typed one.
    w.strip.commitText(3, "5000");
    w.strip.apply();
    EXPECT_EQ(w.category(0).stripParams.endPadMs, 4000);
    EXPECT_EQ(w.category(2).stripParams.endPadMs, 4000);
    EXPECT_TRUE(w.category(0).stripSilence);
}

} // namespace
} // namespace quenda::test
