#pragma once

// The one writer of bounced files, whichever way the bounce was asked for (ExportMix or the
// Bounce Mix dialog): the simulated mix of the chosen sources over a range, written as Pro Tools
// names and lays out its bounce files.

#include <ProToolsSimulator/audio/AudioFiles.h>
#include <ProToolsSimulator/model/Session.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace ptsim {

enum class BounceLayout { interleaved, mono, multipleMono };

struct BounceSettings {
    std::string fileName; // without extension
    AudioContainer container = AudioContainer::wav;
    SampleFormat sampleFormat = SampleFormat::pcm24; // not used for MP3
    int sampleRate = 48000;                          // an MP3 is written at 48 kHz at most
    BounceLayout layout = BounceLayout::interleaved;
    std::vector<std::string> sources; // the outputs or buses the mix is taken from
    bool bypassInserts = false;       // the tracks' inserts are left out of the mix
    bool addMp3 = false;              // "<name>.mp3" beside a WAV or AIFF as well
    long long start = 0;              // session samples
    long long end = 0;
};

// How a faulty Pro Tools leaves the bounce on disk.
enum class BounceFileFault {
    none,
    emptyFile, // the file is there with 0 bytes
    noFile,    // nothing is written
    otherName, // written under another name ("<name> 1.<ext>")
    // Written at another rate than asked (44.1 kHz for 48 kHz, else 48 kHz) and with one channel
    // fewer: a stereo bounce in mono; a mono one, with none to spare, in stereo; the files of a
    // multiple mono bounce stay mono.
    wrongFormat,
};

// ".wav", ".aiff" or ".mp3".
std::string bounceExtension(AudioContainer container);

// Renders the bounce and writes its files into `folder`: "<name><ext>", or for multiple mono one
// file per channel ("<name>.L<ext>", "<name>.R<ext>"), then the Add MP3 copy; each file's
// modification time is `stamp`. The files written, in that order. Throws AudioFileError.
std::vector<std::filesystem::path> writeBounce(const Session& session, const BounceSettings& settings,
                                               const std::filesystem::path& folder,
                                               std::chrono::system_clock::time_point stamp,
                                               BounceFileFault fault = BounceFileFault::none);

} // namespace ptsim
