// The shipped vocabulary against names the golden table does not hold: instruments that once
// shared an entry and so a display word with another, post-production stems, and names whose
// words merely contain a form. A second table, tests/fixtures/plain_words.txt, holds ordinary
// words and audio terms; every one of them that contains a form of the vocabulary is classified
// and must settle no instrument. Like the golden table, the expectations are an engineer's
// judgement: a failing row is mended in the vocabulary, not here.
#include <VeltoRenameKit/classifier/VeltoClassifier.h>
#include <VeltoRenameKit/knowledge/KnowledgeBase.h>
#include <VeltoRenameKit/tokenizer/NameTokenizer.h>

#include <TestSupport/Fixtures.h>

#include "tests/knowledge/KnowledgeBaseTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace shippednames {

using vrk::KnowledgeBase;
using vrk::ProcessingLevel;
using vrk::RenameResult;
using vrk::VeltoClassifier;
namespace KBCache = vrk::KBCache;

struct NameCase {
    const char* name;
    const char* category;    // null: the name settles nothing
    const char* displayName; // the proposed track name; null where nothing is settled
};

constexpr const char* none = nullptr;

// clang-format off
const NameCase nameCases[] = {
    // Everyday drum names, to show the split entries leave the kit alone.
    {"Kick In 2", "DRUMS", "KICK IN 2"},
    {"Kick Out 3", "DRUMS", "KICK OUT 3"},
    {"Kick Sub_02.wav", "DRUMS", "KICK SUB 02"},
    {"Kik Out", "DRUMS", "KICK OUT"},
    {"Snare Top 2", "DRUMS", "SNARE TOP 2"},
    {"Snare Btm 03.wav", "DRUMS", "SNARE BOTTOM 03"},
    {"Snr Top", "DRUMS", "SNARE TOP"},
    {"HH Closed", "DRUMS", "HH CLOSED"},
    {"Hi Hat Open", "DRUMS", "HH OPEN"},
    {"Tom 3", "DRUMS", "TOM 3"},
    {"Floor Tom 2", "DRUMS", "FLOOR TOM 2"},
    {"Floor", "DRUMS", "FLOOR TOM"},
    {"Rack Tom 1", "DRUMS", "RACK TOM 1"},
    {"OH Mono", "DRUMS", "OH MONO"},
    {"Overhead L", "DRUMS", "OH L"},
    {"Crash R", "DRUMS", "CRASH R"},
    {"China", "DRUMS", "CHINA"},
    {"China Cym", "DRUMS", "CHINA"},
    {"Splash Cym", "DRUMS", "SPLASH"},
    {"Room Mono", "DRUMS", "ROOM MONO"},
    {"Drum Kit", "DRUMS", "DRUMS"},
    {"Kit Bus", "DRUMS", "DRUMS BUS"},

    // An "808" track is the sub bass of modern production, so it files under bass; beside a drum
    // word it is that drum from the machine, and the drum's category comes first.
    {"Kick 808", "DRUMS", "KICK 808"},
    {"Snare 808", "DRUMS", "SNARE 808"},
    {"808", "BASS", "808"},
    {"808 Sub", "BASS", "808 SUB"},
    {"Sub 808", "BASS", "SUB 808"},
    {"808 Bass", "BASS", "808 BASS"},
    {"808s_Glide.wav", "BASS", "808"},

    // Percussion that shared one entry and one display word with another instrument ("TIMBALES",
    // "STEEL PAN", "DARBUKA"): each now has its own name. The classifier files percussion under
    // drums.
    {"Gong Hit", "DRUMS", "GONG HIT"},
    {"Gong", "DRUMS", "GONG"},
    {"Surdo 1", "DRUMS", "SURDO 1"},
    {"Tam Tam Swell", "DRUMS", "TAM TAM SWELL"},
    {"Timbales", "DRUMS", "TIMBALES"},
    {"Repinique", "DRUMS", "REPINIQUE"},
    {"Kalimba Loop", "DRUMS", "KALIMBA LOOP"},
    {"Mbira", "DRUMS", "MBIRA"},
    {"Washboard", "DRUMS", "WASHBOARD"},
    {"Vibraslap", "DRUMS", "VIBRASLAP"},
    {"Steel Pan", "DRUMS", "STEEL PAN"},
    {"Steel Drums", "DRUMS", "STEEL PAN"},
    {"Mark Tree", "DRUMS", "MARK TREE"},
    {"Wind Chimes", "DRUMS", "WIND CHIMES"},
    {"Bell Tree", "DRUMS", "BELL TREE"},
    {"Thumb Piano", "DRUMS", "THUMB PIANO"},
    {"Sleigh Bells", "DRUMS", "SLEIGH BELLS"},
    {"Sleigh Bells L", "DRUMS", "SLEIGH BELLS L"},
    {"Jingle Bells", "DRUMS", "SLEIGH BELLS"},
    {"Tabla", "DRUMS", "TABLA"},
    {"Tablas L", "DRUMS", "TABLA L"},
    {"Djembe L", "DRUMS", "DJEMBE L"},
    {"Doumbek", "DRUMS", "DARBUKA"},
    {"Temple Blocks", "DRUMS", "TEMPLE BLOCKS"},
    {"Rainstick", "DRUMS", "RAINSTICK"},
    {"Cymbal Swell", "DRUMS", "CYM SWELL"},
    {"Timp Roll", "DRUMS", "TIMP ROLL"},
    {"Snare Roll", "DRUMS", "SNARE ROLL"},
    {"Clapping", "DRUMS", "CLAP"},
    {"Finger Snaps", "DRUMS", "SNAP"},

    // Articulations are words of their own, filed under strings; arco is the opposite of pizz.
    {"Arco Vln 1", "STRINGS", "ARCO VLN 1"},
    {"Vln 2 Arco", "STRINGS", "VLN 2 ARCO"},
    {"Arco", "STRINGS", "ARCO"},
    {"Spiccato Vla", "STRINGS", "SPICC VIOLA"},
    {"Col Legno Vc", "STRINGS", "COL LEGNO CELLO"},
    {"Pizz Vc", "STRINGS", "PIZZ CELLO"},
    {"Viola 2", "STRINGS", "VIOLA 2"},
    {"Celli", "STRINGS", "CELLO"},
    {"Fiddle 2", "STRINGS", "FIDDLE 2"},

    // Strings, keys, brass and winds that used to be named after a neighbour ("OUD", "PAN FLUTE",
    // "ACCORDION", "EUPH", "DUDUK", "ORGAN", "MANDO").
    {"Mandola", "STRINGS", "MANDOLA"},
    {"Bouzouki DI", "STRINGS", "BOUZOUKI DI"},
    {"Lute", "STRINGS", "LUTE"},
    {"Zither", "STRINGS", "ZITHER"},
    {"Cimbalom", "STRINGS", "CIMBALOM"},
    {"Oud", "STRINGS", "OUD"},
    {"Erhu", "STRINGS", "ERHU"},
    {"Plucked Strings", "STRINGS", "STRINGS"},
    {"Recorder Solo", "WOODWINDS", "RECORDER SOLO"},
    {"Recorder", "WOODWINDS", "RECORDER"},
    {"Shakuhachi", "WOODWINDS", "SHAKUHACHI"},
    {"Pan Flute", "WOODWINDS", "PAN FLUTE"},
    {"Panpipes", "WOODWINDS", "PAN FLUTE"},
    {"Tin Whistle", "WOODWINDS", "TIN WHISTLE"},
    {"Fl 1", "WOODWINDS", "FLUTE 1"},
    {"Piccolo", "WOODWINDS", "PICC"},
    {"Clarinet 2", "WOODWINDS", "CLAR 2"},
    {"Bass Clarinet", "WOODWINDS", "BASS CLAR"},
    {"Basset Horn", "WOODWINDS", "BASSET HORN"},
    {"Melodica", "KEYBOARDS", "MELODICA"},
    {"Bandoneon", "KEYBOARDS", "BANDONEON"},
    {"Concertina", "KEYBOARDS", "CONCERTINA"},
    {"Accordion L", "KEYBOARDS", "ACCORDION L"},
    {"Harmonium", "KEYBOARDS", "HARMONIUM"},
    {"Clavichord", "KEYBOARDS", "CLAVICHORD"},
    {"Clavinet", "KEYBOARDS", "CLAV"},
    {"Keys 2", "KEYBOARDS", "KEYS 2"},
    {"Keyboard L", "KEYBOARDS", "KEYS L"},
    {"Pno 2", "KEYBOARDS", "PIANO 2"},
    {"Mellophone", "BRASS", "MELLOPHONE"},
    {"Alto Horn", "BRASS", "ALTO HORN"},
    {"Tenor Horn", "BRASS", "ALTO HORN"},
    {"Baritone Horn", "BRASS", "BARITONE HORN"},
    {"Euphonium", "BRASS", "EUPH"},
    {"Cornet 2", "BRASS", "CORNET 2"},
    {"Horn 2", "BRASS", "HORN 2"},
    {"Zurna", "WOODWINDS", "ZURNA"},
    {"Dizi", "WOODWINDS", "DIZI"},
    {"Duduk", "WOODWINDS", "DUDUK"},
    {"Bansuri", "WOODWINDS", "BANSURI"},

    // Post-production dialogue. The settings have no dialogue category, so dialogue, ADR, the
    // production mics and the voices of a podcast file under vocals. A lone "Boom" or "Shotgun" is
    // the microphone; the sounds are "Boom Hit", "Sub Boom" and "Gunshot" below.
    {"DX Main", "VOCALS", "DX MAIN"},
    {"DX 1", "VOCALS", "DX 1"},
    {"Dia Boom", "VOCALS", "DX BOOM"},
    {"Dia Lav", "VOCALS", "DX LAV"},
    {"Dialog_Main_01.wav", "VOCALS", "DX MAIN 01"},
    {"Dialogue 2", "VOCALS", "DX 2"},
    {"Lav 2", "VOCALS", "LAV 2"},
    {"Boom", "VOCALS", "BOOM"},
    {"Boom Mic", "VOCALS", "BOOM MIC"},
    {"Shotgun", "VOCALS", "SHOTGUN"},
    {"Host", "VOCALS", "HOST"},
    {"Host Mic", "VOCALS", "HOST MIC"},
    {"Guest 1", "VOCALS", "GUEST 1"},
    {"Interview", "VOCALS", "INTERVIEW"},
    {"ADR", "VOCALS", "ADR"},
    {"ADR Line 12", "VOCALS", "ADR LINE 12"},
    {"ADR 3", "VOCALS", "ADR 3"},
    {"Narration", "VOCALS", "VO"},

    // Music stems: no category of the settings fits, so they go under OTHERS, which the recogniser
    // takes for nothing settled and listens to the audio instead; the name is kept.
    {"MX Stem", "OTHERS", "MX STEM"},
    {"MX", "OTHERS", "MX"},
    {"Music", "OTHERS", "MUSIC"},
    {"Score", "OTHERS", "SCORE"},

    // Backgrounds, ambience, foley, walla and hard effects are sound effects. "Room Tone" belongs to
    // the dialogue editor's fill and settles nothing.
    {"BG Amb", "SFX", "BG AMB"},
    {"BG", "SFX", "BG"},
    {"Backgrounds", "SFX", "BG"},
    {"Ambience", "SFX", "AMBIENCE"},
    {"Ambience L", "SFX", "AMBIENCE L"},
    {"Drum Ambience", "DRUMS", "DRUMS AMBIENCE"},
    {"Room Tone", none, none},
    {"Foley Steps", "SFX", "FOLEY STEPS"},
    {"Footsteps", "SFX", "FOOTSTEPS"},
    {"Feet", "SFX", "FEET"},
    {"Cloth", "SFX", "CLOTH"},
    {"Props", "SFX", "PROPS"},
    {"Walla", "SFX", "WALLA"},
    {"Walla Crowd", "SFX", "WALLA CROWD"},
    {"Loop Group", "SFX", "LOOP GROUP"},
    {"PFX", "SFX", "PFX"},
    {"Sound Design", "SFX", "SOUND DESIGN"},
    {"Car Horn", "SFX", "CAR HORN"},
    {"Air Horn", "SFX", "AIR HORN"},
    {"Car Crash", "SFX", "CAR CRASH"},
    {"Glass Break", "SFX", "GLASS"},
    {"Bone Crack", "SFX", "BONE CRACK"},
    {"Gunshot", "SFX", "GUNSHOT"},
    {"Door Slam", "SFX", "DOOR"},
    {"Thunder", "SFX", "THUNDER"},
    {"Rain", "SFX", "RAIN"},
    {"Wind", "SFX", "WIND"},
    {"Birds", "SFX", "BIRDS"},
    {"Traffic", "SFX", "TRAFFIC"},
    {"Water Splash", "SFX", "WATER"},
    {"Sub Drop", "SFX", "SUB DROP"},
    {"Explosion", "SFX", "EXPLOSION"},
    {"Impact Hit", "SFX", "IMPACT HIT"},
    {"Boom Hit", "SFX", "BOOM HIT"},
    {"Sub Boom", "SFX", "SUB BOOM"},
    {"Applause", "SFX", "APPLAUSE"},
    {"Crowd Noise", "SFX", "CROWD"},

    // Playback and backing tracks are utility tracks, not backing vocals.
    {"Playback", "OTHERS", "PLAYBACK"},
    {"Backing Track", "OTHERS", "BACKING TRACK"},

    // Words that only hold the text of a form, and processing words, settle nothing; beside them an
    // instrument or effect word alone decides ("Flutter FX" is an effect for its FX).
    {"Flutter FX", "SFX", "FLUTTER FX"},
    {"Tape Flutter", none, none},
    {"Snapshot", none, none},
    {"Chinatown Amb", none, none},
    {"Tablature", none, none},
    {"Hornet Buzz", none, none},
    {"Field Recorder", none, none},
    {"Tape Recorder", none, none},
    {"Noise Gate", none, none},
    {"Noise Floor", none, none},
    {"Snare Gate", "DRUMS", "SNARE GATE"},
    {"Compressor", none, none},
    {"Kicking", none, none},
    {"Ambassador", none, none},
    {"Synthetic Pad", "KEYBOARDS", "SYNTHETIC PAD"},
    {"Strategy", none, none},
    {"Invoice", none, none},
    {"Monkeys", none, none},
    {"Windshield", none, none},
    {"Thorn", none, none},
};
// clang-format on

