// The vocabulary that ships with the module, held to a table of track and file names as engineers
// write them (tests/fixtures/golden_names.json). Each row gives the category an engineer would file
// the name under, or null for a name that settles nothing; some rows also give the first instrument
// and the proposed track name. The expectations are musical judgements written by hand: a failing
// row is mended in the vocabulary, not in the table. Every failing row is reported in one run.
#include <VeltoRenameKit/classifier/VeltoClassifier.h>
#include <VeltoRenameKit/knowledge/KnowledgeBase.h>

#include <TestSupport/Fixtures.h>

#include "tests/knowledge/KnowledgeBaseTestSupport.h"

#include <SystemKit/coding/Codec.h>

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

namespace {

struct GoldenRow {
    std::string name;
    std::optional<std::string> category; // null: the name settles nothing
    std::optional<std::string> instrument;
    std::optional<std::string> proposedName;
};

} // namespace

template <> struct sk::coding::Codec<GoldenRow> {
    static constexpr std::string_view typeName = "GoldenRow";
    static GoldenRow decode(const Decoder& d)
    {
        const auto o = d.object();
        return {o.required<std::string>("name"), o.optional<std::string>("category"),
                o.optional<std::string>("instrument"), o.optional<std::string>("proposedName")};
    }
};

namespace {

using vrk::KnowledgeBase;
using vrk::ProcessingLevel;
using vrk::RenameResult;
using vrk::VeltoClassifier;
namespace KBCache = vrk::KBCache;

// The categories the vocabulary may file instruments under: what the callers read.
const std::set<std::string> knownCategories{"DRUMS",     "PERCUSSION", "BASS",    "BRASS",  "GUITARS",
                                            "KEYBOARDS", "SFX",        "STRINGS", "VOCALS", "BACKING VOCALS",
                                            "WOODWINDS", "OTHERS",     "INFO"};

std::vector<GoldenRow> goldenRows()
{
    const std::vector<std::uint8_t> bytes = vrk::readWholeFile(quenda::test::fixturesFolder() / "golden_names.json");
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return sk::coding::fromJson<std::vector<GoldenRow>>(text);
}

std::string describe(const std::optional<std::string>& text)
{
    return text ? "\"" + *text + "\"" : std::string("none");
}

class ShippedVocabularyTests : public ::testing::Test {
protected:
    // One classifier over the shipped vocabulary for the whole suite, its cache in a folder of its own.
    static void SetUpTestSuite()
    {
        cacheRoot_ = std::make_unique<QTemporaryDir>();
        const KnowledgeBase::Locations locations{.cachesRoot = std::filesystem::path(cacheRoot_->path().toStdString())};
        classifier_ = std::make_unique<VeltoClassifier>(VeltoClassifier::bundled({}, locations));
        rows_ = goldenRows();
    }
    static void TearDownTestSuite()
    {
        classifier_.reset();
        cacheRoot_.reset();
    }

