// The classifier's entry: what a caller reads for one name at each level, the model resolver, and
// the classifier built from a knowledge-base file.

#include "tests/pipeline/SmallKnowledgeBase.h"

#include <VeltoRenameKit/classifier/VeltoClassifier.h>
#include <VeltoRenameKit/knowledge/VeltoRenameError.h>

#include <SystemKit/coding/Codec.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using vrk::InstrumentMatch;
using vrk::ModelGuess;
using vrk::ProcessingLevel;
using vrk::RenameResult;
using vrk::ResolutionContext;
using vrk::VeltoClassifier;

// Computed confidences are sums and products of doubles, so they are compared within this margin;
// values that are passed through or fixed, such as 0.7 and 0.9, are compared exactly.
constexpr double tolerance = 1e-12;

// Drums come before bass, so that sorting the matches has something to do.
constexpr std::string_view vocabulary = R"({"version":1,"instruments":[
    {"category":"DRUMS","keep":"drums","option":"main"},
    {"category":"DRUMS","instrument":"Kick","keep":"kick"},
    {"category":"DRUMS","instrument":"Snare","keep":"snare"},
    {"category":"BASS","instrument":"Bass","keep":"bass"},
    {"category":"GUITARS","instrument":"Guitar","keep":"gtr"},
    {"category":"VOCALS","instrument":"Lead Vocal","keep":"lead","option":"weak"}
  ],"generalInfo":[
    {"category":"MIC","keep":"in","wholeWord":true},
    {"category":"MIC","keep":"room"},
    {"category":"SECTION","keep":"verse"}
  ]})";

// Each call compiles the vocabulary again and returns a fresh classifier. With the default, empty
// resolver a name without instrument hits stays unresolved, which gives the resolver tests a plain
// result to compare against.
VeltoClassifier classifier(vrk::ModelResolver resolver = {})
{
    // The order of the entries in the vocabulary decides the order of the hits, so moving an entry
    // changes what the sorting and merging tests expect.
    return VeltoClassifier(*vrk::test::knowledgeBaseFromJson(vocabulary), std::move(resolver));
}

TEST(VeltoClassifier, ClassifiesAName)
{
    // The extension is dropped before the names are built and the rest goes to upper case, while
    // the input field keeps the name as given.
    const RenameResult result = classifier().classify("Kick In 2.wav", ProcessingLevel::rename);
    EXPECT_EQ(result.input, "Kick In 2.wav");
    EXPECT_EQ(result.level, ProcessingLevel::rename);
    EXPECT_EQ(result.categories, std::vector<std::string>{"DRUMS"});
    EXPECT_EQ(result.instruments, std::vector<std::string>{"Kick"});
    EXPECT_EQ(result.keywords, std::vector<std::string>{"kick"});
    EXPECT_EQ(result.primaryCategory(), "DRUMS");
    EXPECT_EQ(result.cleanedName, "KICK IN 2");
    EXPECT_EQ(result.name, "KICK IN 2");
    // Stops the test here if the map is empty, since at() throws on a missing key.
    ASSERT_EQ(result.categoryScores.size(), 1u);
    EXPECT_NEAR(result.categoryScores.at("DRUMS"), 1.0, tolerance);
    // A plain 4-letter hit scores 0.684; "Kick" and "In" cover 6 of the name's 7 characters.
    EXPECT_NEAR(result.confidence, 0.55 + 0.3 * 0.684 + 0.15 * 6 / 7, tolerance);
    // A fatal check, because matches[0] on an empty vector is undefined behaviour.
    ASSERT_EQ(result.matches.size(), 1u);
    // The expected match borrows the confidence from the result, so the equality covers the other
    // fields and the score is checked separately within the tolerance. The range {0, 4} is the
    // place of "Kick" in the name, with its end exclusive.
    const InstrumentMatch expected{"DRUMS", "Kick", "kick", "Kick", {0, 4}, result.matches[0].confidence};
    EXPECT_EQ(result.matches[0], expected);
    EXPECT_NEAR(result.matches[0].confidence, 0.684, tolerance);
    EXPECT_FALSE(result.isUncertain);
}

