// The audio analysis service's verdicts: the engine's logits ranked by the rules of the model's
// kind, the bass override, untrusted labels, the agreement of a short clip's windows and the
// shipped model's energy floors.

#include <Quenda2/recognition/CoreMLAudioAnalysis.h>

#include <Quenda2/model/CoreError.h>

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using quenda::AudioClassification;
using quenda::Candidate;
using quenda::CoreError;
using quenda::CoreMLAudioAnalysis;
using quenda::ModelOutputKind;
using quenda::RecognitionEngine;
using quenda::test::runTask;
using Output = RecognitionEngine::Output;

// Answers every classification with the output the test sets, or fails as it says.
class FakeEngine : public RecognitionEngine {
public:
    FakeEngine() : RecognitionEngine(NoWorker{}) {}

    QCoro::Task<std::shared_ptr<sk::inference::InferenceModel>> loadModel() override
    {
        // A null model is enough here, because `classify` below answers from `output` and never
        // loads one.
        co_return std::shared_ptr<sk::inference::InferenceModel>();
    }

    QCoro::Task<Output> classify(sk::FileURL file) override
    {
        // The request is recorded before the failure is raised, so a failing classification still
        // shows up in `asked`.
        asked.push_back(file);
        if (failure) {
            // Thrown inside a coroutine, the exception is kept in the task and comes out where the
            // task is awaited.
            std::rethrow_exception(failure);
        }
        // Returning a member copies it, so the same output can answer further requests.
        co_return output;
    }

    Output output;
    // Null means that classification succeeds.
    std::exception_ptr failure;
    std::vector<sk::FileURL> asked;
};

const std::vector<std::string>& labels()
{
    return CoreMLAudioAnalysis::defaultLabels();
}

std::size_t indexOf(const std::string& label)
{
    // A label that is not listed gives 10, one past the end of the ten logits built below, so
    // callers must pass a default label. "keys", for instance, gives 4.
    return static_cast<std::size_t>(std::find(labels().begin(), labels().end(), label) - labels().begin());
}

// Ten logits whose softmax gives `label` the probability `p` and shares the rest evenly, at the
// energy the shipped model gives audio it knows well (10 above all the others' zero); for
// `classLogits` the class priors are added so that the prior correction gives them back.
std::vector<float> logitsGiving(const std::string& label, double p, ModelOutputKind kind)
{
    std::vector<float> logits(10, 10.0F);
    // The other nine logits weigh 1 each relative to e^10, so this one must weigh 9p / (1 - p).
    // For p = 0.7 that is 21, and 21 / (21 + 9) = 0.7. `p` must lie strictly between 0 and 1, or
    // the logarithm is not finite.
    logits[indexOf(label)] = static_cast<float>(10 + std::log(9 * p / (1 - p)));
    if (kind == ModelOutputKind::classLogits) {
        for (std::size_t i = 0; i < logits.size(); ++i) {
            // The correction subtracts the logarithm of the same position's prior, so the two
            // cancel apart from rounding; this is why callers compare probabilities with a
            // tolerance.
            logits[i] += std::log(CoreMLAudioAnalysis::classPriors()[i]);
        }
    }
    return logits;
}

class CoreMLAudioAnalysisTest : public ::testing::Test {
protected:
    // Runs one classification from the given engine output to the finished verdict. The braces at
    // the call sites fill the output in order: logits, the separate windows' logits if there are
    // any, the model's kind, and whether the audio is heavy in low frequencies. A test may call
    // this repeatedly; each call builds a new service on the same engine.
    AudioClassification verdict(Output output, std::vector<std::string> serviceLabels = labels())
    {
        engine_->output = std::move(output);
        CoreMLAudioAnalysis service(quenda::AudioMetadataReader::make(), 0.6, std::move(serviceLabels), engine_);
        auto task = service.classify(sk::FileURL("/audio/Take 1.wav"));
        // The task is run to its end here, while the local service it was started on still exists.
        return runTask(std::move(task));
    }

