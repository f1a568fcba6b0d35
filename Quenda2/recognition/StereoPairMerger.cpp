/*
 * Finds left/right pairs by the endings of file names and joins two mono files into one new file
 * under a temporary root. pairSources looks at names alone; merge opens both inputs and checks
 * them before it creates anything on disk, then makes a folder, opens the output and streams the
 * audio across in chunks. The root path is kept in one mutex-guarded state, while each merge has
 * its own handles, buffers and folder. Trouble with a file is thrown as a runtime_error naming it,
 * unsuitable input as a CoreError.
 */
#include <Quenda2/recognition/StereoPairMerger.h>

#include <Quenda2/model/CoreError.h>
#include <Quenda2/model/TextRules.h>

#include <SystemKit/text/Text.h>

#include <QUuid>

#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace quenda::StereoPairMerger {

namespace fs = std::filesystem;
using sk::log::pub;

namespace {

// Frames handled per pass, so memory stays the same however long the files are: 65536 floats, 256
// KiB, for each mono input and twice that for stereo output.
constexpr sf_count_t chunkFrames = 65536;

// Drops the result of sf_close, so merge closes its output by hand, where a failure matters.
struct FileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndFile = std::unique_ptr<SNDFILE, FileCloser>;

// forTesting wins over computed. computed is filled on first need and then kept, so a later change
// of the system's temporary folder is not noticed.
struct RootState {
    std::mutex mutex;
    std::optional<fs::path> forTesting;
    std::optional<fs::path> computed;
};

RootState& rootState()
{
    // Built on the first call, which C++ makes thread-safe, so the state exists before anyone can
    // lock its mutex.
    static RootState state;
    return state;
}

// The reading, folder and writing failures keep the library's own reason and name the file.
std::runtime_error fileError(const std::string& what, const fs::path& path, const std::string& reason)
{
    return std::runtime_error("StereoPairMerger: couldn\u2019t " + what + " \u201c" + path.filename().string()
                              + "\u201d: " + reason);
}

struct Input {
    SndFile file;
    // libsndfile wants the format field to be zero before a file is opened for reading, and the
    // empty braces see to that.
    SF_INFO info{};
    // Frames read so far; readChunk compares it with info.frames to know when the input has ended.
    sf_count_t position = 0;
};

Input openForReading(const sk::FileURL& url)
{
    Input input;
    input.file.reset(sf_open(url.native().c_str(), SFM_READ, &input.info));
    if (!input.file) {
        // No handle exists after a failed open, so the library is asked for its last general
        // error.
        throw fileError("open", url.path(), sf_strerror(nullptr));
    }
    return input;
}

// Reads up to `frames` frames into `buffer`; 0 once the file's end was reached.
sf_count_t readChunk(Input& input, float* buffer, sf_count_t frames, const sk::FileURL& url)
{
    if (input.position >= input.info.frames) {
        return 0;
    }
    const sf_count_t got = sf_readf_float(input.file.get(), buffer, frames);
    // A short read is an error only if the library reports one. Otherwise the frames that came are
    // used and the rest of the buffer keeps what the caller put there.
    if (got < 0 || (got < frames && sf_error(input.file.get()) != SF_ERR_NO_ERROR)) {
        throw fileError("read", url.path(), sf_strerror(input.file.get()));
    }
    input.position += got;
    return got;
}

// The root lies in a folder every user may write to: it must be a real folder of this user's,
// not a link or another user's folder planted there to catch our files.
void prepareRoot(const fs::path& root)
{
    // The error is not looked at: if the parent folder could not be made, the mkdir below fails
    // and reports the reason.
    std::error_code error;
    if (!root.parent_path().empty()) {
        fs::create_directories(root.parent_path(), error);
    }
    // An existing root is the normal case after the first merge, so EEXIST passes here and the
    // checks below decide whether the folder may be used.
    if (::mkdir(root.c_str(), 0700) != 0 && errno != EEXIST) {
        throw fileError("create the folder", root, std::strerror(errno));
    }
    struct stat status {};
    // lstat does not follow a link, so a link pointing at a proper folder still fails the S_ISDIR
    // test.
    if (::lstat(root.c_str(), &status) != 0) {
        throw fileError("create the folder", root, std::strerror(errno));
    }
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) {
        throw fileError("use the folder", root, "it is not a folder of this user's own");
    }
}

// Gives each merge a folder of its own, so two merges with the same base name do not overwrite
// each other. The root is prepared every time because removeTemporaryDirectory may have deleted it
// in between.
fs::path newMergeFolder()
{
    const fs::path root = temporaryRoot();
    prepareRoot(root);
    const fs::path folder = root / QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
    // Unlike for the root, a folder that already exists is an error here, since it would not be
    // this merge's own.
    if (::mkdir(folder.c_str(), 0700) != 0) {
        throw fileError("create the folder", folder, std::strerror(errno));
    }
    return folder;
}

