// The stereo content service over real files: which files an import continues with under each
// set of stereo rules, what it records of the files it produced, what a failure leaves, and what
// a reset in the middle of a resolve leaves behind.

#include <Quenda2/platform/SystemInfo.h>
#include <Quenda2/recognition/StereoContentService.h>
#include <Quenda2/automation/tracks/StereoPairMerger.h>
#include <Quenda2/settings/ImportDefaults.h>
#include <Quenda2/settings/SettingsManager.h>

#include <Quenda2/recognition/tests/HeldStereoContentWork.h>
#include <Quenda2/tests/support/TestWaves.h>

#include <SystemKit/coding/EnumCoding.h>
#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/logging/Logger.h>

#include <TestSupport/Async.h>

#include <Quenda2/tests/support/EventLoopWait.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using quenda::test::runUntil;

namespace fs = std::filesystem;
using quenda::FakeToMono;
using quenda::StereoContentAction;
using quenda::StereoContentRules;
using quenda::StereoContentService;
using quenda::test::HeldWork;
using quenda::test::ramp;
using quenda::test::readWave;
using quenda::test::runTask;
using quenda::test::Wave;
using quenda::test::writeWave;
using Action = StereoContentAction;
using URLs = std::vector<sk::FileURL>;

// Runs whole resolves over small generated wave files and checks the returned list, the records
// and the log lines. A test sets the rules, makes a service, writes its inputs and drives the task
// that resolve returns; pairs are merged before files are analysed and converted. The held work
// counts calls, lists finished steps by name and can stop at a named step, so a test can reset or
// destroy the service at a chosen moment. The folders for produced files are set globally, so the
// fixture points them into its own temporary folder and clears them afterwards.
constexpr long long frames = 2000;

// Both channels the same ramp.
Wave fakeStereo()
{
    // A ramp starts at the offset and rises by one millionth per frame, so frame 10 holds 0.25001.
    // A wrong frame, level or channel therefore shows up in a single sample.
    return ramp(frames, 0.25F, 48000, 2);
}

// One channel a ramp, the other digital silence.
Wave hardPanned(bool left)
{
    Wave wave = ramp(frames, 0.25F, 48000, 2);
    for (long long i = 0; i < frames; ++i) {
        // Samples are interleaved, left at 2 * i and right at 2 * i + 1. Content panned left
        // therefore needs the odd index silenced: for frame 3 that is sample 7.
        wave.samples[static_cast<std::size_t>(2 * i + (left ? 1 : 0))] = 0.0F;
    }
    return wave;
}

// Channels of opposite sign: their difference is twice the signal.
Wave trueStereo()
{
    Wave wave = ramp(frames, 0.25F, 48000, 2);
    for (long long i = 0; i < frames; ++i) {
        // Frame 0 becomes 0.25 on the left and -0.25 on the right, a difference of 0.5, so it
        // cannot pass for two copies of one signal.
        wave.samples[static_cast<std::size_t>(2 * i + 1)] *= -1.0F;
    }
    return wave;
}

// The offset tells two mono files apart once they are merged, and the sample rate lets a test
// build a pair that cannot be merged.
Wave mono(float offset = 0.25F, int sampleRate = 48000)
{
    return ramp(frames, offset, sampleRate, 1);
}

// The first three rules apply to what the analysis finds in a file; the last one decides what
// happens to a left/right pair of files. All four share one type, so a swapped argument would
// still compile.
StereoContentRules rules(Action monoContent, Action hardLeft, Action hardRight, Action pairs)
{
    return StereoContentRules{monoContent, hardLeft, hardRight, pairs};
}

// For pairs, splitStereo means leaving the two files as they are, so these rules ask for no work
// at all.
const StereoContentRules convertNothing =
    rules(Action::noConversion, Action::noConversion, Action::noConversion, Action::splitStereo);
// Merging is wanted but no verdict leads to a conversion, so the analysis can be skipped.
const StereoContentRules mergeOnly =
    rules(Action::noConversion, Action::noConversion, Action::noConversion, Action::interleavedStereo);
// Every verdict rule converts and pairs are merged, so a merged file can go on to be analysed and
// converted in the same resolve.
const StereoContentRules convertAll =
    rules(Action::monoSum, Action::monoLeft, Action::monoRight, Action::interleavedStereo);

class StereoContentServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both overrides must be in place before a service produces files, or its output would
        // land outside the folder that is deleted with the test.
        quenda::StereoPairMerger::setTemporaryRootForTesting(root() / "merged");
        quenda::SystemInfo::setImportTempDirectoryForTesting(root() / "converted");
    }
    void TearDown() override
    {
        // The overrides outlive the fixture object, so they are cleared here; otherwise the next
        // test in the process would inherit a path to a deleted folder.
        quenda::StereoPairMerger::setTemporaryRootForTesting(std::nullopt);
        quenda::SystemInfo::setImportTempDirectoryForTesting(std::nullopt);
    }

    fs::path root() const { return fs::path(folder_.path().toStdString()); }

    sk::FileURL write(const std::string& name, const Wave& wave) const
    {
        // Inputs go to "in", apart from "merged" and "converted", so a produced file can share its
        // source's name and still have a different path.
        const fs::path path = root() / "in" / name;
        writeWave(path, wave);
        return sk::FileURL(path);
    }
    sk::FileURL missing(const std::string& name) const { return sk::FileURL(root() / "in" / name); }

    void setRules(const StereoContentRules& stereoContent)
    {
        // The defaults are read, changed in one field and written back, which leaves the other
        // import defaults as they were. Tests call this before makeService.
        quenda::ImportDefaults defaults = settings_.importDefaults();
        defaults.stereoContent = stereoContent;
        settings_.setImportDefaults(defaults);
    }

    // A service over the held work, `width` files at a time.
    std::unique_ptr<StereoContentService> makeService(int width = 2)
    {
        // The service is held by pointer so that a test can destroy it while a resolve is still
        // running.
        return std::make_unique<StereoContentService>(settings_, work_, width);
    }

    URLs resolve(StereoContentService& service, URLs files)
    {
        // The task is driven to its end here. Tests that step in halfway call service->resolve
        // themselves and keep the task.
        auto task = service.resolve(std::move(files));
        return runTask(std::move(task));
    }

    // The service's lines of the "audio" log.
    std::vector<std::string> serviceLines() const
    {
        std::vector<std::string> lines;
        for (const std::string& line : capture_.lines("com.velto.Quenda2", "audio")) {
            // The category also carries the merger's own lines, such as "StereoPairMerger 'Kick':
            // channel lengths differ". Those have no colon right after the name, so the second
            // prefix leaves them out.
            if (line.starts_with("stereo-to-mono: ") || line.starts_with("StereoPairMerger: ")) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    // The interleaved set is left out on purpose: a pair that is merged but not converted fills
    // that set while these three stay empty. Tests check it separately.
    static void expectNothingRecorded(const StereoContentService& service)
    {
        EXPECT_TRUE(service.verdicts().empty());
        EXPECT_TRUE(service.actions().empty());
        EXPECT_TRUE(service.originals().empty());
    }

    // Declaration order matters from here on: root() needs the folder and settings_ needs both the
    // folder and defaults_, so those two are built first and destroyed last.
    QTemporaryDir folder_;
    std::unique_ptr<sk::UserDefaults> defaults_ = sk::UserDefaults::inMemory();
    quenda::SettingsManager settings_{*defaults_,
                                      {.applicationSupportDirectory = root() / "support", .bakedContent = [] {
                                           return std::optional<quenda::ProToolsTemplateContent>();
                                       }}};
    // The fixture keeps its own reference, so a held step can still be released and its log read
    // after the service is gone.
    std::shared_ptr<HeldWork> work_ = std::make_shared<HeldWork>();
    sk::log::ScopedCapture capture_;
};

TEST_F(StereoContentServiceTest, AnEmptyListGivesAnEmptyListAndRecordsNothing)
{
    // Every conversion is switched on, so the absence of calls comes from the empty list and not
    // from the rules.
    setRules(convertAll);
    auto service = makeService();

    EXPECT_TRUE(resolve(*service, {}).empty());
    expectNothingRecorded(*service);
    EXPECT_TRUE(service->interleaved().empty());
    EXPECT_EQ(work_->calls(), 0);
}

TEST_F(StereoContentServiceTest, WithoutRulesTheFilesComeBackUnchangedAndNoneIsRead)
{
    // GIVEN files that do not even exist, two of them a left/right pair by name
    setRules(convertNothing);
    auto service = makeService();
    // Paths without files make the point stronger: the list must come back in its given order,
    // with Kick_R still last, and the call count must stay at zero.
    const URLs files{missing("Kick_L.wav"), missing("Pad.wav"), missing("Kick_R.wav")};

    EXPECT_EQ(resolve(*service, files), files);
    EXPECT_EQ(work_->calls(), 0);
    expectNothingRecorded(*service);
    EXPECT_TRUE(serviceLines().empty());
}

TEST_F(StereoContentServiceTest, PairsAloneAreMergedIntoInterleavedFilesAndNothingIsAnalysed)
{
    // GIVEN [Kick_R, Pad, Kick_L] with only the pair rule set
    setRules(mergeOnly);
    auto service = makeService();
    // The two sides have offsets of opposite sign, so swapped channels would be noticed: at frame
    // 10 the left must read 0.25001 and the right -0.24999.
    const sk::FileURL kickRight = write("Kick_R.wav", mono(-0.25F));
    // This file would be judged fake stereo if it were analysed, in which case a detect step would
    // appear among the finished steps below.
    const sk::FileURL pad = write("Pad.wav", fakeStereo());
    const sk::FileURL kickLeft = write("Kick_L.wav", mono(0.25F));

    const URLs resolved = resolve(*service, {kickRight, pad, kickLeft});

    // THEN the merged pair stands where Kick_R stood, left first, and is interleaved
    ASSERT_EQ(resolved.size(), 2U);
    EXPECT_EQ(resolved[0].path().filename(), "Kick.wav");
    EXPECT_EQ(resolved[1], pad);
    const Wave merged = readWave(resolved[0].path());
    ASSERT_EQ(merged.channels, 2);
    EXPECT_FLOAT_EQ(merged.at(10, 0), mono(0.25F).at(10, 0));
    EXPECT_FLOAT_EQ(merged.at(10, 1), mono(-0.25F).at(10, 0));
    EXPECT_EQ(service->interleaved(), StereoContentService::FileSet{resolved[0]});
    // AND nothing was analysed or recorded
    EXPECT_EQ(work_->finished(), std::vector<std::string>{"merge Kick"});
    expectNothingRecorded(*service);
}

// One source file, the rules it meets and what must come out. names and firsts run in parallel:
// firsts[i] holds the first two samples expected in the file called names[i].
struct ConversionCase {
    const char* label;
    Wave content;
    StereoContentRules rules;
    FakeToMono verdict;
    Action action;
    std::vector<std::string> names;         // of the produced files
    std::vector<std::vector<float>> firsts; // the first samples of each produced file
};

class StereoContentConversionTest : public StereoContentServiceTest,
                                    public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(StereoContentConversionTest, AConvertedFileIsReplacedInPlaceAndRecorded)
{
    const ConversionCase& c = GetParam();
    setRules(c.rules);
    auto service = makeService();
    // The neighbours are a mono and a true stereo file, which no rule converts. They show that a
    // source is replaced at its own position, even when one file becomes two.
    const sk::FileURL before = write("Before.wav", mono());
    const sk::FileURL source = write("Pad.wav", c.content);
    const sk::FileURL after = write("After.wav", trueStereo());

    const URLs resolved = resolve(*service, {before, source, after});

    // THEN the produced files stand where the source stood, each mono
    ASSERT_EQ(resolved.size(), c.names.size() + 2);
    EXPECT_EQ(resolved.front(), before);
    EXPECT_EQ(resolved.back(), after);
    // Dropping the two neighbours leaves the produced files: one for a downmix, two for a split,
    // left before right.
    const URLs produced(resolved.begin() + 1, resolved.end() - 1);
    for (std::size_t i = 0; i < produced.size(); ++i) {
        SCOPED_TRACE(c.names[i]);
        EXPECT_EQ(produced[i].path().filename(), c.names[i]);
        const Wave wave = readWave(produced[i].path());
        EXPECT_EQ(wave.channels, 1);
        EXPECT_EQ(wave.frames(), frames);
        EXPECT_FLOAT_EQ(wave.samples[0], c.firsts[i][0]);
        // The second sample differs from the first by one ramp step, which shows that the frames
        // advance and are not one value repeated.
        EXPECT_FLOAT_EQ(wave.samples[1], c.firsts[i][1]);
        // AND each is recorded with the verdict, the action and the file it was made from
        EXPECT_EQ(service->verdict(produced[i]), c.verdict);
        EXPECT_EQ(service->action(produced[i]), c.action);
        EXPECT_EQ(service->originals().at(produced[i]), source);
    }
    // AND only they are recorded: the source and the files left alone have no entries
    EXPECT_EQ(service->verdicts().size(), produced.size());
    // A file without an entry answers with the neutral values, so callers need not check first.
    // The records are keyed by the produced file, which is why even the converted source counts as
    // unknown.
    EXPECT_EQ(service->verdict(source), FakeToMono::none);
    EXPECT_EQ(service->action(source), Action::noConversion);
    EXPECT_EQ(service->verdict(after), FakeToMono::none);
    EXPECT_TRUE(service->interleaved().empty());
    // The number in brackets counts produced files, not sources. For the case hardLeftSummed the
    // line reads 'Pad.wav' (hardPannedLeft), then monoSum [1 file(s)]; the split case ends in [2
    // file(s)].
    const std::string expectedLine = "stereo-to-mono: 'Pad.wav' (" + std::string(sk::coding::rawValue(c.verdict))
                                     + ") \u2192 " + std::string(sk::coding::rawValue(c.action)) + " ["
                                     + std::to_string(c.names.size()) + " file(s)]";
    EXPECT_EQ(serviceLines(), std::vector<std::string>{expectedLine});
}

// The first two samples of the ramp, as a conversion should keep them. A sum is an average: two
// equal channels give (0.25 + 0.25) / 2 = 0.25, while a hard-panned file gives (0.25 + 0) / 2 =
// 0.125, hence the halves in the last case.
const float first = 0.25F;
const float second = 0.25F + 1.0F / 1000000.0F;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rules, StereoContentConversionTest, ::testing::Values(
    ConversionCase{"fakeStereoSummed", fakeStereo(), convertAll, FakeToMono::fakeStereo, Action::monoSum,
                   {"Pad.wav"}, {{first, second}}},
    ConversionCase{"hardLeftSplit", hardPanned(true),
                   rules(Action::monoSum, Action::splitStereo, Action::monoRight, Action::splitStereo),
                   FakeToMono::hardPannedLeft, Action::splitStereo, {"Pad.L.wav", "Pad.R.wav"},
                   {{first, second}, {0.0F, 0.0F}}},
    ConversionCase{"hardRightKept", hardPanned(false), convertAll, FakeToMono::hardPannedRight, Action::monoRight,
                   {"Pad.wav"}, {{first, second}}},
    ConversionCase{"hardLeftSummed", hardPanned(true),
                   rules(Action::noConversion, Action::monoSum, Action::noConversion, Action::splitStereo),
                   FakeToMono::hardPannedLeft, Action::monoSum, {"Pad.wav"}, {{first / 2, second / 2}}}),
    [](const ::testing::TestParamInfo<ConversionCase>& info) { return std::string(info.param.label); });