    // The test and the service share the engine, so the test can set its answer beforehand and
    // read `asked` afterwards. The framework builds a new fixture for each test, so no requests
    // carry over.
    std::shared_ptr<FakeEngine> engine_ = std::make_shared<FakeEngine>();
};

TEST_F(CoreMLAudioAnalysisTest, NoLogitsGiveAnUnknownVerdictOfNoConfidence)
{
    for (ModelOutputKind kind : {ModelOutputKind::native, ModelOutputKind::classLogits}) {
        const AudioClassification result = verdict({{}, std::nullopt, kind, false});
        EXPECT_EQ(result.label, "unknown");
        EXPECT_EQ(result.confidence, 0);
        EXPECT_TRUE(result.candidates.empty());
        EXPECT_FALSE(result.isConfident);
        EXPECT_FALSE(result.namingCategory);
        EXPECT_FALSE(result.fileName);
        EXPECT_TRUE(result.instruments.empty());
    }
    // One request for each kind in the loop: even an output without logits comes from asking the
    // engine exactly once.
    EXPECT_EQ(engine_->asked, (std::vector<sk::FileURL>{"/audio/Take 1.wav", "/audio/Take 1.wav"}));
}

TEST_F(CoreMLAudioAnalysisTest, PositionsBeyondTheLabelsAreNamedByTheirNumber)
{
    // Twelve logits against ten labels leave positions 10 and 11 without a name.
    std::vector<float> logits(12, 0.0F);
    logits[11] = 3;
    logits[10] = 2;
    const AudioClassification result = verdict({logits, std::nullopt, ModelOutputKind::native, false});
    ASSERT_EQ(result.candidates.size(), 12U);
    EXPECT_EQ(result.label, "class_11");
    EXPECT_EQ(result.candidates[1].label, "class_10");
    // The ten remaining logits are equal, so the first label in order follows the two numbered
    // classes.
    EXPECT_EQ(result.candidates[2].label, "bass");
}

TEST_F(CoreMLAudioAnalysisTest, OnlyTenClassLogitsAreCorrectedByThePriors)
{
    // Ten is the one length that gets the correction; eleven shows that a single extra position
    // turns it off.
    for (std::size_t count : {10U, 11U}) {
        std::vector<float> logits(count, 0.0F);
        const AudioClassification result = verdict({logits, std::nullopt, ModelOutputKind::classLogits, false});
        // The expected values go through the public steps. With equal logits the correction moves
        // drums, whose prior is 0.51, up by about 0.67 and brass, at 3.29, down by about 1.19.
        const auto expected =
            CoreMLAudioAnalysis::softmax(count == 10 ? CoreMLAudioAnalysis::priorCorrected(logits) : logits);
        ASSERT_EQ(result.candidates.size(), count);
        for (const Candidate& candidate : result.candidates) {
            // The candidates arrive ranked, so each is traced back to its logit by name; "class_"
            // has six characters, and the rest of "class_10" is the position.
            const std::size_t position = candidate.label.starts_with("class_") ? std::stoul(candidate.label.substr(6))
                                                                               : indexOf(candidate.label);
            EXPECT_EQ(candidate.confidence, static_cast<double>(expected[position])) << candidate.label;
        }
        // Equal logits: the corrected ranking favours the rarest class, the plain one the first.
        EXPECT_EQ(result.label, count == 10 ? "drums" : "bass");
    }
}

