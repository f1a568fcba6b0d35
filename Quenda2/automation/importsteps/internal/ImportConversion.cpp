/*
 * Decides how a batch of audio files goes into the session and warns when files would play at the
 * wrong speed. prepare reads each file's format once, and the resulting list, in file order with
 * an empty entry for a file that can't be judged, feeds the decision, the log line and the
 * warning. The one change it makes to the requested operation is from convert to copy, when each
 * file already has the session's rate and bit depth. The warning looks at sample rates only and is
 * given when the request was something other than convert.
 */
#include <Quenda2/automation/importsteps/ImportConversion.h>

#include <Quenda2/automation/AutomationLogger.h>

#include <SystemKit/audio/AudioFileFormat.h>
#include <SystemKit/text/Text.h>

#include <algorithm>
#include <set>

namespace quenda::ImportConversion {
namespace {

using ptk::PTSLAudioOperation;
using sk::log::pub;

// An empty format matches nothing, so a single unreadable file is enough to keep a convert request
// as convert.
bool matchesSession(const std::optional<AudioFormat>& format, std::int64_t sessionSampleRate,
                    std::int64_t sessionBitDepth)
{
    return format && format->sampleRate == sessionSampleRate && format->bitDepth == sessionBitDepth;
}

// Compressed files are counted too, because readFormats stores them as empty entries just like
// files it could not read.
std::int64_t unreadable(const std::vector<std::optional<AudioFormat>>& formats)
{
    return std::count(formats.begin(), formats.end(), std::nullopt);
}

} // namespace

// In a 48000Hz/24-bit session, a convert request for files all at 48000Hz/24-bit becomes copy.
// With one file at 44100Hz it stays convert and gives no warning. A copy request for that same
// file stays copy and returns the warning text.
Prepared prepare(PTSLAudioOperation requested, const std::vector<std::filesystem::path>& files,
                 std::int64_t sessionSampleRate, std::int64_t sessionBitDepth)
{
    // all_of is true for an empty list, so without this return a convert request with no files
    // would turn into copy.
    if (files.empty()) {
        return {requested, std::nullopt};
    }
    const std::vector<std::optional<AudioFormat>> formats = readFormats(files);
    const bool allMatch = std::all_of(formats.begin(), formats.end(), [&](const std::optional<AudioFormat>& format) {
        return matchesSession(format, sessionSampleRate, sessionBitDepth);
    });
    const PTSLAudioOperation decided =
        requested == PTSLAudioOperation::convert && allMatch ? PTSLAudioOperation::copy : requested;
    resolveOperation(requested, decided, formats, files, sessionSampleRate, sessionBitDepth);

    const std::optional<FormatMismatch> mismatch = formatMismatch(formats, sessionSampleRate, requested);
    // Converting brings the files to the session's rate, so a differing rate needs a warning only
    // for the other operations.
    if (mismatch && mismatch->operation != PTSLAudioOperation::convert) {
        return {decided, mismatchMessage(*mismatch)};
    }
    return {decided, std::nullopt};
}

// Returns exactly one entry per file, in the same order, so counts taken from the list are counts
// of files.
std::vector<std::optional<AudioFormat>> readFormats(const std::vector<std::filesystem::path>& files)
{
    std::vector<std::optional<AudioFormat>> formats;
    formats.reserve(files.size());
    for (const std::filesystem::path& file : files) {
        const std::optional<sk::audio::AudioFileFormat> read = sk::audio::readAudioFileFormat(file);
        // A compressed file is always converted by Pro Tools, so it never matches the session.
        if (!read || read->isCompressed()) {
            formats.emplace_back(std::nullopt);
        } else {
            formats.emplace_back(AudioFormat{read->sampleRate, read->bitsPerChannel});
        }
    }
    return formats;
}

// With files at 44100, 44100, 96000 and one unreadable against a 48000Hz session, the result holds
// the rates 44100 and 96000, three divergent files and one unreadable. Bit depth plays no part.
std::optional<FormatMismatch> formatMismatch(const std::vector<std::optional<AudioFormat>>& formats,
                                             std::int64_t sessionSampleRate, PTSLAudioOperation operation)
{
    // The set keeps each rate once and in ascending order, while divergent counts files.
    std::set<std::int64_t> rates;
    std::int64_t divergent = 0;
    for (const std::optional<AudioFormat>& format : formats) {
        if (format && format->sampleRate != sessionSampleRate) {
            rates.insert(format->sampleRate);
            ++divergent;
        }
    }
    // Unreadable files alone are no mismatch; their count is reported only beside a rate that is
    // known to differ.
    if (divergent == 0) {
        return std::nullopt;
    }
    return FormatMismatch{sessionSampleRate, std::vector<std::int64_t>(rates.begin(), rates.end()), divergent,
                          unreadable(formats), operation};
}

// For that example the text starts "3 file(s) at 44100Hz | 96000Hz go into a 48000Hz session" and
// ends "(1 more couldn't be read)".
std::string mismatchMessage(std::int64_t sessionSampleRate, const std::vector<std::int64_t>& divergentRates,
                            std::int64_t divergentFileCount, std::int64_t unreadableCount)
{
    std::vector<std::string> rates;
    for (const std::int64_t rate : divergentRates) {
        rates.push_back(std::to_string(rate) + "Hz");
    }
    std::string text = std::to_string(divergentFileCount) + " file(s) at " + sk::text::joined(rates, " | ")
                       + " go into a " + std::to_string(sessionSampleRate)
                       + "Hz session without conversion \u2014 they will play back at the wrong speed and pitch";
    if (unreadableCount >= 1) {
        text += " (" + std::to_string(unreadableCount) + " more couldn't be read)";
    }
    return text;
}

std::string mismatchMessage(const FormatMismatch& mismatch)
{
    return mismatchMessage(mismatch.sessionSampleRate, mismatch.divergentRates, mismatch.divergentFileCount,
                           mismatch.unreadableCount);
}

// Only writes a log line: the decision is already made in decided, and nothing is returned.
void resolveOperation(PTSLAudioOperation requested, PTSLAudioOperation decided,
                      const std::vector<std::optional<AudioFormat>>& formats,
                      const std::vector<std::filesystem::path>& files, std::int64_t sessionSampleRate,
                      std::int64_t sessionBitDepth)
{
    if (requested != PTSLAudioOperation::convert) {
        return;
    }
    // Copy after a convert request means that all files matched, so the size of the file list is
    // the number to log.
    if (decided == PTSLAudioOperation::copy) {
        automationLogger().notice("import: Copy & Convert downgraded to Copy \u2014 all ",
                                  pub(static_cast<std::int64_t>(files.size())), " file(s) are already ",
                                  pub(sessionSampleRate), "Hz/", pub(sessionBitDepth),
                                  "-bit, so converting would rewrite them unchanged (~0.9s per file)");
        return;
    }
    // Here bit depth counts as well, so a 48000Hz/16-bit file differs from a 48000Hz/24-bit
    // session. Unreadable files are left out and reported separately.
    std::int64_t differing = 0;
    std::set<std::string> kinds; // ordered as text: "44100Hz/24-bit" before "48000Hz/16-bit"
    for (const std::optional<AudioFormat>& format : formats) {
        if (format && !matchesSession(format, sessionSampleRate, sessionBitDepth)) {
            ++differing;
            kinds.insert(std::to_string(format->sampleRate) + "Hz/" + std::to_string(format->bitDepth) + "-bit");
        }
    }
    const std::int64_t unreadableCount = unreadable(formats);
    const std::string unreadableText =
        unreadableCount > 0 ? ", " + std::to_string(unreadableCount) + " unreadable" : "";
    automationLogger().notice("import: converting \u2014 ", pub(differing), " file(s) are [",
                              pub(sk::text::joined(std::vector<std::string>(kinds.begin(), kinds.end()), " | ")),
                              "] against a session at ", pub(sessionSampleRate), "Hz/", pub(sessionBitDepth), "-bit",
                              pub(unreadableText));
}

} // namespace quenda::ImportConversion
