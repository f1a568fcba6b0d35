// The template reader's cache: when a cached read answers, what a fresh read writes, and file
// names that cannot name a template folder.

#include "TemplateReaderFixture.h"

namespace quenda::test {
namespace {

class TemplateReaderCache : public TemplateReader {};

TEST_F(TemplateReaderCache, ASecondReadOfTheUnchangedTemplateIsAnsweredFromTheCacheWithoutProTools)
{
    // GIVEN a template read once through Pro Tools
    const ReadResult first = read(templateFile, TemplateCachePolicy::cacheIfAvailable);
    ASSERT_TRUE(first.outcome);
    ptsl.calls.clear();
    detection.calls.clear();

    // WHEN it is read again, the cache allowed
    const ReadResult second = read(templateFile, TemplateCachePolicy::cacheIfAvailable);

    // THEN the cache answers: one phase, no command, Pro Tools neither launched nor activated
    ASSERT_TRUE(second.outcome);
    EXPECT_EQ(second.phases, std::vector<Phase>{Phase::readingCache});
    EXPECT_EQ(second.outcome->content, first.outcome->content);
    EXPECT_FALSE(second.outcome->warning);
    EXPECT_TRUE(ptsl.calls.empty());
    EXPECT_TRUE(detection.calls.empty());
    EXPECT_TRUE(logged("template: reusing cached read of 'Mix' — Pro Tools untouched"));
}

TEST_F(TemplateReaderCache, AFreshPolicyOrATemplateSavedAgainGoesThroughProToolsAndReplacesTheCache)
{
    struct Case {
        std::string label;
        TemplateCachePolicy policy;
        double templateSavedAfterCache; // seconds
    };
    for (const Case& c : {Case{"fresh", TemplateCachePolicy::fresh, 0},
                          Case{"saved again", TemplateCachePolicy::cacheIfAvailable, 60}}) {
        SCOPED_TRACE(c.label);
        // GIVEN a cache of another read of the template
        Content old = expectedContent(templateFile, "/old/Mix.ptx");
        old.tracks.clear();
        reader.writeCache(old, "Mix");
        files.date(templateFile, time.now().addingSeconds(c.templateSavedAfterCache));
        ptsl.calls.clear();

        // WHEN it is read
        const ReadResult result = read(templateFile, c.policy);

        // THEN Pro Tools reads it and the new read replaces the cached one
        ASSERT_TRUE(result.outcome);
        EXPECT_EQ(result.phases.front(), Phase::waitingForProTools);
        EXPECT_EQ(callsOf("trackList"), 1);
        EXPECT_EQ(cacheOnDisk("Mix"), result.outcome->content);
        EXPECT_EQ(result.outcome->content.tracks.size(), 1u);
    }
}

TEST_F(TemplateReaderCache, CacheValidity)
{
    const sk::Date cacheWritten = sk::VirtualTime::defaultStartDate;
    struct Case {
        std::string label;
        std::optional<double> templateAgainstCache; // seconds the template is newer; none: no date
        fs::path cachedSource;
        bool valid;
    };
    const fs::path elsewhere = root() / "Elsewhere" / "Mix.ptxt";
    const std::vector<Case> cases{
        {"template older", -60.0, templateFile, true},
        {"equal dates", 0.0, templateFile, true},
        {"template newer", 0.001, templateFile, false},
        {"template of the same name in another folder", -60.0, elsewhere, false},
        {"the same template spelled with a dot segment", -60.0, root() / "Picked" / "." / "Mix.ptxt", true},
        {"template date unreadable", std::nullopt, templateFile, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // GIVEN a cached read of `cachedSource`, written at one instant
        const Content cached = expectedContent(c.cachedSource, "/s/Mix.ptx");
        reader.writeCache(cached, "Mix");
        files.date(cacheFile("Mix"), cacheWritten);
        files.dates.erase(templateFile.lexically_normal());
        if (c.templateAgainstCache) {
            files.date(templateFile, cacheWritten.addingSeconds(*c.templateAgainstCache));
        }

        // WHEN the reader looks it up for the picked template
        const std::optional<Content> found = reader.cachedContent(templateFile, "Mix");

        // THEN it is the cached read only when valid, and a miss leaves the file in place
        EXPECT_EQ(found.has_value(), c.valid);
        if (found) {
            EXPECT_EQ(*found, cached);
        }
        EXPECT_TRUE(fs::exists(cacheFile("Mix")));
    }

    // A file that does not decode is no cache.
    writeText(cacheFile("Mix"), "{not json");
    files.date(cacheFile("Mix"), cacheWritten);
    EXPECT_FALSE(reader.cachedContent(templateFile, "Mix"));
}

TEST_F(TemplateReaderCache, AFileNameThatCannotNameATemplateFolderIsRefusedBeforeAnythingIsTouched)
{
    // GIVEN the application folder with a file of its own and an earlier read
    const fs::path sentinel = supportRoot() / "settings.json";
    writeText(sentinel, "{}");
    reader.writeCache(expectedContent(templateFile, "/s/Mix.ptx"), "Mix");

    for (const std::string picked : {"...ptxt", "..ptxt", "Rig/..", "Rig/."}) {
        for (const TemplateCachePolicy policy : {TemplateCachePolicy::fresh, TemplateCachePolicy::cacheIfAvailable}) {
            SCOPED_TRACE(picked);
            const fs::path file = root() / "Picked" / picked;

            // WHEN such a file is read
            const ReadResult result = read(file, policy);

            // THEN the read fails saying the file must be renamed, with no phase, command,
            // launch or staging, and nothing in the application folder is removed
            ASSERT_TRUE(result.error);
            EXPECT_EQ(result.error->kind(), SessionTemplateReadError::Kind::readFailed);
            EXPECT_NE(result.error->text().find("can’t name a template folder. Rename the file"), std::string::npos)
                << result.error->text();
            EXPECT_TRUE(result.phases.empty());
            EXPECT_TRUE(ptsl.calls.empty());
            EXPECT_TRUE(detection.calls.empty());
            EXPECT_FALSE(fs::exists(templatesRoot()));
            EXPECT_TRUE(fs::exists(sentinel));
            EXPECT_TRUE(fs::exists(cacheFile("Mix")));
        }
    }
}

TEST_F(TemplateReaderCache, TheFileNameGivesTheTemplateFolderAndItsExtensionTheKindOfRead)
{
    struct Case {
        std::string file;
        std::optional<std::string> name;
        bool isTemplate;
    };
    for (const Case& c : {Case{"/a/Drums.PTXT", "Drums", true}, Case{"/a/Drums.ptx", "Drums", false},
                          Case{"/a/Drums.final.ptxt", "Drums.final", true}, Case{"/a/...ptxt", std::nullopt, true},
                          Case{"/a/..ptx", std::nullopt, false}, Case{"/a/..", std::nullopt, false}}) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(ProToolsTemplateReader::templateName(c.file), c.name);
        EXPECT_EQ(ProToolsTemplateReader::isTemplateFile(c.file), c.isTemplate);
    }
}

TEST_F(TemplateReaderCache, ACacheThatCannotBeWrittenIsLoggedAndTheReadSucceeds)
{
    // GIVEN a working folder where nothing can be written
    files.failWrites = true;

    // WHEN the template is read
    const ReadResult result = read(templateFile);

    // THEN the read succeeds and the failure is logged
    ASSERT_TRUE(result.outcome);
    EXPECT_TRUE(logged("template: couldn't cache the read: disk full"));
    EXPECT_FALSE(fs::exists(cacheFile("Mix")));
}

} // namespace
} // namespace quenda::test