TEST_F(CoreMLAudioAnalysisTest, UntrustedLabelsAreNeverConfidentForTheirKind)
{
    struct Case {
        ModelOutputKind kind;
        std::string label;
        bool confident;
    };
    // At 0.95 every case clears the probability threshold, so a refusal can come only from the
    // label. "sfx" is distrusted for both kinds, while brass and synth are distrusted for class
    // logits but accepted from a native model.
    const std::vector<Case> cases{
        {ModelOutputKind::native, "sfx", false},        {ModelOutputKind::classLogits, "sfx", false},
        {ModelOutputKind::classLogits, "brass", false}, {ModelOutputKind::native, "brass", true},
        {ModelOutputKind::classLogits, "synth", false}, {ModelOutputKind::classLogits, "woodwinds", false},
        {ModelOutputKind::native, "synth", true},       {ModelOutputKind::classLogits, "vocal", true},
    };
    for (const auto& c : cases) {
        const AudioClassification result = verdict({logitsGiving(c.label, 0.95, c.kind), std::nullopt, c.kind, false});
        EXPECT_EQ(result.label, c.label);
        EXPECT_NEAR(result.confidence, 0.95, 1e-5) << c.label;
        EXPECT_EQ(result.isConfident, c.confident) << c.label << " as kind " << static_cast<int>(c.kind);
    }

    // Tag scores are not put through softmax: the winning group's score is itself the confidence.
    // 0.9 is far above the tenth that tags need, so the label alone holds this verdict back.
    std::vector<float> tags(527, 0.0F);
    tags[504] = 0.9F; // sfx
    tags[161] = 0.5F; // drums
    const AudioClassification tagged = verdict({tags, std::nullopt, ModelOutputKind::tagScores, false});
    EXPECT_EQ(tagged.label, "sfx");
    EXPECT_EQ(tagged.confidence, static_cast<double>(0.9F));
    EXPECT_FALSE(tagged.isConfident);
}

// The probability is a float; the threshold a double. Two logits [x, 0] reach every float
// probability near 0.9, so the search finds the logit for each of the two values.
TEST_F(CoreMLAudioAnalysisTest, TheThresholdComparesTheWidenedSinglePrecisionProbability)
{
    // The float nearest to 0.9 is about 0.89999998, just below the double 0.9, and the next float
    // up is about 0.90000004. The threshold therefore falls between two neighbouring floats.
    const float nearest = 0.9F;
    const float above = std::nextafter(nearest, 1.0F);
    std::optional<float> logitForNearest;
    std::optional<float> logitForAbove;
    // Stepping with `nextafter` visits each float in the range. Near p = 0.9 the probability
    // changes by only 0.09 per unit of logit, so one step of probability spans two or three logits
    // and neither value is skipped.
    for (float x = std::log(9.0F) - 4e-4F; x < std::log(9.0F) + 4e-4F; x = std::nextafter(x, 10.0F)) {
        const float p = CoreMLAudioAnalysis::softmax({x, 0})[0];
        if (p == nearest && !logitForNearest) {
            logitForNearest = x;
        }
        if (p == above && !logitForAbove) {
            logitForAbove = x;
        }
    }
    // Stops the test before the optionals are dereferenced, should softmax never produce one of
    // the two values.
    ASSERT_TRUE(logitForNearest && logitForAbove);

    const AudioClassification atNearest =
        verdict({{*logitForNearest, 0}, std::nullopt, ModelOutputKind::native, false});
    EXPECT_EQ(atNearest.label, "bass");
    // Compared in single precision, 0.9F would equal the threshold and pass; widened to double it
    // stays below, and the verdict is held back.
    EXPECT_EQ(atNearest.confidence, static_cast<double>(nearest));
    EXPECT_LT(atNearest.confidence, 0.9);
    EXPECT_FALSE(atNearest.isConfident);

    const AudioClassification atAbove = verdict({{*logitForAbove, 0}, std::nullopt, ModelOutputKind::native, false});
    EXPECT_EQ(atAbove.confidence, static_cast<double>(above));
    EXPECT_TRUE(atAbove.isConfident);
}

TEST_F(CoreMLAudioAnalysisTest, ANarrowTagOutputScoresOnlyTheGroupsInsideIt)
{
    // The background of 0.05 tells two cases apart: a group with a position inside the output
    // would score at least 0.05, while one wholly beyond it scores 0.
    std::vector<float> scores(150, 0.05F);
    scores[142] = 0.3F; // bass's only position inside (194 is beyond the output)
    scores[147] = 0.2F; // guitar
    scores[33] = 0.15F; // vocal
    const AudioClassification result = verdict({scores, std::nullopt, ModelOutputKind::tagScores, false});

    // Seven groups lie wholly beyond position 149. They stay in the list with a score of 0, in
    // label order.
    const std::vector<Candidate> expected{
        {"bass", static_cast<double>(0.3F)},
        {"guitar", static_cast<double>(0.2F)},
        {"vocal", static_cast<double>(0.15F)},
        {"brass", 0},
        {"drums", 0},
        {"keys", 0},
        {"sfx", 0},
        {"strings", 0},
        {"synth", 0},
        {"woodwinds", 0},
    };
    EXPECT_EQ(result.candidates, expected);
    EXPECT_EQ(result.label, "bass");
    EXPECT_TRUE(result.isConfident);
}

