/*
 * Checks, before an import, that each track's file is still there and still what it was when
 * added. problemOf examines one file, and judge combines its result for the track's file and for
 * the original it was prepared from. A prepared file that is lost while its original still reads
 * is written again by check, which points the track at the new file; unusable makes the same
 * judgement without writing anything. The two OffMain variants run these on a worker thread, and
 * the remaining functions turn the findings into sentences for the user.
 */
#include <Quenda2/automation/importsteps/ImportFileCheck.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/platform/SystemInfo.h>

#include <SystemKit/audio/AudioFile.h>
#include <SystemKit/concurrency/ThreadedJobs.h>
#include <SystemKit/errors/Describe.h>
#include <SystemKit/text/Text.h>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace quenda::ImportFileCheck {
namespace {

namespace fs = std::filesystem;
using sk::audio::AudioBuffer;
using sk::audio::AudioFileReader;
using sk::audio::AudioFileWriter;
using sk::log::pub;

// Audio is copied in pieces of this many frames, so memory use does not grow with the file's
// length: 65536 float samples take 262144 bytes per channel.
constexpr std::int64_t chunkFrames = 65536;

std::string quoted(const std::string& name)
{
    return "\u201C" + name + "\u201D";
}

// What a file's extension says it holds: the kind's name and the libsndfile formats of it (none:
// a kind only FFmpeg reads).
struct NamedKind {
    // Lower case and without the dot, the form kindNamedBy reduces a file's extension to before
    // comparing.
    std::vector<std::string_view> extensions;
    const char* name;
    // With an empty list, any content that libsndfile reads counts as another kind, such as WAV
    // data in a file named ".m4a".
    std::vector<int> sndfileMajors;
};

const std::vector<NamedKind>& namedKinds()
{
    // Static because kindNamedBy hands out pointers into this list, which must stay valid after it
    // returns.
    static const std::vector<NamedKind> kinds{
        {{"wav", "wave", "bwf"}, "WAV", {SF_FORMAT_WAV, SF_FORMAT_WAVEX, SF_FORMAT_RF64}},
        {{"aif", "aiff", "aifc"}, "AIFF", {SF_FORMAT_AIFF}},
        {{"flac"}, "FLAC", {SF_FORMAT_FLAC}},
        {{"caf"}, "CAF", {SF_FORMAT_CAF}},
        {{"ogg", "oga", "opus"}, "Ogg", {SF_FORMAT_OGG}},
        {{"mp3"}, "MP3", {SF_FORMAT_MPEG}},
        {{"m4a", "mp4", "aac", "alac", "wma"}, "MPEG-4 or Windows Media", {}},
    };
    return kinds;
}

// Whether the content is known to be of another kind than its name says. Only libsndfile names
// the container it read; content that only FFmpeg reads is taken as what its name says.
bool isOtherKind(const AudioFileReader& reader, const NamedKind& kind)
{
    if (reader.decoder() != AudioFileReader::Decoder::sndfile) {
        return false;
    }
    // The mask drops the sample encoding and byte order bits, so 16-bit and 24-bit WAV files both
    // compare as SF_FORMAT_WAV.
    const int major = reader.formatSettings().fileFormat & SF_FORMAT_TYPEMASK;
    return std::find(kind.sndfileMajors.begin(), kind.sndfileMajors.end(), major) == kind.sndfileMajors.end();
}

// Finds the kind by extension alone, without opening the file; "Gtr.WAV" gives "wav" and so the
// WAV entry. The result is null when the extension is absent or not listed, and callers then skip
// the test of kind.
const NamedKind* kindNamedBy(const fs::path& file)
{
    const std::string extension = sk::text::lowercased(file.extension().string());
    // extension() includes the dot, so fewer than two characters means there is no extension or
    // only a dot.
    if (extension.size() < 2) {
        return nullptr;
    }
    // A view into the local string, which therefore has to live until the search is over.
    const std::string_view bare = std::string_view(extension).substr(1);
    for (const NamedKind& kind : namedKinds()) {
        if (std::find(kind.extensions.begin(), kind.extensions.end(), bare) != kind.extensions.end()) {
            return &kind;
        }
    }
    return nullptr;
}

std::int64_t roundedRate(double rate)
{
    return static_cast<std::int64_t>(std::llround(rate));
}

// A stereo (or wider) original folded or split the way the prepared file was: the prepared file's
// name says a split half ("Gtr DI.L.wav"), its pan a single side, anything else the channels' mean.
enum class Fold { sum, left, right };

// The name is tested before the pan, so a split half keeps its side whatever the track's pan is
// now. For the original "Gtr DI.wav" and the prepared "Gtr DI.L.wav", stem() removes only ".wav",
// and "Gtr DI.L" equals the original's stem plus ".L".
Fold foldOf(const Instrument& track, const fs::path& original)
{
    const std::string prepared = fs::path(track.filePath).stem().string();
    const std::string stem = original.stem().string();
    if (prepared == stem + ".L") {
        return Fold::left;
    }
    if (prepared == stem + ".R") {
        return Fold::right;
    }
    if (track.pan == TrackPan::hardLeft) {
        return Fold::left;
    }
    if (track.pan == TrackPan::hardRight) {
        return Fold::right;
    }
    return Fold::sum;
}

// The prepared file made again under its own name in a fresh folder of the import's temporary
// folder; throws what reading and writing throw.
fs::path remake(const Instrument& track, const fs::path& original)
{
    AudioFileReader reader(original);
    // The folding below reads channel 1 for the right side, so an original that has become mono
    // since then has to stop here.
    if (reader.channelCount() < 2) {
        throw std::runtime_error("its original " + quoted(original.filename().string()) + " is no longer stereo");
    }
    const Fold fold = foldOf(track, original);
    // The new file takes over the original's format settings, with one channel in place of its own
    // count.
    const sk::audio::AudioFormatSettings settings = reader.formatSettings().withChannelCount(1);
    const fs::path output = SystemInfo::uniqueImportTempURL() / fs::path(track.filePath).filename();
    AudioFileWriter writer(output, settings);
    AudioBuffer input(reader.channelCount(), chunkFrames);
    AudioBuffer mono(1, chunkFrames);
    while (!reader.atEnd()) {
        // The last piece is usually shorter: 100000 frames come as 65536 and then 34464. Only this
        // many samples are valid in the buffer.
        const std::int64_t frames = reader.read(input);
        // Ends the loop when nothing more comes although the reader does not report its end, which
        // would otherwise repeat forever.
        if (frames == 0) {
            break;
        }
        float* out = mono.channel(0);
        const auto count = static_cast<std::size_t>(frames);
        switch (fold) {
        case Fold::left:
            std::copy_n(input.channel(0), count, out);
            break;
        case Fold::right:
            std::copy_n(input.channel(1), count, out);
            break;
        // The channels are added up in the output and then divided by their number. For stereo
        // samples 0.5 and 0.3 the sum is 0.8 and the scale 0.5, giving 0.4, so the mean is never
        // louder than the loudest channel.
        case Fold::sum: {
            std::copy_n(input.channel(0), count, out);
            for (int channel = 1; channel < input.channelCount(); ++channel) {
                const float* in = input.channel(channel);
                for (std::size_t i = 0; i < count; ++i) {
                    out[i] += in[i];
                }
            }
            const float scale = 1.0F / static_cast<float>(input.channelCount());
            for (std::size_t i = 0; i < count; ++i) {
                out[i] *= scale;
            }
            break;
        }
        }
        // The buffer is reused, so after a short piece it still holds older samples past this
        // length; it has to be set before each write.
        mono.setFrameLength(frames);
        writer.write(mono);
    }
    // Closed before the path is handed back, so that the caller gets a finished file.
    writer.close();
    return output;
}

std::string problemText(Problem problem)
{
    switch (problem) {
    case Problem::missing:
        return "is missing";
    case Problem::cannotOpen:
        return "cannot be opened";
    case Problem::notAudio:
        return "is not an audio file";
    case Problem::formatChanged:
        return "has changed since it was added";
    }
    return "cannot be read";
}

// The problem's words for this file: a file whose content is not what its name says is named so.
std::string problemText(Problem problem, const std::string& fileName)
{
    // A "Kick.wav" whose format changed reads "is no longer a WAV file". The same words are used
    // when only its rate or channel count differs, and an unlisted extension falls back to the
    // general wording.
    if (problem == Problem::formatChanged) {
        if (const NamedKind* kind = kindNamedBy(fileName)) {
            return std::string("is no longer a ") + kind->name + " file";
        }
    }
    return problemText(problem);
}

} // namespace

