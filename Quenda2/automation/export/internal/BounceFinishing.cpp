#include <Quenda2/automation/export/ProToolsExport.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/JobRunExit.h>
#include <Quenda2/automation/export/BounceFolderGone.h>
#include <Quenda2/automation/export/BouncedFileFormatMismatch.h>
#include <Quenda2/model/CoreError.h>
#include <Quenda2/model/FileSizes.h>

#include <VeltoProToolsKit/client/PTSLClient.h>

#include <SystemKit/time/Sleeper.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <system_error>

// What follows Pro Tools' render of one print: wait until the file stops growing, check that it
// is the audio that was asked for, then tidy, move, normalise and re-import it. Only the first two
// steps can fail the bounce; the others log and leave notes.
namespace quenda {

namespace fs = std::filesystem;
using sk::log::pub;

namespace {

// Three readings in a row, 300 ms apart, showing the same non-zero total mean Pro Tools is done
// writing; about 8.1 s of readings is as long as a render's file is waited for.
constexpr std::chrono::nanoseconds settlingPause = std::chrono::milliseconds(300);
constexpr int settlingPolls = 26;

// Every file Pro Tools writes for the bounce counts, whatever its extension; a folder that cannot
// be listed holds nothing yet.
std::int64_t bouncedBytes(const fs::path& folder, const std::string& fileName)
{
    try {
        return regularFileSize(folder, fileName);
    } catch (const std::exception&) {
        return 0;
    }
}

bool isDirectory(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(path, error) && !error;
}

bool isRegularFile(const fs::path& path)
{
    std::error_code error;
    return fs::symlink_status(path, error).type() == fs::file_type::regular && !error;
}

// The bounced audio: "<name>.<ext>", or for multiple mono, where Pro Tools writes one file per
// channel ("<name>.L.<ext>", ...), those files in name order. Empty when none is there.
std::vector<fs::path> bouncedFiles(const fs::path& folder, const std::string& fileName, const std::string& extension,
                                   bool multipleMono)
{
    const fs::path single = folder / (fileName + "." + extension);
    if (isRegularFile(single)) {
        return {single};
    }
    std::vector<fs::path> files;
    if (!multipleMono) {
        return files;
    }
    std::error_code error;
    fs::directory_iterator it(folder, error);
    for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with(fileName) && name.ends_with("." + extension) && isRegularFile(it->path())) {
            files.push_back(it->path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string quotedFolder(const fs::path& folder)
{
    return "\u201c" + folder.string() + "\u201d";
}

// Where the file really is, for a file the outcome would otherwise place in the output folder.
std::string notMovedNote(const std::string& name, const fs::path& output, const fs::path& staging)
{
    std::error_code error;
    if (!fs::is_directory(output, error)) {
        return name + " could not be moved to " + quotedFolder(output)
               + ", a folder that could not be created \u2014 it is in " + quotedFolder(staging) + ".";
    }
    return name + " could not be moved to " + quotedFolder(output) + " \u2014 it is in " + quotedFolder(staging) + ".";
}

// The folder gone, nothing will settle there: said at the reading that finds it so.
void requireBounceFolder(const ProToolsExport::IsolatedBounceRequest& bounce, const std::string& expectedName)
{
    if (!isDirectory(bounce.bounceDirectory)) {
        automationLogger().error("isolatedBounce '", pub(bounce.fileName), "': the bounce folder '",
                                 pub(bounce.bounceDirectory.string()), "' no longer exists");
        throw BounceFolderGone(expectedName, bounce.bounceDirectory);
    }
}

// Something settled, but it must be the file asked for, and audio of the format asked for: the
// files written.
std::vector<fs::path> checkedBouncedFiles(const ProToolsExport::IsolatedBounceRequest& bounce,
                                          const std::string& extension, const std::string& expectedName)
{
    const std::string& fileName = bounce.fileName;
    const bool multipleMono = bounce.request.fileFormat == FileFormat::multipleMono;
    const std::vector<fs::path> written = bouncedFiles(bounce.bounceDirectory, fileName, extension, multipleMono);
    if (written.empty()) {
        throw CoreError::automationFailed("Bounce file never appeared: " + expectedName);
    }
    const std::optional<BouncedFileFormatMismatch::Format> format =
        BouncedFileFormatMismatch::readFileFormat(written.front());
    if (!format) {
        throw CoreError::automationFailed("Bounce file is not readable audio: " + expectedName);
    }
    automationLogger().notice("isolatedBounce '", pub(fileName), "': written ",
                              pub(BouncedFileFormatMismatch::formatSummary(*format)));
    std::optional<std::int64_t> channels;
    if (!multipleMono) {
        channels = bounce.channel == Channel::stereo ? 2 : 1;
    }
    if (const auto reason = BouncedFileFormatMismatch::mismatchReason(channels, bounce.request.sampleRate,
                                                                      bounce.request.bitDepth, *format)) {
        automationLogger().error("isolatedBounce '", pub(fileName), "': wrong file \u2014 ", pub(*reason),
                                 "; kept in '", pub(bounce.bounceDirectory.string()), "'");
        throw BouncedFileFormatMismatch(written.front().filename().string(), *reason, bounce.bounceDirectory);
    }
    return written;
}

// The bounce's files moved from the staging folder to the output folder; the folder the audio is
// in now. A move that failed leaves a note, a copy cut short fails the print.
fs::path moveToOutputFolder(const ProToolsExport::IsolatedBounceRequest& bounce, const std::vector<fs::path>& written,
                            const ProToolsExport::FileMoves& moves, std::vector<std::string>& notes)
{
    const std::vector<ProToolsExport::RelocatedFile> relocated =
        ProToolsExport::relocateBouncedFiles(bounce.fileName, bounce.bounceDirectory, bounce.outputDirectory, moves);
    // Only the audio's own fate counts: a move that failed for another entry may still have taken
    // the audio along, and a file of its name already in the output folder proves nothing.
    const std::string audioName = written.front().filename().string();
    const auto audio = std::find_if(relocated.begin(), relocated.end(),
                                    [&](const ProToolsExport::RelocatedFile& file) { return file.name == audioName; });
    if (audio != relocated.end() && !audio->error) {
        return bounce.outputDirectory;
    }
    if (audio != relocated.end() && audio->copyFailed) {
        // A print cut short on its way is no print: the complete file stays in the staging folder.
        throw CoreError::automationFailed(audioName + " could not be copied to " + quotedFolder(bounce.outputDirectory)
                                          + " (" + audio->error.message() + ") \u2014 it is in "
                                          + quotedFolder(bounce.bounceDirectory) + ".");
    }
    notes.push_back(notMovedNote(audioName, bounce.outputDirectory, bounce.bounceDirectory));
    return bounce.bounceDirectory;
}

} // namespace

QCoro::Task<std::vector<std::string>> ProToolsExport::finishBouncedFile(IsolatedBounceRequest bounce, bool sameFolder,
                                                                        sk::Date start, std::stop_token stop)
{
    const std::string& fileName = bounce.fileName;
    const FormatBounceRequest& request = bounce.request;
    const std::string extension = std::string(fileExtension(request.audioFormat));
    const std::string expectedName = fileName + "." + extension;

    auto settling = awaitBouncedFileSettled(bounce, expectedName, stop);
    co_await std::move(settling);
    const std::vector<fs::path> written = checkedBouncedFiles(bounce, extension, expectedName);
    std::vector<std::string> notes;
    if (request.audioFormat != AudioFormat::mp3) {
        auto removing = removeUnaskedMp3(bounce.bounceDirectory, fileName, start);
        notes = co_await std::move(removing);
    }
    const fs::path folder =
        sameFolder ? bounce.bounceDirectory : moveToOutputFolder(bounce, written, fileMoves(), notes);
    auto normalizing = normalizeBouncedFile(folder, fileName, request, bounce.normalize);
    const std::optional<std::string> normalizeFailure = co_await std::move(normalizing);
    if (normalizeFailure) {
        notes.push_back("the bounced file was not normalised: " + *normalizeFailure);
    }
    if (request.addToProject) {
        auto adding = addPrintToSession(bounce, written, folder, notes);
        co_await std::move(adding);
    }
    co_return notes;
}

QCoro::Task<void> ProToolsExport::awaitBouncedFileSettled(const IsolatedBounceRequest& bounce,
                                                          const std::string& expectedName, std::stop_token stop)
{
    // A pause cut short by cancellation is no failure: the next reading follows at once. Readings
    // that close together prove nothing, though: Pro Tools may still be writing between them, and
    // a cancelled bounce must not hand on a file cut short. Only readings a whole pause apart
    // count, so a cancelled task's file never settles.
    requireBounceFolder(bounce, expectedName);
    std::int64_t previous = bouncedBytes(bounce.bounceDirectory, bounce.fileName);
    auto pausing = sleeper_.sleep(settlingPause, stop);
    bool spaced = co_await std::move(pausing) == sk::SleepResult::elapsed;
    bool stable = false;
    bool settled = false;
    for (int poll = 1; poll <= settlingPolls && !settled; ++poll) {
        requireBounceFolder(bounce, expectedName);
        const std::int64_t size = bouncedBytes(bounce.bounceDirectory, bounce.fileName);
        if (spaced && size > 0 && size == previous) {
            settled = stable;
            stable = true;
        } else {
            stable = false;
        }
        previous = size;
        if (!settled) {
            auto waiting = sleeper_.sleep(settlingPause, stop);
            spaced = co_await std::move(waiting) == sk::SleepResult::elapsed;
        }
    }
    if (!settled) {
        throw CoreError::automationFailed("Bounce file never settled: " + bounce.fileName);
    }
}

QCoro::Task<void> ProToolsExport::addPrintToSession(const IsolatedBounceRequest& bounce,
                                                    const std::vector<std::filesystem::path>& written,
                                                    const std::filesystem::path& folder,
                                                    std::vector<std::string>& notes)
{
    std::vector<fs::path> files;
    for (const fs::path& file : written) {
        files.push_back(folder / file.filename());
    }
    const bool atSelection = bounce.importPosition == PrintImportPosition::selection;
    std::exception_ptr failure;
    try {
        auto importing = ptsl_.importAudioFile(
            files, ptk::PTSLAudioOperation::convert, ptk::PTSLMediaDestination::newTrack,
            atSelection ? ptk::PTSLMediaLocation::selection : ptk::PTSLMediaLocation::sessionStart, std::nullopt,
            std::nullopt);
        co_await std::move(importing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const std::string description = jobrun::describeFailure(failure);
        automationLogger().error("isolatedBounce '", pub(bounce.fileName), "': re-import failed: ", pub(description));
        notes.push_back("the bounced file could not be added to the session: " + description);
    } else {
        automationLogger().notice("isolatedBounce '", pub(bounce.fileName), "': re-imported to session at ",
                                  pub(atSelection ? "selection" : "session_start"));
    }
}

} // namespace quenda