TEST_F(CoreMLAudioAnalysisTest, TagGroupsTakeTheLargestScoreAndNeedOnlyATenthToBeConfident)
{
    // Starting from -1 shows how a group is reduced to one score. Averaging would put strings
    // ahead, with one raised score among six positions against two among nineteen for drums; the
    // largest score puts drums first, 0.12 to 0.11.
    std::vector<float> scores(527, -1.0F);
    scores[182] = 0.08F; // drums
    scores[166] = 0.12F; // drums, the group's largest
    scores[199] = 0.11F; // strings
    const AudioClassification result = verdict({scores, std::nullopt, ModelOutputKind::tagScores, false});
    EXPECT_EQ(result.label, "drums");
    EXPECT_EQ(result.confidence, static_cast<double>(0.12F));
    EXPECT_TRUE(result.isConfident);
    EXPECT_EQ(result.candidates[1], (Candidate{"strings", static_cast<double>(0.11F)}));
    // A group with no raised score keeps its -1: the maximum is taken over the scores themselves
    // and is not floored at zero.
    EXPECT_EQ(result.candidates[2].confidence, -1.0);
}

TEST_F(CoreMLAudioAnalysisTest, LowFrequencyHeavyGuitarSynthAndKeysBecomeBass)
{
    for (const std::string label : {"keys", "guitar", "synth"}) {
        // The same logits are judged twice, so the low-frequency flag is the only difference
        // between the two verdicts.
        const auto logits = logitsGiving(label, 0.7, ModelOutputKind::classLogits);
        const AudioClassification plain = verdict({logits, std::nullopt, ModelOutputKind::classLogits, false});
        const AudioClassification heavy = verdict({logits, std::nullopt, ModelOutputKind::classLogits, true});

        EXPECT_EQ(heavy.label, "bass");
        // The override changes the name, not the certainty: bass takes over the probability of the
        // label it replaces rather than its own, which was about 0.3 / 9 = 0.033.
        EXPECT_EQ(heavy.confidence, plain.confidence);
        EXPECT_NEAR(heavy.confidence, 0.7, 1e-5);
        // Still ten entries: the old bass entry is replaced, not left behind as a duplicate.
        ASSERT_EQ(heavy.candidates.size(), 10U);
        EXPECT_EQ(heavy.candidates[0], (Candidate{"bass", plain.confidence}));
        EXPECT_EQ(heavy.candidates[1], (Candidate{label, plain.confidence}));
        // Leaving out bass and the overruled label gives the eight others in their plain order,
        // which must follow unchanged after the first two.
        std::vector<Candidate> rest;
        for (const auto& candidate : plain.candidates) {
            if (candidate.label != "bass" && candidate.label != label) {
                rest.push_back(candidate);
            }
        }
        EXPECT_EQ(std::vector<Candidate>(heavy.candidates.begin() + 2, heavy.candidates.end()), rest);
        // The synth's distrust goes with its label; 0.7 passes the class-logit threshold.
        EXPECT_EQ(plain.isConfident, label != "synth");
        EXPECT_TRUE(heavy.isConfident) << label;
    }
}