// The tests go from the file system to the content, and the first that fails decides the answer.
// An empty result means that the file opened, holds audio and agrees with its extension. Without
// dropped, the comparison with the earlier rate and channel count is left out.
std::optional<Problem> problemOf(const fs::path& file, const std::optional<AudioInfo>& dropped)
{
    std::error_code error;
    // The overload with an error code does not throw for a path that can't be examined; the status
    // it returns is sorted by the two tests below.
    const fs::file_status status = fs::status(file, error);
    if (!fs::exists(status)) {
        return Problem::missing;
    }
    // Folders and devices end here, as does a path that exists but whose type can't be determined,
    // for example for lack of permission.
    if (!fs::is_regular_file(status)) {
        return Problem::cannotOpen;
    }
    try {
        const AudioFileReader reader(file);
        // A file with a valid header and no frames has nothing to import and is treated like one
        // that is not audio.
        if (reader.frameCount() <= 0) {
            return Problem::notAudio;
        }
        if (const NamedKind* kind = kindNamedBy(file); kind != nullptr && isOtherKind(reader, *kind)) {
            return Problem::formatChanged;
        }
        // A file added at 44100Hz that now reads 48000Hz is reported as changed, as is a mono file
        // that has become stereo. Length and bit depth are not compared.
        if (dropped
            && (roundedRate(reader.sampleRate()) != dropped->sampleRate
                || reader.channelCount() != dropped->channelCount)) {
            return Problem::formatChanged;
        }
    } catch (const fs::filesystem_error&) {
        // This handler has to stand before the general one, which would otherwise report a file
        // system error as a file that isn't audio.
        return Problem::cannotOpen;
    } catch (...) {
        return Problem::notAudio;
    }
    return std::nullopt;
}