    static const VeltoClassifier& classifier() { return *classifier_; }
    static const std::vector<GoldenRow>& rows() { return rows_; }

private:
    static inline std::unique_ptr<QTemporaryDir> cacheRoot_;
    static inline std::unique_ptr<VeltoClassifier> classifier_;
    static inline std::vector<GoldenRow> rows_;
};

TEST_F(ShippedVocabularyTests, LoadsFromTheModuleAndReusesItsCache)
{
    QTemporaryDir root;
    const KnowledgeBase::Locations locations{.cachesRoot = std::filesystem::path(root.path().toStdString())};

    const KnowledgeBase first = KnowledgeBase::bundled(locations);
    const KnowledgeBase second = KnowledgeBase::bundled(locations);

    EXPECT_EQ(first.cacheOutcome, KBCache::Outcome::miss);
    EXPECT_EQ(second.cacheOutcome, KBCache::Outcome::hit);
    EXPECT_EQ(first.version, 1);
    ASSERT_FALSE(first.entries.empty());
    EXPECT_EQ(first.entries, second.entries);
    EXPECT_EQ(first.patternOwners, second.patternOwners);
    EXPECT_EQ(first.formCategoryCount, second.formCategoryCount);
    for (const vrk::kb::Entry& entry : first.entries) {
        if (entry.kind != vrk::kb::EntryKind::generalInfo) {
            EXPECT_TRUE(knownCategories.contains(entry.category)) << entry.keep << " files under " << entry.category;
        }
    }
}

// Names are searched in lower case: a form written with a capital would never match.
TEST_F(ShippedVocabularyTests, EveryFormCanMatch)
{
    const KnowledgeBase kb = KnowledgeBase::fromData(vrk::readWholeFile(":/VeltoRenameKit/knowledge_base.json"));
    const std::vector<std::string> forms = vrk::test::patternTexts(kb.automaton);
    for (std::size_t p = 0; p < forms.size(); ++p) {
        EXPECT_FALSE(forms[p].empty()) << "a form of " << kb.entries[kb.patternOwners[p].front().entryIndex].keep
                                       << " holds a capital";
    }
}

TEST_F(ShippedVocabularyTests, TableCoversEveryCategoryAndNamesThatSettleNothing)
{
    std::set<std::string> covered;
    int settleNothing = 0;
    int withNames = 0;
    for (const GoldenRow& row : rows()) {
        if (row.category) {
            covered.insert(*row.category);
        } else {
            ++settleNothing;
        }
        withNames += row.instrument && row.proposedName ? 1 : 0;
    }
    // The classifier files PERCUSSION under DRUMS, so no row expects it.
    std::set<std::string> expected = knownCategories;
    expected.erase("PERCUSSION");
    EXPECT_EQ(covered, expected);
    EXPECT_GE(settleNothing, 10);
    EXPECT_GE(withNames, 30);
    EXPECT_GE(rows().size(), 150U);
    EXPECT_LE(rows().size(), 250U);
}

TEST_F(ShippedVocabularyTests, GoldenTableHoldsAtClassify)
{
    std::ostringstream failures;
    for (const GoldenRow& row : rows()) {
        const RenameResult result = classifier().classify(row.name, ProcessingLevel::classify);
        if (result.primaryCategory() != row.category) {
            failures << "\n  \"" << row.name << "\": category " << describe(result.primaryCategory()) << ", expected "
                     << describe(row.category);
        }
    }
    EXPECT_TRUE(failures.str().empty()) << "rows that fail:" << failures.str();
}

TEST_F(ShippedVocabularyTests, GoldenTableHoldsAtRename)
{
    std::ostringstream failures;
    for (const GoldenRow& row : rows()) {
        const RenameResult result = classifier().classify(row.name, ProcessingLevel::rename);
        const std::optional<std::string> instrument =
            result.instruments.empty() ? std::nullopt : std::optional<std::string>(result.instruments.front());
        std::string wrong;
        if (result.primaryCategory() != row.category) {
            wrong += " category " + describe(result.primaryCategory()) + ", expected " + describe(row.category) + ";";
        }
        if (row.instrument && instrument != row.instrument) {
            wrong += " instrument " + describe(instrument) + ", expected " + describe(row.instrument) + ";";
        }
        if (row.proposedName && result.name != row.proposedName) {
            wrong += " name " + describe(result.name) + ", expected " + describe(row.proposedName) + ";";
        }
        if (!wrong.empty()) {
            failures << "\n  \"" << row.name << "\":" << wrong;
        }
    }
    EXPECT_TRUE(failures.str().empty()) << "rows that fail:" << failures.str();
}

TEST_F(ShippedVocabularyTests, ParallelBatchOfTheTableEqualsOneByOne)
{
    std::vector<std::string> names;
    for (const GoldenRow& row : rows()) {
        names.push_back(row.name);
    }
    ASSERT_GE(names.size(), 64U); // large enough to run in parallel

    for (const ProcessingLevel level : vrk::allProcessingLevels) {
        SCOPED_TRACE(static_cast<int>(level));
        std::vector<RenameResult> oneByOne;
        for (const std::string& name : names) {
            oneByOne.push_back(classifier().classify(name, level));
        }
        EXPECT_EQ(classifier().classifyBatch(names, level), oneByOne);
    }
}

} // namespace