TEST_F(CoreMLAudioAnalysisTest, LowFrequencyHeavyDrumsStayDrumsAndNoBassLabelMeansNoOverride)
{
    // The flag alone is not enough: a drums verdict keeps its label however heavy its low end.
    const auto drums = logitsGiving("drums", 0.7, ModelOutputKind::classLogits);
    EXPECT_EQ(verdict({drums, std::nullopt, ModelOutputKind::classLogits, true}).label, "drums");

    // Only position 0 is renamed, so `logitsGiving`, which finds positions through the default
    // labels, still raises the right logit for "keys".
    const std::vector<std::string> noBass{"low", "brass",   "drums", "guitar", "keys",
                                          "sfx", "strings", "synth", "vocal",  "woodwinds"};
    const auto keys = logitsGiving("keys", 0.7, ModelOutputKind::native);
    EXPECT_EQ(verdict({keys, std::nullopt, ModelOutputKind::native, true}, noBass).label, "keys");
}

TEST_F(CoreMLAudioAnalysisTest, AShortClipIsConfidentOnlyWhenItsWindowsAgree)
{
    // Both verdicts below receive the same main logits, with bass at 0.99. The fake does not
    // derive them from the windows, so only the windows' agreement differs.
    const auto bass = logitsGiving("bass", 0.99, ModelOutputKind::native);
    const auto drums = logitsGiving("drums", 0.99, ModelOutputKind::native);
    const std::vector<std::vector<float>> agreeing(5, bass);
    std::vector<std::vector<float>> disagreeing(5, bass);
    // One dissenting window out of five is enough; there is no majority vote.
    disagreeing[3] = drums;

    EXPECT_TRUE(verdict({bass, agreeing, ModelOutputKind::native, false}).isConfident);
    const AudioClassification split = verdict({bass, disagreeing, ModelOutputKind::native, false});
    EXPECT_EQ(split.label, "bass");
    // The probability still clears the threshold, so the refusal comes from the disagreement
    // alone.
    EXPECT_GE(split.confidence, 0.9);
    EXPECT_FALSE(split.isConfident);
}

// Ten logits whose softmax gives `label` the probability `p`, the rest shared evenly, with
// log Σ exp equal to `energy`.
std::vector<float> logitsAtEnergy(const std::string& label, double p, double energy)
{
    // The weights are p·e^energy for the label and (1 - p) / 9·e^energy for each of the nine
    // others, so their sum is e^energy and softmax gives back p. At p = 0.95 and energy 0 the
    // logits are about -0.051 and -5.193.
    std::vector<float> logits(10, static_cast<float>(energy + std::log((1 - p) / 9)));
    logits[indexOf(label)] = static_cast<float>(energy + std::log(p));
    return logits;
}

TEST_F(CoreMLAudioAnalysisTest, AConfidentVerdictBelowItsClassEnergyFloorIsHeldBack)
{
    struct Case {
        std::string label;
        double p;
        double aboveFloor; // energy relative to the label's floor (to 0 for a label without one)
        bool confident;
    };
    // every class the application acts on: just above its floor it is acted on, just below (however
    // sure) it is not; a label without a floor is acted on at any energy
    std::vector<Case> cases;
    // "sfx" is left out because its label is never confident, which would hide the effect of a
    // floor.
    for (const std::string label :
         {"bass", "brass", "drums", "guitar", "keys", "strings", "synth", "vocal", "woodwinds"}) {
        // The cases follow the floors the service reports, so a changed floor value needs no
        // change here.
        if (CoreMLAudioAnalysis::energyFloor(label)) {
            cases.push_back({label, 0.95, 0.05, true});
            // 0.999 is surer than the accepted case above it, so probability cannot be what holds
            // this one back.
            cases.push_back({label, 0.999, -0.05, false});
        } else {
            cases.push_back({label, 0.95, -5.0, true});
        }
    }
    // the floor never lifts the threshold
    cases.push_back({"woodwinds", 0.85, 20.0, false});
    for (const auto& c : cases) {
        // A label without a floor is measured from 0, so its case runs at an energy of -5.
        const double floor = CoreMLAudioAnalysis::energyFloor(c.label).value_or(0.0);
        const auto logits = logitsAtEnergy(c.label, c.p, floor + c.aboveFloor);
        // Confirms the construction first: rounding the logits to float may shift the energy by at
        // most 1e-5, far less than the 0.05 by which the cases miss the floor.
        ASSERT_NEAR(CoreMLAudioAnalysis::energy(logits), floor + c.aboveFloor, 1e-5) << c.label;
        const AudioClassification result = verdict({logits, std::nullopt, ModelOutputKind::native, false});
        EXPECT_EQ(result.label, c.label);
        EXPECT_NEAR(result.confidence, c.p, 1e-5) << c.label;
        EXPECT_EQ(result.isConfident, c.confident) << c.label << " at " << c.aboveFloor << " from its floor";
    }
}