// clang-format on

TEST_F(StereoContentServiceTest, AMergedPairConvertedLaterStaysInterleavedWithItsConversion)
{
    // GIVEN a pair whose two sides are the same signal
    setRules(convertAll);
    auto service = makeService();
    // Equal offsets give the merged file two identical channels, which is what makes the analysis
    // call it fake stereo.
    const sk::FileURL left = write("Kick_L.wav", mono());
    const sk::FileURL right = write("Kick_R.wav", mono());

    const URLs resolved = resolve(*service, {left, right});

    // THEN it is merged, judged fake stereo and summed; the merged file and its sum are interleaved
    ASSERT_EQ(resolved.size(), 1U);
    ASSERT_EQ(service->originals().count(resolved[0]), 1U);
    // The recorded original is the file that was converted, here the merged Kick.wav, and neither
    // of the two files the user imported.
    const sk::FileURL merged = service->originals().at(resolved[0]);
    EXPECT_EQ(merged.path().filename(), "Kick.wav");
    EXPECT_EQ(readWave(resolved[0].path()).channels, 1);
    EXPECT_EQ(service->verdict(resolved[0]), FakeToMono::fakeStereo);
    EXPECT_EQ(service->action(resolved[0]), Action::monoSum);
    EXPECT_EQ(service->interleaved(), (StereoContentService::FileSet{merged, resolved[0]}));
    // A successful merge adds no line of its own; the conversion that follows is what gets logged.
    EXPECT_EQ(serviceLines(),
              std::vector<std::string>{"stereo-to-mono: 'Kick.wav' (fakeStereo) \u2192 monoSum [1 file(s)]"});
}