// Fixture words that are an instrument's own name as well as a plain word: they are filed under the
// instrument on purpose.
const std::set<std::string> instrumentNames{
    "recorder", // the woodwind; the machine is written "field recorder" or "tape recorder"
    "triangle", // the shape is no track name
    "organ",
};

// The recognition manager takes these two for nothing settled and listens to the audio instead.
bool settlesAnInstrument(const std::string& category)
{
    return category != "OTHERS" && category != "INFO";
}

std::string text(const std::optional<std::string>& value)
{
    return value ? "\"" + *value + "\"" : std::string("none");
}

std::string fixtureText(const std::string& file)
{
    const std::vector<std::uint8_t> bytes = vrk::readWholeFile(quenda::test::fixturesFolder() / file);
    return {bytes.begin(), bytes.end()};
}

// One term a line; blank lines and lines starting with "#" are left out.
std::vector<std::string> plainTerms()
{
    std::vector<std::string> terms;
    std::istringstream lines(fixtureText("plain_words.txt"));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.front() != '#') {
            terms.push_back(line);
        }
    }
    return terms;
}

// The text the automaton searches: the normalised name in lower case, without outer spaces.
std::string searchedText(const std::string& name)
{
    std::string lower;
    for (const std::uint8_t byte : vrk::normalizeName(name).normalized) {
        lower += static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte);
    }
    const auto first = lower.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : lower.substr(first, lower.find_last_not_of(' ') - first + 1);
}