// The base name is a track name: a "/" in it must not reach into another folder.
std::string outputFileName(const std::string& baseName, const sk::FileURL& left)
{
    std::string safe = baseName;
    std::replace(safe.begin(), safe.end(), '/', '-');
    // The extension follows the left file because merge takes the format from it too. Base name
    // "Gtr/Amp" with left file "Gtr_L.aif" gives "Gtr-Amp.aif".
    std::string extension = left.path().extension().string();
    if (!extension.empty() && extension.front() == '.') {
        extension.erase(0, 1);
    }
    return safe + "." + (extension.empty() ? std::string("wav") : extension);
}

SndFile createOutput(const fs::path& path, SF_INFO& info)
{
    // Checked before opening, so a format that cannot hold the wanted channels or rate is refused
    // with a clear message and leaves no file behind.
    if (!sf_format_check(&info)) {
        throw fileError("create", path,
                        "the format does not hold " + std::to_string(info.channels) + " channel(s) at "
                            + std::to_string(info.samplerate) + " Hz");
    }
    SndFile file(sf_open(path.c_str(), SFM_WRITE, &info));
    if (!file) {
        throw fileError("create", path, sf_strerror(nullptr));
    }
    // Integer formats clip what lies beyond full scale instead of wrapping round; floats keep it.
    const int subtype = info.format & SF_FORMAT_SUBMASK;
    const bool floating = subtype == SF_FORMAT_FLOAT || subtype == SF_FORMAT_DOUBLE;
    sf_command(file.get(), SFC_SET_CLIPPING, nullptr, floating ? SF_FALSE : SF_TRUE);
    return file;
}

// Copies both inputs to the output until totalFrames is reached or both have ended. With 100000
// left and 70000 right frames, the first pass takes 65536 of each; the second takes 34464 left and
// 4464 right frames, and the other 30000 on the right stay silent.
void writeAudio(Input& left, Input& right, SNDFILE* output, const fs::path& outputPath, sf_count_t totalFrames,
                bool mono, const sk::FileURL& leftURL, const sk::FileURL& rightURL)
{
    const std::size_t channels = mono ? 1 : 2;
    std::vector<float> leftBuffer;
    std::vector<float> rightBuffer;
    std::vector<float> outBuffer;
    try {
        leftBuffer.resize(chunkFrames);
        rightBuffer.resize(chunkFrames);
        outBuffer.resize(chunkFrames * channels);
    } catch (const std::bad_alloc&) {
        throw CoreError::invalidState("StereoPairMerger: could not allocate buffers");
    }

    sf_count_t remaining = totalFrames;
    while (remaining >= 1) {
        const sf_count_t chunk = std::min(remaining, chunkFrames);
        std::fill(leftBuffer.begin(), leftBuffer.end(), 0.0F);
        std::fill(rightBuffer.begin(), rightBuffer.end(), 0.0F);
        const sf_count_t leftCount = readChunk(left, leftBuffer.data(), chunk, leftURL);
        const sf_count_t rightCount = readChunk(right, rightBuffer.data(), chunk, rightURL);
        const sf_count_t frames = std::max(leftCount, rightCount);
        // Both inputs ended before the length their headers gave; without this exit the loop would
        // never finish.
        if (frames == 0) {
            break;
        }
        // The buffers were emptied above, so a shorter input reads as silence past its end.
        for (sf_count_t i = 0; i < frames; ++i) {
            const auto index = static_cast<std::size_t>(i);
            if (mono) {
                // The mean keeps the mix within full scale when both inputs are: 0.8 and 0.6 give
                // 0.7, where the plain sum would be 1.4.
                outBuffer[index] = (leftBuffer[index] + rightBuffer[index]) * 0.5F;
            } else {
                // Stereo output is interleaved, left first: frame 3 fills slots 6 and 7.
                outBuffer[2 * index] = leftBuffer[index];
                outBuffer[2 * index + 1] = rightBuffer[index];
            }
        }
        if (sf_writef_float(output, outBuffer.data(), frames) != frames) {
            throw fileError("write", outputPath, sf_strerror(output));
        }
        const sf_count_t before = remaining;
        // frames is at most chunk, and chunk at most remaining, so this cannot fall below zero.
        remaining -= frames;
        if (frames >= before) {
            break;
        }
    }
}

} // namespace