TEST(VeltoClassifier, IsCertainOnlyWithExactlyOneInstrumentHit)
{
    // The flag is the expected isUncertain. "Room" hits general information, which doesn't count
    // as an instrument, so it is as uncertain as the empty name; "Kick Bass" has two instrument
    // hits in different categories. In "Kick Room" the extra general hit leaves the single
    // instrument hit certain.
    const std::pair<std::string, bool> cases[] = {
        {"Kick", false}, {"Room", true}, {"Kick Bass", true}, {"Kick Room", false}, {"", true}};
    const VeltoClassifier c = classifier();
    for (const auto& [name, uncertain] : cases) {
        SCOPED_TRACE("'" + name + "'");
        EXPECT_EQ(c.classify(name, ProcessingLevel::classify).isUncertain, uncertain);
    }
}

TEST(VeltoClassifier, ANameWithoutHitsGivesEmptyLists)
{
    const VeltoClassifier c = classifier();
    for (ProcessingLevel level : vrk::allProcessingLevels) {
        SCOPED_TRACE(static_cast<int>(level));
        // Both words are in the vocabulary, but as general information, so this also shows that
        // such hits leave no trace in the lists a caller reads.
        const RenameResult result = c.classify("Room Verse", level);
        EXPECT_TRUE(result.categories.empty());
        EXPECT_TRUE(result.instruments.empty());
        EXPECT_TRUE(result.keywords.empty());
        EXPECT_TRUE(result.matches.empty());
        EXPECT_TRUE(result.categoryScores.empty());
        // Exactly zero: the 0.55 that the confidence of "Kick In 2.wav" starts from isn't granted
        // without an instrument hit.
        EXPECT_EQ(result.confidence, 0);
        EXPECT_TRUE(result.isUncertain);
        EXPECT_EQ(result.primaryCategory(), std::nullopt);
    }
}

TEST(VeltoClassifier, EachLevelGoesAsFarAsItSays)
{
    // A nullopt name means that the level leaves the field unset, which is different from an empty
    // string.
    struct Case {
        ProcessingLevel level;
        std::optional<std::string> cleanedName;
        std::optional<std::string> name;
        std::size_t matches;
    };
    // Classify settles the category but lists no matches, clean adds the matches and the cleaned
    // name, and rename adds the proposed name. The underscore of "Gtr_2" becomes a space in both
    // names.
    const Case cases[] = {
        {ProcessingLevel::classify, std::nullopt, std::nullopt, 0},
        {ProcessingLevel::clean, "GTR 2 ROOM", std::nullopt, 1},
        {ProcessingLevel::rename, "GTR 2 ROOM", "GTR 2 ROOM", 1},
    };
    const VeltoClassifier c = classifier();
    for (const Case& expected : cases) {
        SCOPED_TRACE(static_cast<int>(expected.level));
        const RenameResult result = c.classify("Gtr_2 Room", expected.level);
        EXPECT_EQ(result.level, expected.level);
        EXPECT_EQ(result.cleanedName, expected.cleanedName);
        EXPECT_EQ(result.name, expected.name);
        EXPECT_EQ(result.matches.size(), expected.matches);
        // The category must be the same at every level, since a higher level adds fields without
        // changing the decision.
        EXPECT_EQ(result.categories, std::vector<std::string>{"GUITARS"});
    }
}

TEST(VeltoClassifier, SortsMatchesByConfidenceKeepingTheHitOrderOnTies)
{
    const VeltoClassifier c = classifier();
    struct Case {
        std::string name;
        std::vector<std::string> keywords; // of the matches
        // The keywords list isn't sorted by confidence, so it shows the order in which the hits
        // entered the sort.
        std::vector<std::string> hitOrder; // of the keywords list
    };
    const Case cases[] = {
        // A main word scores below a plain one and moves behind it.
        {"Drums Bass", {"bass", "drums"}, {"drums", "bass"}},
        // Equal scores keep the hit order (the knowledge base's order, not the name's).
        {"Bass Kick", {"kick", "bass"}, {"kick", "bass"}},
    };
    for (const Case& expected : cases) {
        SCOPED_TRACE(expected.name);
        // Clean is the lowest level that fills the matches; at classify the list would be empty
        // and there would be no order to check.
        const RenameResult result = c.classify(expected.name, ProcessingLevel::clean);
        std::vector<std::string> keywords;
        for (const InstrumentMatch& match : result.matches) {
            keywords.push_back(match.keyword);
        }
        EXPECT_EQ(keywords, expected.keywords);
        EXPECT_EQ(result.keywords, expected.hitOrder);
    }
}