TEST_F(StereoContentServiceTest, AVerdictRuleOfInterleavedStereoLeavesTheFileAlone)
{
    // The other two verdict rules still convert, so the file has to be analysed before it is known
    // that its own rule leaves it alone.
    setRules(rules(Action::interleavedStereo, Action::monoLeft, Action::monoRight, Action::splitStereo));
    auto service = makeService();
    const sk::FileURL pad = write("Pad.wav", fakeStereo());

    EXPECT_EQ(resolve(*service, {pad}), URLs{pad});
    // The detect step ran and no downmix followed: interleavedStereo as a verdict rule counts as
    // nothing to do, so nothing is recorded either.
    EXPECT_EQ(work_->finished(), std::vector<std::string>{"detect Pad.wav"});
    expectNothingRecorded(*service);
    EXPECT_TRUE(serviceLines().empty());
}

TEST_F(StereoContentServiceTest, APairThatCannotBeMergedStaysTwoFilesWhereThePairStood)
{
    // GIVEN a pair at different rates and a pair whose files are missing
    setRules(mergeOnly);
    auto service = makeService();
    const sk::FileURL kickRight = write("Kick_R.wav", mono(0.25F, 48000));
    const sk::FileURL kickLeft = write("Kick_L.wav", mono(0.25F, 44100));
    const sk::FileURL gtrLeft = missing("Gtr_L.wav");
    const sk::FileURL gtrRight = missing("Gtr_R.wav");

    // The pairs are interwoven and Kick's right file comes first. Kick stood at index 0 and Gtr at
    // index 1, so the result is Kick left, Kick right, Gtr left, Gtr right, not the order given.
    const URLs resolved = resolve(*service, {kickRight, gtrLeft, kickLeft, gtrRight});

    // THEN each pair's left and right file stand where the pair stood, in that order
    EXPECT_EQ(resolved, (URLs{kickLeft, kickRight, gtrLeft, gtrRight}));
    EXPECT_TRUE(service->interleaved().empty());
    // AND each failure is logged: the merger's own error as it is, another wrapped with the pair
    std::vector<std::string> lines = serviceLines();
    // The two merges may run side by side and fail in either order, so the lines are sorted before
    // comparing; 'Gtr' then comes before 'Kick'.
    std::ranges::sort(lines);
    ASSERT_EQ(lines.size(), 2U);
    // The middle of this message is the text of a file error, which can differ between systems, so
    // only its start and end are compared.
    EXPECT_TRUE(lines[0].starts_with("StereoPairMerger: 'Gtr' not merged (Automation failed: StereoPairMerger "
                                     "'Gtr': "))
        << lines[0];
    EXPECT_TRUE(lines[0].ends_with(") \u2014 loading L/R as two lanes")) << lines[0];
    EXPECT_EQ(lines[1], "StereoPairMerger: 'Kick' not merged (Invalid state: StereoPairMerger 'Kick': sample rates "
                        "differ (44100.0 vs 48000.0)) \u2014 loading L/R as two lanes");
}