TEST_F(CoreMLAudioAnalysisTest, EnergyFloorsApplyOnlyToTheShippedModelsTenClasses)
{
    // `value()` throws if guitar has no floor, so the test cannot pass without one to fall below.
    const double low = CoreMLAudioAnalysis::energyFloor("guitar").value() - 1;
    const auto guitar = logitsAtEnergy("guitar", 0.97, low);
    EXPECT_FALSE(verdict({guitar, std::nullopt, ModelOutputKind::native, false}).isConfident);

    // another model's labels: the shipped model's floors mean nothing to it
    std::vector<std::string> other = labels();
    // One changed name is enough for the labels to count as another model's. Guitar keeps its
    // position and its low energy, yet the same logits now give a confident verdict.
    other[indexOf("sfx")] = "effects";
    const AudioClassification otherModel = verdict({guitar, std::nullopt, ModelOutputKind::native, false}, other);
    EXPECT_EQ(otherModel.label, "guitar");
    EXPECT_TRUE(otherModel.isConfident);
}

TEST_F(CoreMLAudioAnalysisTest, EqualProbabilitiesKeepTheLabelOrder)
{
    // Two ties are checked at once: brass (position 1) before guitar (3) at 4, and the eight zeros
    // from bass to woodwinds behind them. A sort that did not keep equal elements in order could
    // break either.
    std::vector<float> logits(10, 0.0F);
    logits[indexOf("guitar")] = 4;
    logits[indexOf("brass")] = 4;
    const AudioClassification result = verdict({logits, std::nullopt, ModelOutputKind::native, false});
    EXPECT_EQ(result.label, "brass");
    EXPECT_EQ(result.candidates[1].label, "guitar");
    EXPECT_EQ(result.candidates[2].label, "bass");
    EXPECT_EQ(result.candidates.back().label, "woodwinds");
}

TEST_F(CoreMLAudioAnalysisTest, TheEnginesErrorReachesTheCallerUnchanged)
{
    engine_->failure = std::make_exception_ptr(CoreError::notImplemented("no model"));
    CoreMLAudioAnalysis service(quenda::AudioMetadataReader::make(), 0.6, labels(), engine_);
    // Made outside the `try` block: the engine's error is expected when the task is run, not while
    // it is being created.
    auto task = service.classify(sk::FileURL("/audio/Take 1.wav"));
    try {
        runTask(std::move(task));
        FAIL() << "no error";
    } catch (const CoreError& error) {
        EXPECT_EQ(error, CoreError::notImplemented("no model"));
    }
}

// --- The ranking steps ----------------------------------------------------------------------

TEST(CoreMLAudioAnalysisSteps, SoftmaxIsStableForLargeScoresAndEmptyForNone)
{
    EXPECT_TRUE(CoreMLAudioAnalysis::softmax({}).empty());
    // e^1000 overflows even a double, and infinity divided by infinity is not a number. The result
    // is finite only if the scores are taken relative to one another.
    const auto p = CoreMLAudioAnalysis::softmax({1000, 1000});
    EXPECT_EQ(p, (std::vector<float>{0.5F, 0.5F}));
    // The weights are 1 and 3, hence a quarter and three quarters.
    const auto q = CoreMLAudioAnalysis::softmax({0, std::log(3.0F)});
    EXPECT_NEAR(q[0], 0.25, 1e-6);
    EXPECT_NEAR(q[1], 0.75, 1e-6);
}