namespace {

// What the check finds of one track's file: nothing wrong, a lost prepared file to make again from
// its original, or a file that cannot go in.
struct Judged {
    // At most one of the two is set, and both are empty when the file is fine.
    std::optional<UnusableFile> unusable;
    std::optional<Problem> remakeable; // the prepared file's problem; its original reads
};

// Changes nothing on disk. A missing or changed file is remakeable only if the track names an
// original and that original passes problemOf itself; otherwise it is unusable.
Judged judge(const Instrument& track)
{
    const fs::path file(track.filePath);
    const std::optional<Problem> problem = problemOf(file, track.info);
    if (!problem) {
        return {};
    }
    UnusableFile unusable{file.filename().string(), *problem, track.filePath};
    // Without an original the file is the one the user added, and there is nothing to make it
    // from. originalName stays empty, which describe uses to choose its wording.
    if (!track.originalFilePath || track.originalFilePath->empty()) {
        return {std::move(unusable), std::nullopt};
    }
    // A file the import made itself, which can be made again while its original still reads.
    const fs::path original(*track.originalFilePath);
    unusable.originalName = original.filename().string();
    // No earlier format is passed, because track.info was compared with the prepared file and need
    // not fit the original.
    if (const std::optional<Problem> originalProblem = problemOf(original)) {
        unusable.originalProblem = originalProblem;
        return {std::move(unusable), std::nullopt};
    }
    return {std::nullopt, problem};
}

} // namespace