class ShippedNamesTests : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        cacheRoot_ = std::make_unique<QTemporaryDir>();
        const KnowledgeBase::Locations locations{.cachesRoot = std::filesystem::path(cacheRoot_->path().toStdString())};
        classifier_ = std::make_unique<VeltoClassifier>(VeltoClassifier::bundled({}, locations));
    }
    static void TearDownTestSuite()
    {
        classifier_.reset();
        cacheRoot_.reset();
    }

    static const VeltoClassifier& classifier() { return *classifier_; }

private:
    static inline std::unique_ptr<QTemporaryDir> cacheRoot_;
    static inline std::unique_ptr<VeltoClassifier> classifier_;
};

TEST_F(ShippedNamesTests, NamesGetTheirCategoryAndTrackName)
{
    std::ostringstream failures;
    for (const NameCase& row : nameCases) {
        const std::optional<std::string> category =
            row.category ? std::optional<std::string>(row.category) : std::nullopt;
        const RenameResult classified = classifier().classify(row.name, ProcessingLevel::classify);
        const RenameResult renamed = classifier().classify(row.name, ProcessingLevel::rename);
        std::string wrong;
        if (classified.primaryCategory() != category || renamed.primaryCategory() != category) {
            wrong += " category " + text(renamed.primaryCategory()) + ", expected " + text(category) + ";";
        }
        if (row.displayName && renamed.name != row.displayName) {
            wrong += " name " + text(renamed.name) + ", expected \"" + row.displayName + "\";";
        }
        if (!row.category && !renamed.instruments.empty()) {
            wrong += " instrument \"" + renamed.instruments.front() + "\", expected none;";
        }
        if (!wrong.empty()) {
            failures << "\n  \"" << row.name << "\":" << wrong;
        }
    }
    EXPECT_TRUE(failures.str().empty()) << "rows that fail:" << failures.str();
}