TEST(CoreMLAudioAnalysisSteps, EnergyIsTheLogSumOfExponentialsAndStableForLargeLogits)
{
    EXPECT_NEAR(CoreMLAudioAnalysis::energy({0, 0}), std::log(2.0), 1e-12);
    EXPECT_NEAR(CoreMLAudioAnalysis::energy({1, 2, 3}), std::log(std::exp(1.0) + std::exp(2.0) + std::exp(3.0)), 1e-6);
    // Two equal logits add log 2 to their common value, here about 1000.693, although e^1000
    // itself cannot be represented.
    EXPECT_NEAR(CoreMLAudioAnalysis::energy({1000, 1000}), 1000 + std::log(2.0), 1e-9);
    // An empty sum is 0, and the logarithm of 0 is minus infinity, so an empty output lies below
    // every finite floor.
    EXPECT_EQ(CoreMLAudioAnalysis::energy({}), -std::numeric_limits<double>::infinity());
}

TEST(CoreMLAudioAnalysisSteps, ThePriorCorrectionSubtractsTheLogPriorOfTheFirstTenPositions)
{
    const auto& priors = CoreMLAudioAnalysis::classPriors();
    ASSERT_EQ(priors.size(), 10U);
    EXPECT_EQ(priors[1], 3.292812F);
    EXPECT_EQ(priors[2], 0.51058227F);

    struct Case {
        std::size_t count;
        std::size_t corrected;
    };
    // Twelve logits keep the last two unchanged, and four use only the first four priors. This
    // step corrects whatever positions it can; the rule that only outputs of exactly ten are
    // corrected belongs to its callers.
    for (const Case c : {Case{10, 10}, Case{12, 10}, Case{4, 4}, Case{0, 0}}) {
        const std::vector<float> logits(c.count, 1.0F);
        const auto result = CoreMLAudioAnalysis::priorCorrected(logits);
        ASSERT_EQ(result.size(), c.count);
        for (std::size_t i = 0; i < c.count; ++i) {
            // `corrected` is never above 10, so `priors[i]` stays in range. From a logit of 1,
            // position 1 falls to about -0.19 and position 2 rises to about 1.67.
            EXPECT_EQ(result[i], i < c.corrected ? 1.0F - std::log(priors[i]) : 1.0F) << i;
        }
    }
}