// Two hits in one category fold into a single match, whose keyword joins both words and whose
// instrument is the category itself. That is why "kick snare" is certain while "Kick Bass", across
// two categories, is not.
TEST(VeltoClassifier, AMergedHitMatchesWithItsKeywords)
{
    const RenameResult result = classifier().classify("kick snare", ProcessingLevel::clean);
    ASSERT_EQ(result.matches.size(), 1u);
    // A merged match carries the empty range {0, 0} instead of a place in the name, and the fixed
    // score 0.9. Code that cuts the keyword out of the name by its range must allow for this.
    const InstrumentMatch expected{"DRUMS", "DRUMS", "kick snare", "kick snare", {0, 0}, 0.9};
    EXPECT_EQ(result.matches[0], expected);
    EXPECT_EQ(result.categories, std::vector<std::string>{"DRUMS"});
    EXPECT_EQ(result.instruments, std::vector<std::string>{"DRUMS"});
    EXPECT_FALSE(result.isUncertain);
}

TEST(VeltoClassifier, AsksTheModelResolverOnlyWithoutInstrumentHits)
{
    // The resolver writes here by reference, so the vector is declared before the classifier and
    // outlives it.
    std::vector<ResolutionContext> asked;
    const VeltoClassifier c = classifier([&](const ResolutionContext& context) -> std::optional<ModelGuess> {
        asked.push_back(context);
        return ModelGuess("drums", "Kit", 0.7);
    });

    const RenameResult guessed = c.classify("Room 2 (Verse).wav", ProcessingLevel::rename);
    // The guess says "drums" and the result "DRUMS": the classifier puts a guessed category in
    // upper case, as it does with those of the vocabulary.
    EXPECT_EQ(guessed.categories, std::vector<std::string>{"DRUMS"});
    EXPECT_EQ(guessed.instruments, std::vector<std::string>{"Kit"});
    EXPECT_TRUE(guessed.keywords.empty());
    EXPECT_EQ(guessed.categoryScores, (std::map<std::string, double>{{"DRUMS", 1.0}}));
    // The confidence is the guess's own value and doesn't go through the formula for hits, so an
    // exact comparison holds.
    EXPECT_EQ(guessed.confidence, 0.7);
    EXPECT_FALSE(guessed.isUncertain);
    EXPECT_TRUE(guessed.matches.empty());
    // The names come from the name alone.
    const RenameResult plain = classifier().classify("Room 2 (Verse).wav", ProcessingLevel::rename);
    EXPECT_EQ(guessed.cleanedName, plain.cleanedName);
    EXPECT_EQ(guessed.name, plain.name);

    // One name without hits means one call; the check is fatal because asked[0] is read next.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].cleanedName, "ROOM 2 (VERSE)");
    EXPECT_TRUE(asked[0].candidateCategories.empty());
    // The general information found in the name is handed to the resolver, although the result
    // itself doesn't list it.
    EXPECT_EQ(asked[0].generalInfoKeywords, (std::vector<std::string>{"room", "verse"}));

    // A promoted hint is an instrument hit too.
    for (const std::string name : {"Kick", "Lead", "Kick Bass"}) {
        SCOPED_TRACE(name);
        // Equality with a classifier that has no resolver shows that the guess left no mark. "Kick
        // Bass" matters here: it is uncertain, yet its hits keep the resolver from being asked, so
        // uncertainty alone isn't the trigger.
        EXPECT_EQ(c.classify(name, ProcessingLevel::classify), classifier().classify(name, ProcessingLevel::classify));
    }
    EXPECT_EQ(asked.size(), 1u);
}