TEST_F(StereoContentServiceTest, MonoTrueStereoAndUnreadableFilesPassUnchanged)
{
    setRules(convertAll);
    auto service = makeService();
    const sk::FileURL vox = write("Vox.wav", mono());
    const sk::FileURL room = write("Room.wav", trueStereo());
    const fs::path notes = root() / "in" / "Notes.wav";
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the resolve opens the file.
    std::ofstream(notes) << "not audio";
    const sk::FileURL gone = missing("Gone.wav");

    const URLs files{vox, room, sk::FileURL(notes), gone};
    EXPECT_EQ(resolve(*service, files), files);
    // A file that cannot be read is treated like one with nothing to convert: it passes through
    // without a log line, unlike a conversion that fails.
    expectNothingRecorded(*service);
    EXPECT_TRUE(serviceLines().empty());
}

TEST_F(StereoContentServiceTest, AFailedConversionLeavesTheFileAndIsLogged)
{
    // GIVEN an import temporary folder that cannot be made: a file stands in its way
    const fs::path blocker = root() / "blocker";
    std::ofstream(blocker) << "";
    // This replaces the folder chosen in SetUp, and TearDown clears it as usual. No directory can
    // be made below a regular file, so every conversion must fail.
    quenda::SystemInfo::setImportTempDirectoryForTesting(blocker / "converted");
    // The rules send the two files down different paths, Pad to a downmix and Gtr to a split,
    // because their errors are reported differently.
    setRules(rules(Action::monoSum, Action::splitStereo, Action::monoRight, Action::splitStereo));
    auto service = makeService();
    const sk::FileURL pad = write("Pad.wav", fakeStereo());
    const sk::FileURL gtr = write("Gtr.wav", hardPanned(true));

    EXPECT_EQ(resolve(*service, {pad, gtr}), (URLs{pad, gtr}));
    expectNothingRecorded(*service);
    // THEN the downmix's file error is wrapped with the file; the split's error is already ours
    std::vector<std::string> lines = serviceLines();
    std::ranges::sort(lines);
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_TRUE(lines[0].starts_with("stereo-to-mono: 'Gtr.wav' (hardPannedLeft) not converted: Automation failed: "
                                     "ChannelDownmixer split 'Gtr.wav': "))
        << lines[0];
    EXPECT_TRUE(lines[1].starts_with("stereo-to-mono: 'Pad.wav' (fakeStereo) not converted: Automation failed: "
                                     "ChannelDownmixer 'Pad.wav': "))
        << lines[1];
}