TEST(CoreMLAudioAnalysisSteps, WindowsAgreeWhenEveryWindowHasTheSameTopPosition)
{
    using Windows = std::vector<std::vector<float>>;
    // Positions 194 and 142 both belong to bass. For tag scores the windows are compared by their
    // leading group, so these two agree although their highest positions differ.
    std::vector<float> tagBass(527, 0.0F);
    tagBass[194] = 0.4F;
    std::vector<float> tagBassOtherPosition(527, 0.0F);
    tagBassOtherPosition[142] = 0.6F;
    std::vector<float> tagKeys(527, 0.0F);
    // Position 160 belongs to the keys group, so this window really does disagree with the bass
    // ones.
    tagKeys[160] = 0.5F;
    // Near-equal raw logits: after the prior correction "drums" (the smallest prior) is on top.
    std::vector<float> rawDrums(10, 0.0F);
    rawDrums[2] = 0.01F;
    std::vector<float> rawBass(10, 0.0F);
    rawBass[0] = 0.01F;

    struct Case {
        Windows windows;
        ModelOutputKind kind;
        bool agree;
    };
    // No windows, or one, agree trivially. Two empty windows agree, while an empty one and a
    // filled one do not. The eleven-value case shows that the correction is skipped at that
    // length: uncorrected, both windows lead with position 0, whereas corrected, the all-zero
    // window would lead with drums.
    const std::vector<Case> cases{
        {{}, ModelOutputKind::native, true},
        {{{1, 2}}, ModelOutputKind::native, true},
        {{{1, 2}, {0, 5}, {3, 4}}, ModelOutputKind::native, true},
        {{{1, 2}, {5, 0}}, ModelOutputKind::native, false},
        {{{7, 7}, {7, 1}}, ModelOutputKind::native, true}, // ties go to the lowest position
        {{{}, {}}, ModelOutputKind::native, true},
        {{{}, {1}}, ModelOutputKind::native, false},
        {{rawDrums, rawBass}, ModelOutputKind::classLogits, true},
        {{rawDrums, rawBass}, ModelOutputKind::native, false},
        {{{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}, ModelOutputKind::classLogits, true},
        {{tagBass, tagBassOtherPosition}, ModelOutputKind::tagScores, true},
        {{tagBass, tagKeys}, ModelOutputKind::tagScores, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(CoreMLAudioAnalysis::windowsAgree(cases[i].windows, cases[i].kind), cases[i].agree) << "case " << i;
    }
}

TEST(CoreMLAudioAnalysisSteps, RelabellingPutsTheNewLabelFirstAndKeepsTheRest)
{
    AudioClassification result;
    result.label = "keys";
    result.confidence = 0.7;
    // Bass is already a candidate at 0.2, so relabelling has an old entry to remove as well as a
    // new one to put in front.
    result.candidates = {{"keys", 0.7}, {"bass", 0.2}, {"drums", 0.1}};
    result.namingCategory = "keys";
    result.instruments = {"Piano"};
    result.fileName = "Take 1";
    result.isConfident = true;

    const AudioClassification changed = CoreMLAudioAnalysis::relabeled(result, "bass");
    EXPECT_EQ(changed.label, "bass");
    EXPECT_EQ(changed.confidence, 0.7);
    // Bass takes the 0.7 and keys keeps its own, so the confidences now add up to 1.5: after
    // relabelling they are no longer a distribution.
    EXPECT_EQ(changed.candidates, (std::vector<Candidate>{{"bass", 0.7}, {"keys", 0.7}, {"drums", 0.1}}));
    EXPECT_EQ(changed.namingCategory, "keys");
    EXPECT_EQ(changed.instruments, std::vector<std::string>{"Piano"});
    // The file name is dropped, while the naming category and the instruments stay as they were.
    EXPECT_FALSE(changed.fileName);
    EXPECT_TRUE(changed.isConfident);
}

TEST(CoreMLAudioAnalysisSteps, TheTagGroupsCoverTheirListedPositions)
{
    const auto& groups = CoreMLAudioAnalysis::tagGroups();
    ASSERT_EQ(groups.size(), 10U);
    // Groups are matched to labels by index, so group 0 is bass, and the order of the labels
    // checked at the end matters as much as the positions.
    EXPECT_EQ(groups[0], (std::vector<int>{142, 194}));
    EXPECT_EQ(groups[1], (std::vector<int>{185, 186, 187, 188}));
    EXPECT_EQ(groups[2], (std::vector<int>{161, 162, 163, 164, 165, 166, 167, 168, 169, 170, 171, 172, 174, 177, 179,
                                           180, 181, 182, 183}));
    // The gap at 142 is deliberate in effect: that position counts for bass, so it must not raise
    // guitar as well.
    EXPECT_EQ(groups[3], (std::vector<int>{139, 140, 141, 143, 144, 145, 147, 148, 149, 150, 151}));
    EXPECT_EQ(groups[4], (std::vector<int>{152, 153, 154, 155, 156, 157, 160}));
    // Whole vectors are compared, so the order within a group is fixed too, even here where it is
    // not ascending.
    EXPECT_EQ(groups[5], (std::vector<int>{504, 459, 426, 436, 513, 514, 515, 520, 521, 285}));
    EXPECT_EQ(groups[6], (std::vector<int>{189, 190, 191, 192, 193, 199}));
    EXPECT_EQ(groups[7], (std::vector<int>{158, 159}));
    EXPECT_EQ(groups[8], (std::vector<int>{27, 28, 32, 33, 34, 35, 36, 254}));
    EXPECT_EQ(groups[9], (std::vector<int>{195, 196, 197, 198, 210}));
    // Reordering these names would attach groups, priors and logits to the wrong labels, since all
    // three are found by position.
    EXPECT_EQ(CoreMLAudioAnalysis::defaultLabels(),
              (std::vector<std::string>{"bass", "brass", "drums", "guitar", "keys", "sfx", "strings", "synth", "vocal",
                                        "woodwinds"}));
}

} // namespace
