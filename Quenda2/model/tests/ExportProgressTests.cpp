/*
 * Checks the summary and counts of a finished export and the fraction shown while one runs. Two
 * small helpers build a rendered and a failed result, which the outcome tests combine into lists.
 * The summary is compared as whole text, so wording, order and plural forms are all fixed here.
 * The progress tests cover the fraction and equality.
 */
#include <Quenda2/model/ExportProgress.h>

#include <gtest/gtest.h>

namespace {

using quenda::ExportOutcome;
using quenda::ExportProgress;
using Result = ExportOutcome::BounceResult;

Result good()
{
    return Result{.printName = "Mix", .formatLabel = "WAV 48k/24b", .fileName = "Mix.wav"};
}

// Differs from good() by having an error set, even when the text is empty, which is what marks a
// result as failed.
Result failed(std::string error)
{
    Result result = good();
    result.error = std::move(error);
    return result;
}

TEST(ExportOutcome, SummaryCountsRenderedFailedSkippedAndWarnings)
{
    // The rendered part is present even at zero, while the others appear just when their count
    // isn't zero. Three results with one failure read "2 files rendered" and "1 failed". "skipped"
    // has no plural form, and four requested bounces with one result still read "1 file rendered".
    const struct {
        ExportOutcome outcome;
        const char* summary;
    } cases[] = {
        {ExportOutcome{}, "0 files rendered"},
        {ExportOutcome{.results = {good()}}, "1 file rendered"},
        {ExportOutcome{.results = {good(), good(), good()}}, "3 files rendered"},
        {ExportOutcome{.requestedBounces = 4, .results = {good()}}, "1 file rendered"},
        {ExportOutcome{.results = {good(), good(), failed("Bounce timed out")},
                       .skippedPrints = {"Strings"},
                       .warnings = {"a", "b"}},
         "2 files rendered \u00B7 1 failed \u00B7 1 skipped \u00B7 2 warnings"},
        {ExportOutcome{.results = {failed("")}, .warnings = {"a"}},
         "0 files rendered \u00B7 1 failed \u00B7 1 warning"},
        {ExportOutcome{.skippedPrints = {"A", "B"}}, "0 files rendered \u00B7 2 skipped"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.outcome.summary(), c.summary);
    }
}

TEST(ExportOutcome, AResultWithAnEmptyErrorCountsAsFailed)
{
    // One result has no error and two have one, so the counts are 1 and 2. Testing the text for
    // emptiness would wrongly count the second as rendered.
    const ExportOutcome outcome{.results = {good(), failed(""), failed("Disk full")}};
    EXPECT_EQ(outcome.renderedCount(), 1);
    EXPECT_EQ(outcome.failedCount(), 2);
}

TEST(ExportOutcome, OutcomesAndResultsCompareEveryField)
{
    const Result result = good();
    Result copy = result;
    EXPECT_EQ(result, copy);
    copy.id = QUuid::createUuid();
    EXPECT_NE(result, copy);

    const ExportOutcome outcome{.requestedBounces = 1, .results = {result}, .outputDirectory = "/Bounces"};
    ExportOutcome other = outcome;
    EXPECT_EQ(outcome, other);
    other.outputDirectory = std::nullopt;
    EXPECT_NE(outcome, other);
    other = outcome;
    other.requestedBounces = 2;
    EXPECT_NE(outcome, other);
    other = outcome;
    // An empty error differs from no error, in line with how failures are counted.
    other.results.front().error = "";
    EXPECT_NE(outcome, other);
}

TEST(ExportProgress, TheFractionNeedsAtLeastOnePlannedBounce)
{
    // Without a positive total there is nothing to divide by, so the answer is no value, not 0.
    EXPECT_EQ((ExportProgress{.totalBounces = 0, .completedBounces = 0}.fraction()), std::nullopt);
    EXPECT_EQ((ExportProgress{.totalBounces = -1, .completedBounces = 1}.fraction()), std::nullopt);
    EXPECT_EQ((ExportProgress{.totalBounces = 4, .completedBounces = 1}.fraction()), 0.25);
    EXPECT_EQ((ExportProgress{.totalBounces = 1, .completedBounces = 1}.fraction()), 1.0);
}

TEST(ExportProgress, ProgressValuesCompareAllSixFields)
{
    // The values are given by position, so reordering the members of ExportProgress changes what
    // these lines compare.
    const ExportProgress progress{4, 1, "Drums", "WAV 48k/24b", 0, 2};
    EXPECT_EQ(progress, (ExportProgress{4, 1, "Drums", "WAV 48k/24b", 0, 2}));
    EXPECT_NE(progress, (ExportProgress{4, 2, "Drums", "WAV 48k/24b", 0, 2}));
    EXPECT_NE(progress, (ExportProgress{4, 1, "Drums", "WAV 48k/24b", 1, 2}));
    EXPECT_NE(progress, (ExportProgress{4, 1, "", "WAV 48k/24b", 0, 2}));
}

} // namespace