TEST_F(StereoContentServiceTest, AResetDuringTheMergesKeepsEverythingOutOfTheRecords)
{
    // GIVEN a pair of the same signal and a fake-stereo file, the pair's merge held
    setRules(convertAll);
    auto service = makeService();
    const sk::FileURL left = write("Kick_L.wav", mono());
    const sk::FileURL right = write("Kick_R.wav", mono());
    const sk::FileURL pad = write("Pad.wav", fakeStereo());
    // The hold is set before the resolve starts; set later, the merge could already have run past
    // it.
    work_->hold("merge Kick");

    auto task = service->resolve({left, right, pad});
    // The reset must come after the resolve has begun, so the test waits until the merge has
    // really reached the hold.
    runUntil([&] { return work_->isHolding(); });
    service->reset();
    work_->release();
    // Reset does not cancel the resolve. The task still runs to its end and returns usable files;
    // only its records are dropped.
    const URLs resolved = runTask(std::move(task));

    // THEN the files come back converted, but nothing is recorded, not even the merged file
    ASSERT_EQ(resolved.size(), 2U);
    EXPECT_EQ(resolved[0].path().filename(), "Kick.wav");
    EXPECT_EQ(readWave(resolved[0].path()).channels, 1);
    EXPECT_EQ(resolved[1].path().filename(), "Pad.wav");
    // The converted file keeps the name Pad.wav, so only its full path shows that it is a new
    // file.
    EXPECT_NE(resolved[1], pad);
    expectNothingRecorded(*service);
    EXPECT_TRUE(service->interleaved().empty());
    EXPECT_EQ(service->generation(), 1U);
    // Two verdicts were reached, for the merged Kick.wav and for Pad.wav. One line reports them as
    // dropped, in place of a line for each conversion.
    EXPECT_EQ(serviceLines(),
              std::vector<std::string>{"stereo-to-mono: resolve superseded by reset \u2014 dropping 2 verdict(s)"});
}

TEST_F(StereoContentServiceTest, AResetDuringTheAnalysisRecordsNothing)
{
    setRules(convertAll);
    auto service = makeService();
    const sk::FileURL pad = write("Pad.wav", fakeStereo());
    const sk::FileURL room = write("Room.wav", trueStereo());
    const sk::FileURL gtr = write("Gtr.wav", hardPanned(false));
    // Holding the first detection puts the reset between the start of the analysis and the moment
    // its results would be recorded.
    work_->hold("detect Pad.wav");

    auto task = service->resolve({pad, room, gtr});
    runUntil([&] { return work_->isHolding(); });
    service->reset();
    work_->release();
    const URLs resolved = runTask(std::move(task));

    ASSERT_EQ(resolved.size(), 3U);
    EXPECT_NE(resolved[0], pad);
    EXPECT_EQ(resolved[1], room);
    EXPECT_NE(resolved[2], gtr);
    expectNothingRecorded(*service);
    // Three files were analysed but the count is 2: Room.wav is true stereo, is not converted and
    // so has no verdict to drop.
    EXPECT_EQ(serviceLines(),
              std::vector<std::string>{"stereo-to-mono: resolve superseded by reset \u2014 dropping 2 verdict(s)"});
}

