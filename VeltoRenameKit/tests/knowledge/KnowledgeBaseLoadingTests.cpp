/*
 * These tests load knowledge bases along the public routes, from bytes, from a file and from the
 * bundled resource, and compare the results and their cache outcomes. A first load with a cache
 * folder is a miss that stores an image named after the SHA-256 of the JSON; a second load of the
 * same bytes is a hit on that image. Without a folder the cache is disabled. The remaining tests
 * cover the search for the resource and the errors of unreadable files. The fixture gives each
 * test its own temporary folder.
 */
#include "tests/knowledge/KnowledgeBaseTestSupport.h"

#include <VeltoRenameKit/cache/KBCache.h>
#include <VeltoRenameKit/knowledge/KnowledgeBase.h>
#include <VeltoRenameKit/knowledge/VeltoRenameError.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <string>

namespace vrk {
namespace {

using Outcome = KBCache::Outcome;

// Its version 5 is what the tests look for to tell which JSON was loaded, and one test replaces
// exactly the text "version": 5, so the spacing matters.
constexpr std::string_view smallJson = R"({"version": 5,
    "instruments": [{"category": "Drums", "instrument": "Kick", "keep": "kick", "alternatives": ["bd"]}],
    "generalInfo": [{"category": "Mic", "keep": "top"}]})";

// GoogleTest builds a new fixture object per test, so no cache file carries over from one test to
// the next.
class KnowledgeBaseLoadingTests : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running with an unusable folder.
    void SetUp() override { ASSERT_TRUE(temp_.isValid()); }

    std::filesystem::path path(const std::string& name = {}) const
    {
        const std::filesystem::path root = temp_.path().toStdString();
        // Joining an empty name would append a trailing separator, so the root is returned as it
        // is.
        return name.empty() ? root : root / name;
    }

    QTemporaryDir temp_;
};

TEST_F(KnowledgeBaseLoadingTests, theSecondLoadOfTheSameJsonIsACacheHitEqualToTheFirst)
{
    const std::vector<std::uint8_t> json = test::bytesOf(smallJson);
    const std::filesystem::path folder = path("cache");
    std::filesystem::create_directory(folder);

    const KnowledgeBase first = KnowledgeBase::load(json, folder);
    const KnowledgeBase second = KnowledgeBase::load(json, folder);

    EXPECT_EQ(first.cacheOutcome, Outcome::miss);
    EXPECT_EQ(second.cacheOutcome, Outcome::hit);
    test::expectSameKnowledgeBase(second, first);
    // The hit works on the mapped cache file, not on an automaton built anew.
    EXPECT_TRUE(second.automaton.blob()->isMapped());
    // Comparing the full listing also shows that the two loads left no second image and no
    // temporary file behind.
    EXPECT_EQ(test::fileNamesIn(folder),
              std::vector<std::string>{KBCache::fileURL(folder, test::sha256Of(json)).filename().string()});
}

// The three routes may differ in cacheOutcome but not in content, which is why the outcome is
// checked apart from the equality.
TEST_F(KnowledgeBaseLoadingTests, everyRoadGivesTheSameKnowledgeBase)
{
    const std::vector<std::uint8_t> json = test::bytesOf(smallJson);
    const std::filesystem::path file = path("kb.json");
    test::writeFile(file, json);

    const KnowledgeBase fromData = KnowledgeBase::fromData(json);
    // The folder "caches" does not exist yet; this call has to create it.
    const KnowledgeBase miss = KnowledgeBase::contentsOf(file, path("caches"));
    const KnowledgeBase hit = KnowledgeBase::contentsOf(file, path("caches"));

    EXPECT_EQ(fromData.cacheOutcome, Outcome::disabled);
    EXPECT_EQ(miss.cacheOutcome, Outcome::miss);
    EXPECT_EQ(hit.cacheOutcome, Outcome::hit);
    test::expectSameKnowledgeBase(miss, fromData);
    test::expectSameKnowledgeBase(hit, fromData);
    EXPECT_EQ(fromData.version, 5);
    // contentsOf takes a root and puts its own subfolder below it, while load uses the given
    // folder directly.
    EXPECT_TRUE(std::filesystem::is_directory(path("caches") / "VeltoRenameKit"));
}

TEST_F(KnowledgeBaseLoadingTests, withoutACacheFolderNothingIsWritten)
{
    const KnowledgeBase kb = KnowledgeBase::load(test::bytesOf(smallJson), std::nullopt);

    EXPECT_EQ(kb.cacheOutcome, Outcome::disabled);
    // With no file behind it, the image lives in ordinary memory.
    EXPECT_FALSE(kb.automaton.blob()->isMapped());
    EXPECT_TRUE(test::fileNamesIn(path()).empty());
}

TEST_F(KnowledgeBaseLoadingTests, aChangedByteOfTheJsonIsAMissThatReplacesTheOldImage)
{
    const std::filesystem::path folder = path();
    ASSERT_EQ(KnowledgeBase::load(test::bytesOf(smallJson), folder).cacheOutcome, Outcome::miss);

    std::string text(smallJson);
    // The searched text is 12 characters long: 9 for the quoted key, 2 for the colon and space, 1
    // for the digit. If smallJson no longer contained it, find would return npos and replace would
    // throw.
    text.replace(text.find("\"version\": 5"), 12, "\"version\": 6");
    const std::vector<std::uint8_t> changed = test::bytesOf(text);
    const KnowledgeBase kb = KnowledgeBase::load(changed, folder);

    EXPECT_EQ(kb.cacheOutcome, Outcome::miss);
    EXPECT_EQ(kb.version, 6);
    // One name is left, that of the new digest, so storing the second image removed the first.
    EXPECT_EQ(test::fileNamesIn(folder),
              std::vector<std::string>{KBCache::fileURL(folder, test::sha256Of(changed)).filename().string()});
}