// Takes the tracks by value and returns all of them in their order, including those listed as
// unusable; only a remade track gets a new filePath. The caller decides what to do with the
// unusable ones.
Checked check(std::vector<Instrument> tracks)
{
    Checked checked;
    for (Instrument& track : tracks) {
        Judged judged = judge(track);
        if (judged.unusable) {
            checked.unusable.push_back(std::move(*judged.unusable));
        } else if (judged.remakeable) {
            const std::string fileName = fs::path(track.filePath).filename().string();
            const fs::path original(*track.originalFilePath);
            // Caught for each track, so one original that can't be prepared again does not keep
            // the following tracks from being checked.
            try {
                const fs::path made = remake(track, original);
                automationLogger().notice(
                    "import: '", pub(fileName), "' ", pub(problemText(*judged.remakeable, fileName)),
                    " \u2014 prepared again from '", pub(original.string()), "' as '", pub(made.string()), "'");
                checked.remade.push_back(remadeWarning(fileName, original.filename().string()));
                // Set only after the file has been written; on failure the track keeps its old
                // path.
                track.filePath = made.string();
            } catch (...) {
                // originalProblem stays empty here, because the original passed its check;
                // describe then gives the reason from remakeFailure.
                UnusableFile failed{fileName, *judged.remakeable, track.filePath};
                failed.originalName = original.filename().string();
                failed.remakeFailure = sk::describe(std::current_exception());
                checked.unusable.push_back(std::move(failed));
            }
        }
        checked.tracks.push_back(std::move(track));
    }
    return checked;
}

// A lost prepared file whose original still reads is not listed, since check can make it again.
std::vector<UnusableFile> unusable(const std::vector<Instrument>& tracks)
{
    std::vector<UnusableFile> found;
    for (const Instrument& track : tracks) {
        if (std::optional<UnusableFile> judged = judge(track).unusable) {
            found.push_back(std::move(*judged));
        }
    }
    return found;
}

// The tracks are moved into the job, so it owns what it reads on the other thread and the caller's
// list can go away meanwhile.
QCoro::Task<std::vector<UnusableFile>> unusableOffMain(std::vector<Instrument> tracks)
{
    std::vector<std::function<std::vector<UnusableFile>()>> jobs;
    jobs.emplace_back([tracks = std::move(tracks)] { return unusable(tracks); });
    auto running = sk::runOnThreads(std::move(jobs), 1, "import file look", sk::Actor::Pacing::workInProgress);
    std::vector<std::vector<UnusableFile>> done = co_await std::move(running);
    // One job was queued, so the results hold a single entry.
    co_return std::move(done.front());
}

QCoro::Task<Checked> checkOffMain(std::vector<Instrument> tracks)
{
    std::vector<std::function<Checked()>> jobs;
    // mutable lets the job move its tracks on into check; a captured value would otherwise be
    // const and be copied instead. After the move the job's list is used up, so it can run only
    // once.
    jobs.emplace_back([tracks = std::move(tracks)]() mutable { return check(std::move(tracks)); });
    auto running = sk::runOnThreads(std::move(jobs), 1, "import file check", sk::Actor::Pacing::workInProgress);
    std::vector<Checked> done = co_await std::move(running);
    co_return std::move(done.front());
}

// Three wordings are possible: the file's own problem when no original is known, the original's
// problem when that is what prevents a new copy, and else the reason that writing the copy failed.
// No full stop is added, because the callers put the text inside longer sentences.
std::string describe(const UnusableFile& file)
{
    if (!file.originalName) {
        return quoted(file.fileName) + " " + problemText(file.problem, file.fileName);
    }
    std::string text = quoted(file.fileName) + " could not be prepared again: ";
    if (file.originalProblem) {
        return text + "its original " + quoted(*file.originalName) + " "
               + problemText(*file.originalProblem, *file.originalName);
    }
    return text + file.remakeFailure.value_or("it could not be written");
}

// Two files give "Nothing was imported: “A.wav” is missing; “B.wav” is not an audio file. Put them
// back or add them again, then try again."
std::string stopMessage(const std::vector<UnusableFile>& files)
{
    std::vector<std::string> parts;
    parts.reserve(files.size());
    for (const UnusableFile& file : files) {
        parts.push_back(describe(file));
    }
    const bool one = files.size() == 1;
    return std::string("Nothing was imported: ") + sk::text::joined(parts, "; ") + ". Put " + (one ? "it" : "them")
           + " back or add " + (one ? "it" : "them") + " again, then try again.";
}

std::string leftOutWarning(const UnusableFile& file)
{
    return "Left out: " + describe(file) + ".";
}

std::string remadeWarning(const std::string& fileName, const std::string& originalName)
{
    return quoted(fileName) + " had gone from the import's temporary folder; it was prepared again from "
           + quoted(originalName) + ".";
}

} // namespace quenda::ImportFileCheck