TEST_F(ShippedNamesTests, TableHoldsNoNameOfTheGoldenTable)
{
    const QJsonArray golden =
        QJsonDocument::fromJson(QByteArray::fromStdString(fixtureText("golden_names.json"))).array();
    ASSERT_FALSE(golden.isEmpty());
    std::set<std::string> goldenNames;
    for (const auto& row : golden) {
        goldenNames.insert(row.toObject().value("name").toString().toStdString());
    }
    std::set<std::string> names;
    for (const NameCase& row : nameCases) {
        EXPECT_FALSE(goldenNames.contains(row.name)) << row.name;
        EXPECT_TRUE(names.insert(row.name).second) << row.name << " stands twice";
    }
    EXPECT_GE(names.size(), 150U);
}

TEST_F(ShippedNamesTests, PlainWordsThatHoldAFormSettleNoInstrument)
{
    // The forms of instrument entries; general information settles no category.
    const KnowledgeBase& kb = classifier().knowledgeBase();
    const std::vector<std::string> patterns = vrk::test::patternTexts(kb.automaton);
    std::vector<std::string> forms;
    for (std::size_t p = 0; p < patterns.size(); ++p) {
        for (const vrk::kb::FormOwner& owner : kb.patternOwners[p]) {
            if (kb.entries[static_cast<std::size_t>(owner.entryIndex)].kind != vrk::kb::EntryKind::generalInfo) {
                forms.push_back(patterns[p]);
                break;
            }
        }
    }
    ASSERT_FALSE(forms.empty());

    std::ostringstream failures;
    std::size_t checked = 0;
    for (const std::string& term : plainTerms()) {
        const std::string searched = searchedText(term);
        std::string held; // the forms inside the term, for the report
        for (const std::string& form : forms) {
            if (!form.empty() && searched.find(form) != std::string::npos) {
                held += " \"" + form + "\"";
            }
        }
        if (held.empty()) {
            continue;
        }
        ++checked;
        const RenameResult result = classifier().classify(term, ProcessingLevel::classify);
        for (const std::string& category : result.categories) {
            if (settlesAnInstrument(category) && !instrumentNames.contains(term)) {
                failures << "\n  \"" << term << "\" files under " << category << " (holds" << held << ")";
                break;
            }
        }
    }
    EXPECT_TRUE(failures.str().empty()) << "plain words that settle an instrument:" << failures.str();
    EXPECT_GE(checked, 250U); // the fixture was read, and most of it holds some form
}