TEST_F(KnowledgeBaseLoadingTests, bundledWithoutTheResourceThrowsResourceNotFound)
{
    // One candidate exists but is empty and the other does not exist; neither may end the search
    // with a different error.
    std::filesystem::create_directory(path("empty"));
    try {
        (void)KnowledgeBase::bundled({.resourceFolders = {path("empty"), path("missing")}, .cachesRoot = path()});
        FAIL() << "expected resourceNotFound";
    } catch (const VeltoRenameError& error) {
        EXPECT_EQ(error.errorCase(), VeltoRenameError::Case::resourceNotFound);
        EXPECT_EQ(error.fileName(), "knowledge_base.json");
        EXPECT_EQ(error.message(),
                  "VeltoRenameKit: could not locate bundled resource 'knowledge_base.json'. Load the JSON explicitly "
                  "with KnowledgeBase::contentsOf(path) or KnowledgeBase::fromData(bytes).");
    }
    // The search fails before the cache is touched, so no subfolder appeared below the root.
    EXPECT_EQ(test::fileNamesIn(path()), std::vector<std::string>{"empty"});
}

TEST_F(KnowledgeBaseLoadingTests, theResourceIsTakenFromTheFirstFolderThatHoldsIt)
{
    for (const char* folder : {"a", "b", "c"}) {
        std::filesystem::create_directory(path(folder));
    }
    test::writeFile(path("b") / "knowledge_base.json", test::bytesOf(smallJson));
    // This JSON lacks the required lists, so choosing folder "c" by mistake would give a decoding
    // error and not a quietly wrong result.
    test::writeFile(path("c") / "knowledge_base.json", test::bytesOf(R"({"version": 9})"));
    std::filesystem::create_directory(path("a") / "knowledge_base.json"); // a folder is no resource

    const std::vector<std::filesystem::path> folders{path("missing"), path("a"), path("b"), path("c")};
    // The order of the list decides: "missing" and "a" are passed over, "b" wins, and "c" is not
    // reached.
    EXPECT_EQ(KnowledgeBase::locateResource(folders), path("b") / "knowledge_base.json");
    EXPECT_EQ(KnowledgeBase::locateResource({path("missing"), path("a")}), std::nullopt);

    const KnowledgeBase kb = KnowledgeBase::bundled({.resourceFolders = folders, .cachesRoot = path("caches")});
    EXPECT_EQ(kb.version, 5);
    EXPECT_EQ(kb.cacheOutcome, Outcome::miss);
}

TEST_F(KnowledgeBaseLoadingTests, theShippedResourceIsFoundAmongTheModulesResources)
{
    // The prefix ":/" marks a path in Qt's resource system. It does not exist on disk, so lookup
    // and reading must go through Qt's file classes; std::filesystem functions would not find it.
    EXPECT_EQ(defaultResourceFolders(), std::vector<std::filesystem::path>{":/VeltoRenameKit"});
    EXPECT_EQ(KnowledgeBase::defaultResourceFolders(), defaultResourceFolders());
    EXPECT_EQ(KnowledgeBase::locateResource(), std::filesystem::path(":/VeltoRenameKit/knowledge_base.json"));
    EXPECT_FALSE(readWholeFile(":/VeltoRenameKit/knowledge_base.json").empty());

    // Leaves resourceFolders at its default, so the shipped JSON itself is decoded, cached and
    // loaded again.
    const KnowledgeBase first = KnowledgeBase::bundled({.cachesRoot = path()});
    const KnowledgeBase second = KnowledgeBase::bundled({.cachesRoot = path()});
    EXPECT_EQ(first.cacheOutcome, Outcome::miss);
    EXPECT_EQ(second.cacheOutcome, Outcome::hit);
    test::expectSameKnowledgeBase(second, first);
}

TEST_F(KnowledgeBaseLoadingTests, aFileThatCannotBeReadThrowsTheFileSystemsError)
{
    std::filesystem::create_directory(path("folder"));
    // Three ways to fail: a missing file, a folder in place of a file, and a file whose parent
    // folder is missing.
    for (const std::filesystem::path& file : {path("missing.json"), path("folder"), path() / "no" / "kb.json"}) {
        SCOPED_TRACE(file.string());
        EXPECT_THROW(readWholeFile(file), std::filesystem::filesystem_error);
        // The read error must reach the caller of contentsOf unchanged and not become a decoding
        // or resource error.
        EXPECT_THROW(KnowledgeBase::contentsOf(file, path("caches")), std::filesystem::filesystem_error);
    }
}

TEST_F(KnowledgeBaseLoadingTests, readWholeFileReadsEveryByte)
{
    // Zero bytes at the start and end would expose reading as a C string, and 255 would expose a
    // sign or text conversion.
    const std::vector<std::uint8_t> bytes{0, 1, 2, 255, '{', 0};
    test::writeFile(path("bytes.bin"), bytes);

    EXPECT_EQ(readWholeFile(path("bytes.bin")), bytes);
}

} // namespace
} // namespace vrk
