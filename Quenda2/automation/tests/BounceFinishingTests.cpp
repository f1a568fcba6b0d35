// What follows Pro Tools' render of one print: the wait for the file to settle, the check that it
// is the audio asked for, and the tidying, move, normalising and re-import that come after.

#include <Quenda2/automation/export/ProToolsExport.h>
#include "BounceFixture.h"

#include <Quenda2/model/CoreError.h>

#include <VeltoProToolsKit/client/PTSLError.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace quenda {
namespace {

using namespace test;
using namespace test::bouncing;
using namespace std::chrono_literals;

// Reads the whole file back and returns its largest absolute sample value. The scan starts from 0,
// so a file with no samples gives 0. Taking the absolute value matters because a waveform may
// reach its peak on the negative side. The tests use it to tell an untouched file, near 0.25, from
// a normalised one, near 1.0.
float peakOf(const fs::path& file)
{
    const Wave wave = readWave(file);
    float peak = 0;
    for (const float sample : wave.samples) {
        peak = std::max(peak, std::abs(sample));
    }
    return peak;
}

// Holds one simulated world per test, since GoogleTest builds a new fixture for each. Tests that
// loop over several cases create their own BounceWorld inside the loop instead, so that the
// virtual clock, the folders and the recorded calls of one case cannot leak into the next.
class BounceFinishing : public ::testing::Test {
protected:
    // A stereo 24-bit WAV at 48 kHz named "Mix", from the staging folder to the output folder.
    ProToolsExport::IsolatedBounceRequest bounce() const
    {
        // This is a baseline that tests copy and then alter. Its directories are those of the
        // fixture's own world, so a test with a separate BounceWorld must redirect both
        // bounceDirectory and outputDirectory.
        ProToolsExport::IsolatedBounceRequest bounce;
        bounce.fileName = "Mix";
        bounce.request = FormatBounceRequest{AudioFormat::wav,        24,    48000, MP3Quality::high, "",
                                             FileFormat::interleaved, false, false};
        bounce.channel = Channel::stereo;
        bounce.bounceDirectory = world.staging;
        bounce.outputDirectory = world.output;
        return bounce;
    }
    // Runs the finishing step against the fixture's world and reports its result, its error and
    // the virtual time it took. The optional callback runs while the wait is in progress, which
    // lets a test change files between readings. It is bound to the fixture's world and start
    // date, so tests with their own world call runTimed directly.
    Timed<Strings> finish(const ProToolsExport::IsolatedBounceRequest& bounce, bool sameFolder = false,
                          const std::function<void()>& between = {})
    {
        return runTimed(world, world.bouncing.exporting().finishBouncedFile(bounce, sameFolder, start), between);
    }
    // Flattens the files of all recorded import calls into one list, in call order. The list
    // doesn't tell how many calls were made; tests that care about that look at importCalls
    // itself.
    Strings importedFiles() const
    {
        Strings files;
        for (const auto& call : world.ptsl.importCalls) {
            for (const fs::path& file : call.files) {
                files.push_back(file.string());
            }
        }
        return files;
    }