TEST(VeltoClassifier, AResolverWithoutAnAnswerChangesNothing)
{
    std::atomic<int> calls = 0;
    const VeltoClassifier c = classifier([&](const ResolutionContext&) -> std::optional<ModelGuess> {
        ++calls;
        return std::nullopt;
    });
    for (const std::string name : {"Room", "", "zzz"}) {
        SCOPED_TRACE("'" + name + "'");
        EXPECT_EQ(c.classify(name, ProcessingLevel::rename), classifier().classify(name, ProcessingLevel::rename));
    }
    // One call for each of the three names, the empty one included.
    EXPECT_EQ(calls, 3);
}

TEST(ModelGuess, ClampsItsConfidence)
{
    // Values outside 0 to 1 go to the nearer end, infinities included. NaN compares false with
    // both bounds, so its result depends on how the clamp is written; callers get 1.0, and
    // reordering the comparison could change that.
    const std::pair<double, double> cases[] = {
        {1.5, 1.0},
        {-0.2, 0.0},
        {0.7, 0.7},
        {0.0, 0.0},
        {1.0, 1.0},
        {std::numeric_limits<double>::quiet_NaN(), 1.0},
        {std::numeric_limits<double>::infinity(), 1.0},
        {-std::numeric_limits<double>::infinity(), 0.0},
    };
    for (const auto& [given, held] : cases) {
        SCOPED_TRACE(given);
        const ModelGuess guess("Drums", "Kit", given);
        EXPECT_EQ(guess.confidence, held);
        // The guess keeps its category as written; the change to upper case happens later, in
        // classify.
        EXPECT_EQ(guess.category, "Drums");
        EXPECT_EQ(guess.instrument, "Kit");
    }
}

TEST(VeltoClassifier, ResultsRoundTripThroughJson)
{
    const VeltoClassifier c = classifier();
    // The names cover a single hit, a merged match, no instrument hit and two separate matches,
    // and the levels add results with unset names.
    for (const std::string name : {"Kick In 2.wav", "kick snare", "Room", "Drums Bass", "Gtr A"}) {
        for (ProcessingLevel level : vrk::allProcessingLevels) {
            SCOPED_TRACE(name + " @" + std::to_string(static_cast<int>(level)));
            const RenameResult result = c.classify(name, level);
            const auto decoded = sk::coding::fromJson<RenameResult>(sk::coding::toJson(result));
            // The comparison is exact, so the confidences must pass through the JSON text without
            // losing a digit.
            EXPECT_EQ(decoded, result);
            EXPECT_EQ(std::hash<RenameResult>{}(decoded), std::hash<RenameResult>{}(result));
        }
    }
}

TEST(VeltoClassifier, IsBuiltFromTheKnowledgeBaseFile)
{
    QTemporaryDir resources;
    QTemporaryDir caches;
    ASSERT_TRUE(resources.isValid() && caches.isValid());
    // Temporary folders stand for both the resources and the cache, so the test neither reads the
    // shipped vocabulary nor shares a cache with another run.
    const vrk::KnowledgeBaseLocations locations{{resources.path().toStdString()}, caches.path().toStdString()};

    try {
        // The resource folder is still empty, so this must throw; the next line runs only if it
        // doesn't.
        VeltoClassifier::bundled({}, locations);
        ADD_FAILURE() << "built without a knowledge base";
    } catch (const vrk::VeltoRenameError& error) {
        EXPECT_EQ(error.errorCase(), vrk::VeltoRenameError::Case::resourceNotFound);
        EXPECT_EQ(error.fileName(), "knowledge_base.json");
    }

    QFile file(resources.filePath("knowledge_base.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(vocabulary.data(), static_cast<qint64>(vocabulary.size()));
    // Closing flushes the buffered bytes, which must be on disk before the classifier reads the
    // file. The same locations failed a moment ago, so a failed load must not be remembered.
    file.close();
    const VeltoClassifier built = VeltoClassifier::bundled(
        [](const ResolutionContext&) { return std::optional<ModelGuess>(ModelGuess("bass", "Bass", 0.5)); }, locations);
    EXPECT_EQ(built.classify("Kick", ProcessingLevel::rename), classifier().classify("Kick", ProcessingLevel::rename));
    // "zzz" hits nothing, so BASS can come only from the resolver, which proves that bundled
    // passes it on.
    EXPECT_EQ(built.classify("zzz", ProcessingLevel::classify).primaryCategory(), "BASS");
}

} // namespace
