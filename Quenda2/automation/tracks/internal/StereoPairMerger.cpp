/*
 * Turns separate left and right mono files into one mono or stereo file. pairSources sorts an
 * import list into pairs and single files by the marker splitChannelSuffix finds at the end of
 * each stem; merge then takes one pair, checks both readers and has writeAudio stream them in
 * chunks to a file under temporaryRoot. That root is the one state the functions share.
 * removeTemporaryDirectory deletes everything below it, so it must wait until the merged files are
 * no longer needed.
 */
#include <Quenda2/automation/tracks/StereoPairMerger.h>

#include <Quenda2/model/CoreError.h>
#include <Quenda2/model/TextRules.h>
#include <Quenda2/platform/AudioLog.h>
#include <Quenda2/platform/SystemInfo.h>

#include <SystemKit/audio/AudioFile.h>
#include <SystemKit/text/Text.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <utility>

namespace quenda::StereoPairMerger {

namespace fs = std::filesystem;
using sk::audio::AudioBuffer;
using sk::audio::AudioFileReader;
using sk::audio::AudioFileWriter;
using sk::log::pub;

namespace {

// Bounds the memory a merge takes, whatever the file length: with full reads, 150,000 frames go
// through as 65,536, 65,536 and 18,928.
constexpr std::int64_t chunkFrames = 65536;

// `forTesting` is read and written only with `mutex` held; while it is empty, the instance's own
// temporary directory is the root.
struct RootState {
    std::mutex mutex;
    std::optional<fs::path> forTesting;
};

RootState& rootState()
{
    static RootState state;
    return state;
}

// The base name is a track name: a "/" in it must not reach into another folder. The output takes
// the left file's extension ("wav" when it has none), or the one its format must be written in.
fs::path outputFileName(const std::string& baseName, const sk::FileURL& left, const AudioFileReader& leftReader)
{
    std::string name = baseName;
    std::replace(name.begin(), name.end(), '/', '-');
    // The extension includes its dot, so a file named "Kick." yields "." alone; hence the test for
    // more than one character.
    const std::string extension = left.path().extension().string();
    return leftReader.formatSettings().outputFileName(name + (extension.size() > 1 ? extension : ".wav"));
}

struct Buffers {
    AudioBuffer left;
    AudioBuffer right;
    AudioBuffer output;
};

// Up to `frames` frames of a source into its buffer; none once the source has come to its end.
std::int64_t readChunk(AudioFileReader& source, AudioBuffer& buffer, std::int64_t frames)
{
    // Cleared before the end test: otherwise a finished source would still show its last chunk's
    // length, and padded would repeat that audio instead of writing silence.
    buffer.setFrameLength(0);
    if (source.atEnd()) {
        return 0;
    }
    return source.read(buffer, frames);
}

// A source's frames followed by silence, `frames` samples in all.
void padded(const AudioBuffer& from, float* to, std::int64_t frames)
{
    // `frames` must be at least the buffer's length, or the fill would start past its end;
    // writeAudio passes the larger of the two counts.
    const std::int64_t got = from.frameLength();
    std::copy_n(from.channel(0), got, to);
    std::fill(to + got, to + frames, 0.0F);
}

void writeAudio(AudioFileReader& left, AudioFileReader& right, AudioFileWriter& output, std::int64_t totalFrames,
                bool mono)
{
    std::unique_ptr<Buffers> buffers;
    try {
        buffers.reset(new Buffers{AudioBuffer(1, chunkFrames), AudioBuffer(1, chunkFrames),
                                  AudioBuffer(mono ? 1 : 2, chunkFrames)});
    } catch (const std::bad_alloc&) {
        throw CoreError::invalidState("StereoPairMerger: could not allocate buffers");
    }

    std::int64_t remaining = totalFrames;
    while (remaining >= 1) {
        const std::int64_t chunk = std::min(remaining, chunkFrames);
        const std::int64_t leftCount = readChunk(left, buffers->left, chunk);
        const std::int64_t rightCount = readChunk(right, buffers->right, chunk);
        // The longer side sets the length, so output goes on after the shorter one has ended.
        const std::int64_t frames = std::max(leftCount, rightCount);
        // `remaining` no longer falls once both sources run dry before the announced total;
        // without this exit the loop would never end.
        if (frames == 0) {
            break;
        }
        AudioBuffer& out = buffers->output;
        out.setFrameLength(frames);
        if (mono) {
            // A missing sample counts as silence.
            const float* leftSamples = buffers->left.channel(0);
            const float* rightSamples = buffers->right.channel(0);
            float* sum = out.channel(0);
            for (std::int64_t i = 0; i < frames; ++i) {
                const float l = i < leftCount ? leftSamples[i] : 0.0F;
                const float r = i < rightCount ? rightSamples[i] : 0.0F;
                // Halving keeps the sum of two full-scale samples at full scale: 1.0 and 1.0 give
                // 1.0. Where one side has ended, the other comes out at half level: 0.8 gives 0.4.
                sum[i] = (l + r) * 0.5F;
            }
        } else {
            padded(buffers->left, out.channel(0), frames);
            padded(buffers->right, out.channel(1), frames);
        }
        output.write(out);
        const std::int64_t before = remaining;
        remaining -= frames;
        if (frames >= before) {
            break;
        }
    }
}

} // namespace

// Only a dot or underscore before the letter counts: "Kick.L" gives "Kick" and left, "Kick_r"
// gives "Kick" and right, "Kick L" gives nothing. Working on whole grapheme clusters keeps a
// letter and its combining accent together. A bare ".L" yields an empty stem, which pairSources
// turns away.
std::optional<ChannelSuffix> splitChannelSuffix(std::string_view base)
{
    const std::vector<std::string> characters = graphemeClusters(base);
    if (characters.size() < 2) {
        return std::nullopt;
    }
    const std::string ending = sk::text::lowercased(characters[characters.size() - 2] + characters.back());
    static constexpr std::array<std::pair<std::string_view, bool>, 4> markers{
        {{".l", false}, {".r", true}, {"_l", false}, {"_r", true}}};
    for (const auto& [marker, isRight] : markers) {
        if (ending == marker) {
            std::string stem;
            for (std::size_t i = 0; i + 2 < characters.size(); ++i) {
                stem += characters[i];
            }
            return ChannelSuffix{std::move(stem), isRight};
        }
    }
    return std::nullopt;
}

// The result follows the order of `files`, a pair standing where its earlier half stood. For
// Kick.L.wav, Snare.wav, Kick.R.wav, the pair is filed under 0 and index 2 is consumed, giving the
// Kick pair, then Snare. A file without a partner, or a second left of the same stem, stays a
// single source.
std::vector<ImportSource> pairSources(const std::vector<sk::FileURL>& files)
{
    // Files pair within one folder, by stems equal letter case included.
    using Key = std::pair<std::string, std::string>;
    std::map<Key, std::size_t> lefts;
    std::map<Key, std::size_t> rights;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::optional<ChannelSuffix> marker = splitChannelSuffix(files[i].path().stem().string());
        if (!marker || marker->stem.empty()) {
            continue;
        }
        // NFC makes an accented letter match whether it is stored composed or decomposed. The file
        // extension is not in the key, so a .wav can pair with an .aif.
        Key key{files[i].path().parent_path().string(), sk::text::nfc(marker->stem)};
        (marker->isRight ? rights : lefts).try_emplace(std::move(key), i); // the first of a side wins
    }