// Compares the last two characters, lower-cased, with the four markers: "Gtr_R" gives the stem
// "Gtr" and isRight true, "GtrR" gives nothing. The stem keeps its own letter case and may be
// empty, as for "_L".
std::optional<ChannelSuffix> splitChannelSuffix(std::string_view base)
{
    const std::vector<std::string> characters = graphemeClusters(base);
    // With fewer than two characters the index size() - 2 below would wrap round.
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

// Returns the sources in the input's order, a pair standing where its earlier file stood. Kick,
// Gtr_R, Snare, Gtr_L become Kick, the pair Gtr, Snare: index 1 carries the pair and index 3 is
// consumed.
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
        // The stem is normalised so that an accented letter stored in two different ways still
        // pairs. A second left file with the same key is not entered, so it stays a single source.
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
        // The name shown to the user comes from the left file's own spelling, not from the
        // normalised key. The optional holds a value, since only files with a marker got into
        // lefts.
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

// Needs two one-channel files of the same sample rate. The result is as long as the longer input,
// and within this file only removeTemporaryDirectory deletes it.
sk::FileURL merge(const sk::FileURL& left, const sk::FileURL& right, const std::string& baseName, bool mono)
{
    Input leftInput = openForReading(left);
    Input rightInput = openForReading(right);

    const std::string prefix = "StereoPairMerger '" + baseName + "': ";
    if (leftInput.info.channels != 1 || rightInput.info.channels != 1) {
        throw CoreError::invalidState(prefix + "expected two mono files, got " + std::to_string(leftInput.info.channels)
                                      + "ch + " + std::to_string(rightInput.info.channels) + "ch");
    }
    if (leftInput.info.samplerate != rightInput.info.samplerate) {
        throw CoreError::invalidState(prefix + "sample rates differ ("
                                      + sk::text::formatDouble(leftInput.info.samplerate) + " vs "
                                      + sk::text::formatDouble(rightInput.info.samplerate) + ")");
    }
    const int sampleRate = leftInput.info.samplerate;
    const sf_count_t totalFrames = std::max(leftInput.info.frames, rightInput.info.frames);
    // totalFrames is the longer length, so one empty input passes and becomes silence; only two
    // empty ones are refused.
    if (sampleRate <= 0 || totalFrames <= 0) {
        throw CoreError::invalidState(prefix + "empty or invalid input");
    }
    if (leftInput.info.frames != rightInput.info.frames) {
        audioLogger().notice("StereoPairMerger '", pub(baseName), "': channel lengths differ (",
                             pub(static_cast<long long>(leftInput.info.frames)), " vs ",
                             pub(static_cast<long long>(rightInput.info.frames)),
                             ") \u2014 padding the shorter with silence");
    }

    const fs::path outputPath = newMergeFolder() / outputFileName(baseName, left);
    SF_INFO outputInfo{};
    outputInfo.samplerate = sampleRate;
    outputInfo.channels = mono ? 1 : 2;
    // The format covers both container and sample type, so a 24-bit left file gives a 24-bit
    // result even if the right one has 16 bits.
    outputInfo.format = leftInput.info.format;
    SndFile output = createOutput(outputPath, outputInfo);
    writeAudio(leftInput, rightInput, output.get(), outputPath, totalFrames, mono, left, right);
    // Closing finishes the file's header; a failure there leaves a file nobody can read.
    if (const int closed = sf_close(output.release()); closed != 0) {
        throw fileError("write", outputPath, sf_error_number(closed));
    }
    return sk::FileURL(outputPath);
}

// Removes the folders of all merges at once, so call it only when no merged file is needed any
// more. A missing root is no error, and other failures are ignored.
void removeTemporaryDirectory()
{
    std::error_code ignored;
    fs::remove_all(temporaryRoot(), ignored);
}

fs::path temporaryRoot()
{
    RootState& state = rootState();
    const std::lock_guard lock(state.mutex);
    if (state.forTesting) {
        return *state.forTesting;
    }
    if (!state.computed) {
        std::error_code error;
        fs::path system = fs::temp_directory_path(error);
        if (error) {
            system = "/tmp";
        }
        state.computed = system / "Quenda2-StereoMerge";
    }
    // Returned as a copy made under the lock, so a later setTemporaryRootForTesting does not
    // change a path already handed out.
    return *state.computed;
}

// An empty value brings the computed root back.
void setTemporaryRootForTesting(std::optional<fs::path> root)
{
    RootState& state = rootState();
    const std::lock_guard lock(state.mutex);
    state.forTesting = std::move(root);
}

const sk::log::Logger& audioLogger()
{
    static const sk::log::Logger logger("com.velto.Quenda2", "audio");
    return logger;
}

} // namespace quenda::StereoPairMerger