// The cache is named after the digest of the JSON, so a mended vocabulary never meets the image of
// the one before it, even with the same version number.
TEST_F(ShippedNamesTests, TheImageOfAnEarlierVocabularyIsNotUsedForTheShippedOne)
{
    QTemporaryDir root;
    const std::filesystem::path rootPath(root.path().toStdString());
    const std::optional<std::filesystem::path> folder = KBCache::directory(rootPath);
    ASSERT_TRUE(folder);
    const std::vector<std::uint8_t> shippedBytes = vrk::readWholeFile(":/VeltoRenameKit/knowledge_base.json");
    std::string earlier(shippedBytes.begin(), shippedBytes.end());
    const std::string gong = R"("keep": "gong", "alternatives": ["gongs"])";
    ASSERT_NE(earlier.find(gong), std::string::npos);
    earlier.replace(earlier.find(gong), gong.size(), R"("keep": "timbales", "alternatives": ["gongs", "gong"])");
    const VeltoClassifier before(KnowledgeBase::load(vrk::test::bytesOf(earlier), folder));
    ASSERT_EQ(before.knowledgeBase().cacheOutcome, KBCache::Outcome::miss);
    ASSERT_EQ(before.classify("Gong", ProcessingLevel::rename).name, "TIMBALES");

    const KnowledgeBase::Locations locations{.cachesRoot = rootPath};
    const VeltoClassifier shipped = VeltoClassifier::bundled({}, locations);
    const VeltoClassifier again = VeltoClassifier::bundled({}, locations);

    EXPECT_EQ(shipped.knowledgeBase().cacheOutcome, KBCache::Outcome::miss);
    EXPECT_EQ(shipped.knowledgeBase().version, before.knowledgeBase().version);
    EXPECT_EQ(shipped.classify("Gong", ProcessingLevel::rename).name, "GONG");
    EXPECT_EQ(again.knowledgeBase().cacheOutcome, KBCache::Outcome::hit);
    EXPECT_EQ(again.classify("Gong", ProcessingLevel::rename).name, "GONG");
    EXPECT_EQ(
        vrk::test::fileNamesIn(*folder),
        std::vector<std::string>{KBCache::fileURL(*folder, vrk::test::sha256Of(shippedBytes)).filename().string()});
}

} // namespace shippednames