    std::map<std::size_t, ImportSource> pairAt;
    std::vector<bool> consumed(files.size(), false);
    for (const auto& [key, leftIndex] : lefts) {
        const auto right = rights.find(key);
        if (right == rights.end()) {
            continue;
        }
        const std::size_t rightIndex = right->second;
        // Dereferencing needs no check, since `lefts` holds only files whose split succeeded.
        // Splitting again recovers the left file's own spelling, which the normalised key may have
        // lost.
        const std::string baseName = splitChannelSuffix(files[leftIndex].path().stem().string())->stem;
        pairAt.emplace(std::min(leftIndex, rightIndex),
                       ImportSource::stereoPair(files[leftIndex], files[rightIndex], baseName));
        consumed[std::max(leftIndex, rightIndex)] = true;
    }

    std::vector<ImportSource> sources;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (consumed[i]) {
            continue;
        }
        const auto pair = pairAt.find(i);
        sources.push_back(pair != pairAt.end() ? pair->second : ImportSource::single(files[i]));
    }
    return sources;
}

// Throws CoreError unless both files are mono, share a sample rate and hold some audio. These
// checks all come before the writer is made, so a refused pair leaves no output file.
sk::FileURL merge(const sk::FileURL& left, const sk::FileURL& right, const std::string& baseName, bool mono)
{
    AudioFileReader leftInput(left.path());
    AudioFileReader rightInput(right.path());

    const std::string prefix = "StereoPairMerger '" + baseName + "': ";
    if (leftInput.channelCount() != 1 || rightInput.channelCount() != 1) {
        throw CoreError::invalidState(prefix + "expected two mono files, got "
                                      + std::to_string(leftInput.channelCount()) + "ch + "
                                      + std::to_string(rightInput.channelCount()) + "ch");
    }
    const double sampleRate = leftInput.sampleRate();
    // Written as a negated equality so that a NaN rate, unequal even to itself, is refused too.
    if (!(sampleRate == rightInput.sampleRate())) {
        throw CoreError::invalidState(prefix + "sample rates differ (" + sk::text::formatDouble(sampleRate) + " vs "
                                      + sk::text::formatDouble(rightInput.sampleRate()) + ")");
    }
    // One empty side is accepted: 0 and 48,000 frames make 48,000, with silence for the empty
    // channel.
    const std::int64_t totalFrames = std::max(leftInput.frameCount(), rightInput.frameCount());
    if (!(sampleRate > 0) || totalFrames <= 0) {
        throw CoreError::invalidState(prefix + "empty or invalid input");
    }
    if (leftInput.frameCount() != rightInput.frameCount()) {
        audioLogger().notice("StereoPairMerger '", pub(baseName), "': channel lengths differ (",
                             pub(static_cast<long long>(leftInput.frameCount())), " vs ",
                             pub(static_cast<long long>(rightInput.frameCount())),
                             ") \u2014 padding the shorter with silence");
    }

    // A folder of its own for each merge lets two pairs with the same base name keep it without
    // overwriting each other.
    const fs::path outputPath = SystemInfo::uniqueFolderIn(temporaryRoot()) / outputFileName(baseName, left, leftInput);
    AudioFileWriter output(outputPath, leftInput.formatSettings().withChannelCount(mono ? 1 : 2));
    writeAudio(leftInput, rightInput, output, totalFrames, mono);
    // Closing finishes the file's header; a failure there leaves a file nobody can read.
    output.close();
    return sk::FileURL(outputPath);
}

void removeTemporaryDirectory()
{
    try {
        // Receives deletion errors, which are dropped: whatever cannot be deleted stays on disk.
        std::error_code ignored;
        fs::remove_all(temporaryRoot(), ignored);
    } catch (const fs::filesystem_error&) {
        // No folder of this instance: nothing of it to remove.
    }
}

fs::path temporaryRoot()
{
    {
        // The enclosing block releases the lock before SystemInfo is called. The path is returned
        // as a copy, so a later change of root cannot alter it in the caller's hands.
        RootState& state = rootState();
        const std::lock_guard lock(state.mutex);
        if (state.forTesting) {
            return *state.forTesting;
        }
    }
    return SystemInfo::instanceTemporaryDirectory() / "Quenda2-StereoMerge";
}

// An empty `root` brings the instance's directory back. A merge that already has its output path
// keeps it.
void setTemporaryRootForTesting(std::optional<fs::path> root)
{
    RootState& state = rootState();
    const std::lock_guard lock(state.mutex);
    state.forTesting = std::move(root);
}

} // namespace quenda::StereoPairMerger