    BounceWorld world;
    // Must stay declared after world: members are initialised in declaration order, and this one
    // reads the world's clock.
    sk::Date start = world.time.now();
};

TEST_F(BounceFinishing, ACompleteFileSettlesAtTheThirdReadingAndMovesToTheOutputFolder)
{
    writeAudio(world.staging / "Mix.wav");

    const Timed<Strings> finished = finish(bounce());

    ASSERT_FALSE(finished.error) << textOf(finished.error);
    // Readings come 300 ms apart, the first at once. The file has to look the same at two readings
    // after the first, so it settles at 0, 300 and 600 ms.
    EXPECT_EQ(finished.took, 600ms);
    EXPECT_EQ(*finished.value, Strings{});
    EXPECT_EQ(namesIn(world.staging), Strings{});
    EXPECT_EQ(namesIn(world.output), Strings{"Mix.wav"});
    EXPECT_EQ(world.automationLinesStartingWith("isolatedBounce "),
              Strings{"isolatedBounce 'Mix': written 2 ch, 48 kHz, 24-bit"});
    EXPECT_EQ(world.ptsl.importCalls.size(), 0U);
}

TEST_F(BounceFinishing, AGrowingFileSettlesAtTheThirdReadingAfterItStops)
{
    // Captured by reference below, so that after the run it holds the length of the last write,
    // and the final check can compare the moved file with it.
    long long frames = 4800;
    writeAudio(world.staging / "Mix.wav", 2, 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_24, frames);
    // Pro Tools writes on between two readings, for five seconds.
    const auto growing = [&] {
        const long long now = elapsedMs(world);
        // Picks the midpoints between readings: 150, 450 and so on up to 4950 ms. The next
        // midpoint, 5250 ms, is past the limit, so writing stops there. Each write differs in
        // length from the one before, so the following reading sees a change and the count of
        // steady readings starts again.
        if (now % 300 == 150 && now < 5000) {
            frames += 4800;
            writeAudio(world.staging / "Mix.wav", 2, 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_24, frames);
        }
    };

    const Timed<Strings> finished = finish(bounce(), false, growing);

    ASSERT_FALSE(finished.error) << textOf(finished.error);
    // Last written at 4.95 s; readings at 5.1 (changed), 5.4 and 5.7 s (the same).
    EXPECT_EQ(finished.took, 5700ms);
    // The moved file has the full final length, so the wait didn't pass on an earlier, shorter
    // state.
    EXPECT_EQ(readWave(world.output / "Mix.wav").frames(), frames);
}

// An empty file is just as unchanging from reading to reading as a finished one, so steadiness
// alone must not be enough. Both cases run until the wait gives up and end with the same error.
TEST_F(BounceFinishing, AnEmptyFileOrNoFileNeverSettles)
{
    for (const bool empty : {true, false}) {
        BounceWorld fresh;
        if (empty) {
            writeFileText(fresh.staging / "Mix.wav", "");
        }
        ProToolsExport::IsolatedBounceRequest request = bounce();
        request.bounceDirectory = fresh.staging;
        request.outputDirectory = fresh.output;

        const Timed<Strings> finished =
            runTimed(fresh, fresh.bouncing.exporting().finishBouncedFile(request, false, fresh.time.now()));

        expectCoreError(finished.error, CoreError::automationFailed("Bounce file never settled: Mix"));
        // The limit of the wait: 8100 ms is 27 pauses of 300 ms.
        EXPECT_EQ(finished.took, 8100ms) << empty;
    }
}

TEST_F(BounceFinishing, ABounceFolderThatWentEndsTheWaitInTheUsersWords)
{
    const struct {
        const char* label;
        // A negative value means that the folder is removed before the run starts, not during it.
        long long goneAtMs; // virtual time at which the folder goes
        std::chrono::milliseconds took;
    } cases[] = {
        {"gone as the render ends", -1, 0ms},
        {"gone between two readings", 450, 600ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // GIVEN Pro Tools' folder deleted, with the part it held, before or while the file is awaited
        BounceWorld fresh;
        writeAudio(fresh.staging / "Mix.wav", 2, 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 4800);
        ProToolsExport::IsolatedBounceRequest request = bounce();
        request.bounceDirectory = fresh.staging;
        request.outputDirectory = fresh.output;
        const sk::MonotonicInstant began = fresh.time.monotonicNow();
        const auto removeFolder = [&] { fs::remove_all(fresh.staging); };
        if (c.goneAtMs < 0) {
            removeFolder();
        }
        const auto deleting = [&] {
            // The comparison is "at or after", so the callback may remove the folder more than
            // once. That is harmless, because remove_all on a path that doesn't exist simply
            // removes nothing.
            if (c.goneAtMs >= 0 && fresh.time.monotonicNow() - began >= std::chrono::milliseconds(c.goneAtMs)) {
                removeFolder();
            }
        };

        const Timed<Strings> finished =
            runTimed(fresh, fresh.bouncing.exporting().finishBouncedFile(request, false, fresh.time.now()), deleting);

        // THEN the wait ends at the first reading that finds the folder gone, saying so as the user
        // reads a bounce Pro Tools could not write
        ASSERT_TRUE(finished.error);
        EXPECT_EQ(textOf(finished.error),
                  "The bounce of \u201cMix.wav\u201d could not be written: the folder no longer exists.");
        // A folder gone at 450 ms is noticed only at the next reading, at 600 ms. One gone from
        // the start is noticed at the first reading, at 0 ms, so the wait doesn't run on to its
        // 8100 ms limit.
        EXPECT_EQ(finished.took, c.took);
        EXPECT_EQ(namesIn(fresh.output), Strings{});
    }
}

TEST_F(BounceFinishing, ACancelledBounceNeverSettlesEvenOnAFileThatHoldsStill)
{
    // GIVEN part of the render on disk, and a task already cancelled: its pauses end at once
    writeAudio(world.staging / "Mix.wav", 2, 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 4800);
    std::stop_source cancelled;
    // Requested before the run, so the token is already stopped when the first pause begins.
    cancelled.request_stop();

    const Timed<Strings> finished =
        runTimed(world, world.bouncing.exporting().finishBouncedFile(bounce(), false, start, cancelled.get_token()));

    // THEN readings taken back to back do not pass the file on as finished
    expectCoreError(finished.error, CoreError::automationFailed("Bounce file never settled: Mix"));
    // No virtual time passes, so the steady readings have no interval between them and prove
    // nothing about whether the render has finished. Accepting them would move a partial file to
    // the output folder.
    EXPECT_EQ(finished.took, 0ms);
    EXPECT_EQ(namesIn(world.output), Strings{});
}

// The wait watches the set of files that share the bounce's name as a prefix, not just the
// expected audio file. Here Mix.wav is complete from the start, and a change in its neighbour
// still holds up the result.
TEST_F(BounceFinishing, EveryFileBeginningWithTheNameCountsTowardsSettling)
{
    writeAudio(world.staging / "Mix.wav");
    writeFileText(world.staging / "Mix stems.txt", "x");
    bool grew = false;
    // Only the second file changes, between the second and third readings.
    const auto growing = [&] {
        // The flag limits the change to a single write, even if the callback runs more than once
        // at 450 ms.
        if (elapsedMs(world) == 450 && !grew) {
            grew = true;
            writeFileText(world.staging / "Mix stems.txt", "xx");
        }
    };

    const Timed<Strings> finished = finish(bounce(), false, growing);

    ASSERT_FALSE(finished.error) << textOf(finished.error);
    // Readings at 0 and 300 ms agree, the one at 600 ms sees the longer text file and starts over,
    // and those at 900 and 1200 ms agree with it. Without the neighbour's change the wait would
    // end at 600 ms.
    EXPECT_EQ(finished.took, 1200ms);
}

TEST_F(BounceFinishing, AFileOfTheWrongFormatStaysInTheStagingFolder)
{
    // One channel, where the baseline request asks for stereo.
    writeAudio(world.staging / "Mix.wav", 1);
    ProToolsExport::IsolatedBounceRequest request = bounce();
    // Import and normalising are both requested so that the checks below show the mismatch
    // stopping them, rather than their never having been asked for.
    request.request.addToProject = true;
    request.normalize = Normalize::on;

    const Timed<Strings> finished = finish(request);

    expectMismatch(finished.error, BouncedFileFormatMismatch("Mix.wav", "1 channels instead of 2", world.staging));
    EXPECT_EQ(namesIn(world.staging), Strings{"Mix.wav"});
    EXPECT_EQ(namesIn(world.output), Strings{});
    EXPECT_EQ(world.ptsl.importCalls.size(), 0U);
    EXPECT_NEAR(peakOf(world.staging / "Mix.wav"), 0.25, 1e-4); // not normalised
    EXPECT_EQ(world.automationLinesStartingWith("isolatedBounce 'Mix': wrong"),
              Strings{"isolatedBounce 'Mix': wrong file \u2014 1 channels instead of 2; kept in '"
                      + world.staging.string() + "'"});
}

// Settling and being the right file are separate checks. "Mix 1.wav" begins with the name and so
// settles, but it isn't the exact file expected; the text file has the right name but can't be
// read as audio.
TEST_F(BounceFinishing, ASettledBounceWithoutItsAudioFails)
{
    const std::pair<const char*, std::function<void(const fs::path&)>> cases[] = {
        {"Bounce file never appeared: Mix.wav", [](const fs::path& f) { writeAudio(f / "Mix 1.wav"); }},
        {"Bounce file is not readable audio: Mix.wav",
         [](const fs::path& f) { writeFileText(f / "Mix.wav", "no audio here"); }},
    };
    for (const auto& [text, write] : cases) {
        BounceWorld fresh;
        write(fresh.staging);
        // Taken before the run, to show that a failure leaves the staging folder's list of files
        // as it was.
        const Strings before = namesIn(fresh.staging);
        ProToolsExport::IsolatedBounceRequest request = bounce();
        request.bounceDirectory = fresh.staging;
        request.outputDirectory = fresh.output;
        request.request.addToProject = true;

        const Timed<Strings> finished =
            runTimed(fresh, fresh.bouncing.exporting().finishBouncedFile(request, false, fresh.time.now()));

        expectCoreError(finished.error, CoreError::automationFailed(text));
        // The same 600 ms as for a good file: these errors come after a normal settling, not from
        // the wait running out at 8100 ms.
        EXPECT_EQ(finished.took, 600ms) << text;
        EXPECT_EQ(namesIn(fresh.staging), before) << text;
        EXPECT_EQ(namesIn(fresh.output), Strings{}) << text;
        EXPECT_EQ(fresh.ptsl.importCalls.size(), 0U) << text;
    }
}

// The request still says stereo while each file holds one channel. In an interleaved bounce that
// would be a mismatch, as with "1 channels instead of 2"; for multiple mono the channel count has
// to be left out of the check.
TEST_F(BounceFinishing, MultipleMonoFilesAreCheckedWithoutTheirChannelCountAndImportedTogether)
{
    writeAudio(world.staging / "Mix.L.wav", 1);
    writeAudio(world.staging / "Mix.R.wav", 1);
    ProToolsExport::IsolatedBounceRequest request = bounce();
    request.request.fileFormat = FileFormat::multipleMono;
    request.request.addToProject = true;

    const Timed<Strings> finished = finish(request);

    ASSERT_FALSE(finished.error) << textOf(finished.error);
    EXPECT_EQ(*finished.value, Strings{});
    // The extra parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the comma inside the braces.
    EXPECT_EQ(namesIn(world.output), (Strings{"Mix.L.wav", "Mix.R.wav"}));
    EXPECT_EQ(importedFiles(), (Strings{(world.output / "Mix.L.wav").string(), (world.output / "Mix.R.wav").string()}));
}

TEST_F(BounceFinishing, AnMp3IsJudgedByItsChannelsAndNeverTakenForASidecar)
{
    const std::pair<int, bool> cases[] = {{2, true}, {1, false}};
    for (const auto& [channels, passes] : cases) {
        BounceWorld fresh;
        // Written at 44.1 kHz although the request still carries 48 kHz and 24 bits. The stereo
        // case passes all the same, so for an MP3 neither value decides the outcome, while the
        // channel count does.
        writeAudio(fresh.staging / "Mix.mp3", channels, 44100, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
        ProToolsExport::IsolatedBounceRequest request = bounce();
        request.request.audioFormat = AudioFormat::mp3;
        request.bounceDirectory = fresh.staging;
        request.outputDirectory = fresh.output;

        const Timed<Strings> finished =
            runTimed(fresh, fresh.bouncing.exporting().finishBouncedFile(request, false, fresh.time.now()));

        EXPECT_EQ(fresh.calls(), Strings{}) << channels; // the dialog is not asked to untick Add MP3
        if (passes) {
            EXPECT_FALSE(finished.error) << textOf(finished.error);
            EXPECT_EQ(namesIn(fresh.output), Strings{"Mix.mp3"});
        } else {
            expectMismatch(finished.error,
                           BouncedFileFormatMismatch("Mix.mp3", "1 channels instead of 2", fresh.staging));
            EXPECT_EQ(namesIn(fresh.staging), Strings{"Mix.mp3"});
        }
    }
}

// With a WAV requested, an MP3 of the same name is a by-product. It ends up in neither folder, and
// the dialog is asked once to turn the option off. When the MP3 is itself the requested format,
// the same file name must be kept.
TEST_F(BounceFinishing, TheAddMp3CopyIsDeletedBeforeTheMove)
{
    writeAudio(world.staging / "Mix.wav");
    writeFileText(world.staging / "Mix.mp3", "copy");

    const Timed<Strings> finished = finish(bounce());

    ASSERT_FALSE(finished.error) << textOf(finished.error);
    EXPECT_EQ(namesIn(world.output), Strings{"Mix.wav"});
    EXPECT_EQ(namesIn(world.staging), Strings{});
    EXPECT_EQ(world.calls(), Strings{"dialog.turnOffAddMp3"});
}

TEST_F(BounceFinishing, IsImportedBackAtTheChosenPosition)
{
    const std::tuple<PrintImportPosition, ptk::PTSLMediaLocation, const char*> cases[] = {
        {PrintImportPosition::selection, ptk::PTSLMediaLocation::selection, "selection"},
        {PrintImportPosition::sessionStart, ptk::PTSLMediaLocation::sessionStart, "session_start"},
    };
    for (const auto& [position, location, word] : cases) {
        BounceWorld fresh;
        writeAudio(fresh.staging / "Mix.wav");
        ProToolsExport::IsolatedBounceRequest request = bounce();
        request.bounceDirectory = fresh.staging;
        request.outputDirectory = fresh.output;
        request.request.addToProject = true;
        request.importPosition = position;

        const Timed<Strings> finished =
            runTimed(fresh, fresh.bouncing.exporting().finishBouncedFile(request, false, fresh.time.now()));

        ASSERT_FALSE(finished.error) << textOf(finished.error);
        ASSERT_EQ(fresh.ptsl.importCalls.size(), 1U) << word;
        const ptk::FakePTSLClient::ImportCall& call = fresh.ptsl.importCalls.front();
        // The import names the file in the output folder, so it has to follow the move; the
        // staging path no longer exists by then.
        EXPECT_EQ(call.files, std::vector<fs::path>{fresh.output / "Mix.wav"});
        EXPECT_EQ(call.operation, ptk::PTSLAudioOperation::convert);
        EXPECT_EQ(call.destination, ptk::PTSLMediaDestination::newTrack);
        EXPECT_EQ(call.location, location) << word;
        EXPECT_FALSE(call.destinationFolder);
        EXPECT_FALSE(call.spotTime);
        EXPECT_EQ(fresh.automationLinesStartingWith("isolatedBounce 'Mix': re-"),
                  Strings{std::string("isolatedBounce 'Mix': re-imported to session at ") + word});
    }
}

// By the time the import runs, the audio is already in its final place, so a refusal must not make
// the whole bounce fail. The reason is returned as a note and also logged, and the file stays in
// the output folder.
TEST_F(BounceFinishing, AFailedReImportIsANoteNotAFailure)
{
    const ptk::PTSLError refusal = ptk::PTSLError::commandFailed("Import refused");
    world.ptsl.fail("importAudioFile", refusal);
    writeAudio(world.staging / "Mix.wav");
    ProToolsExport::IsolatedBounceRequest request = bounce();
    request.request.addToProject = true;

    const Timed<Strings> finished = finish(request);

    ASSERT_FALSE(finished.error) << textOf(finished.error);
    EXPECT_EQ(*finished.value,
              Strings{std::string("the bounced file could not be added to the session: ") + refusal.what()});
    EXPECT_EQ(world.automationLinesStartingWith("isolatedBounce 'Mix': re-"),
              Strings{std::string("isolatedBounce 'Mix': re-import failed: ") + refusal.what()});
    EXPECT_EQ(namesIn(world.output), Strings{"Mix.wav"});
}

TEST_F(BounceFinishing, AFailedNormalisingIsANoteAndLeavesTheFileAsWritten)
{
    writeAudio(world.staging / "Mix.wav");
    // Both locks are local to the test body, so they are released before the fixture's world is
    // destroyed. They must stay in scope until the last check, or the file could be rewritten
    // during the run.
    const LockedPath lockedFile(world.staging / "Mix.wav");
    const LockedPath lockedFolder(world.staging);
    // Where the locks don't take hold, normalising would succeed and the checks below would fail
    // for the wrong reason, so the test is skipped.
    if (!lockedFile.held() || !lockedFolder.held()) {
        GTEST_SKIP() << "no way to keep a file from being rewritten here";
    }
    ProToolsExport::IsolatedBounceRequest request = bounce();
    request.normalize = Normalize::on;

    // The same-folder flag leaves the file in staging, so normalising meets the locked file there
    // instead of a moved one.
    const Timed<Strings> finished = finish(request, true);

    ASSERT_FALSE(finished.error) << textOf(finished.error);
    ASSERT_EQ(finished.value->size(), 1U);
    EXPECT_TRUE(finished.value->front().starts_with("the bounced file was not normalised: Automation failed: "))
        << finished.value->front();
    const Strings failures = world.automationLinesStartingWith("export normalize failed for 'Mix': ");
    ASSERT_EQ(failures.size(), 1U);
    // Cuts the user-facing prefix off the note and expects the log line to end with the rest, so
    // both carry the same reason, starting with "Automation failed: ".
    EXPECT_TRUE(failures.front().ends_with(finished.value->front().substr(std::string("the bounced file was not "
                                                                                      "normalised: ")
                                                                              .size())));
    EXPECT_NEAR(peakOf(world.staging / "Mix.wav"), 0.25, 1e-4);
}

TEST_F(BounceFinishing, AfterAPartialMoveTheFileIsNormalisedAndImportedWhereItLies)
{
    writeAudio(world.staging / "Mix.wav");
    writeFileText(world.staging / "Mix notes.txt", "notes");
    // A folder that isn't empty now occupies the name the notes file would move to, so that one
    // move can't succeed, while Mix.wav has a free path.
    fs::create_directory(world.output / "Mix notes.txt");
    writeFileText(world.output / "Mix notes.txt" / "keep.txt", "the user's");
    ProToolsExport::IsolatedBounceRequest request = bounce();
    request.normalize = Normalize::on;
    request.request.addToProject = true;

    const Timed<Strings> finished = finish(request);

    ASSERT_FALSE(finished.error) << textOf(finished.error);
    // The file left behind produces no note and no error; the later steps go on with the audio
    // that did move.
    EXPECT_EQ(*finished.value, Strings{});
    EXPECT_EQ(namesIn(world.staging), Strings{"Mix notes.txt"});
    // The tolerance is wider than for the 0.25 checks: the peak has been rescaled from 0.25 to
    // full scale and written out again.
    EXPECT_NEAR(peakOf(world.output / "Mix.wav"), 1.0, 1e-3);
    EXPECT_EQ(importedFiles(), Strings{(world.output / "Mix.wav").string()});
}

// The flag and the two equal directories go together here. Normalising and import must then use
// the staging path, and the absence of any "relocateBouncedFiles" log line shows that the move
// step was skipped.
TEST_F(BounceFinishing, InTheSameFolderNothingMovesAndTheWorkHappensThere)
{
    writeAudio(world.staging / "Mix.wav");
    ProToolsExport::IsolatedBounceRequest request = bounce();
    request.outputDirectory = world.staging;
    request.normalize = Normalize::on;
    request.request.addToProject = true;

    const Timed<Strings> finished = finish(request, true);

    ASSERT_FALSE(finished.error) << textOf(finished.error);
    EXPECT_EQ(namesIn(world.staging), Strings{"Mix.wav"});
    EXPECT_NEAR(peakOf(world.staging / "Mix.wav"), 1.0, 1e-3);
    EXPECT_EQ(importedFiles(), Strings{(world.staging / "Mix.wav").string()});
    EXPECT_EQ(world.automationLinesStartingWith("relocateBouncedFiles"), Strings{});
}

} // namespace
} // namespace quenda