TEST_F(StereoContentServiceTest, AResolveOutlivingTheServiceStillReturnsItsFiles)
{
    setRules(convertAll);
    auto service = makeService();
    const sk::FileURL pad = write("Pad.wav", fakeStereo());
    work_->hold("detect Pad.wav");

    auto task = service->resolve({pad});
    runUntil([&] { return work_->isHolding(); });
    // This resets the pointer and so destroys the service, unlike service->reset() in the tests
    // above. The running task must not depend on the service object from here on.
    service.reset();
    work_->release();
    const URLs resolved = runTask(std::move(task));

    ASSERT_EQ(resolved.size(), 1U);
    EXPECT_NE(resolved[0], pad);
    // A destroyed service is handled like a reset one: the files are returned, and the one verdict
    // is reported as dropped because there is nowhere left to record it.
    EXPECT_EQ(serviceLines(),
              std::vector<std::string>{"stereo-to-mono: resolve superseded by reset \u2014 dropping 1 verdict(s)"});
}

TEST_F(StereoContentServiceTest, ResultsKeepTheInputOrderWhateverOrderTheFilesFinishIn)
{
    // GIVEN three fake-stereo files, two at a time, the first held until the last is converted
    setRules(convertAll);
    auto service = makeService(2);
    const URLs files{write("A.wav", fakeStereo()), write("B.wav", fakeStereo()), write("C.wav", fakeStereo())};
    // A takes one of the two places while B and then C pass through the other. With a width of 1 C
    // could never start, and the hold on A would never end.
    work_->holdUntilFinished("detect A.wav", "downmix C.wav");

    const URLs resolved = resolve(*service, files);

    // THEN B and C finished first, yet every file stands where its source stood
    const std::vector<std::string> finished = work_->finished();
    // Three files with a detect and a downmix step each make six. A's downmix comes last, which
    // proves that the files really finished out of order.
    ASSERT_EQ(finished.size(), 6U);
    EXPECT_EQ(finished.back(), "downmix A.wav");
    ASSERT_EQ(resolved.size(), 3U);
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(service->originals().at(resolved[i]), files[i]);
    }
    // AND the records are logged in the input's order
    EXPECT_EQ(serviceLines(), (std::vector<std::string>{
                                  "stereo-to-mono: 'A.wav' (fakeStereo) \u2192 monoSum [1 file(s)]",
                                  "stereo-to-mono: 'B.wav' (fakeStereo) \u2192 monoSum [1 file(s)]",
                                  "stereo-to-mono: 'C.wav' (fakeStereo) \u2192 monoSum [1 file(s)]",
                              }));
}

TEST_F(StereoContentServiceTest, NoFileHasNoVerdictAndNoAction)
{
    // No rules are set, as a missing file is answered without them: there is nothing to look up,
    // so both calls give the neutral value.
    auto service = makeService();
    EXPECT_EQ(service->verdict(std::nullopt), FakeToMono::none);
    EXPECT_EQ(service->action(std::nullopt), Action::noConversion);
}

TEST(StereoContentWidth, HalfTheProcessorsAndNeverBelowTwo)
{
    // Half is rounded down and then raised to at least 2: 3 processors give 1, raised to 2, while
    // 6 give 3.
    const std::vector<std::pair<int, int>> table{{1, 2}, {2, 2}, {3, 2}, {4, 2}, {6, 3}, {8, 4}, {16, 8}};
    for (const auto& [processors, width] : table) {
        EXPECT_EQ(quenda::stereoContentWidth(processors), width) << processors << " processors";
    }
    // Without an argument the test does not supply a processor count, so only the lower limit can
    // be checked.
    EXPECT_GE(quenda::stereoContentWidth(), 2);
}

} // namespace
