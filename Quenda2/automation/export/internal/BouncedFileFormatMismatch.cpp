/*
 * Compares the format read from a bounced audio file with the one requested and words the
 * difference for the user. The finishing step calls readFileFormat, hands the result to
 * mismatchReason, and throws the exception built here only when a reason comes back. A bit depth
 * of 0 stands for compressed audio in both the comparison and the summary. Nothing here moves or
 * deletes the file; the exception only carries its name, the reason and the folder it stays in.
 */
#include <Quenda2/automation/export/BouncedFileFormatMismatch.h>

#include <Quenda2/model/ExportFormat.h>

#include <SystemKit/audio/AudioFileFormat.h>
#include <SystemKit/text/Text.h>

#include <utility>
#include <vector>

namespace quenda {
namespace {

// A folder's path as the user reads it: "/tmp/bounce", without the separator a folder may end in.
std::string folderText(const std::filesystem::path& folder)
{
    std::string text = folder.string();
    // The size test keeps the root folder "/" from becoming empty; "/tmp/bounce//" loses both
    // separators.
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

std::string descriptionOf(const std::string& fileName, const std::string& reason, const std::filesystem::path& keptIn)
{
    return fileName + ": " + reason + " \u2014 not moved to the destination, left in '" + folderText(keptIn) + "'";
}

} // namespace

// The base class is initialised before the members, so the description is built from the
// parameters before they are moved from.
BouncedFileFormatMismatch::BouncedFileFormatMismatch(std::string fileName, std::string reason,
                                                     std::filesystem::path keptIn)
    : sk::UserFacingError(descriptionOf(fileName, reason, keptIn))
    , fileName_(std::move(fileName))
    , reason_(std::move(reason))
    , keptIn_(std::move(keptIn))
{
}

std::optional<BouncedFileFormatMismatch::Format>
BouncedFileFormatMismatch::readFileFormat(const std::filesystem::path& file)
{
    const std::optional<sk::audio::AudioFileFormat> read = sk::audio::readAudioFileFormat(file);
    if (!read) {
        return std::nullopt;
    }
    return Format{read->channelCount, read->sampleRate, read->bitsPerChannel};
}

std::optional<std::string> BouncedFileFormatMismatch::mismatchReason(std::optional<std::int64_t> requestedChannelCount,
                                                                     std::int64_t requestedSampleRate,
                                                                     std::int64_t requestedBitDepth,
                                                                     const Format& actual)
{
    // Differences are gathered, not returned at the first: 2 channels at 24 bits against a request
    // for 1 at 16, with equal rates, gives "2 channels instead of 1, 24-bit instead of 16-bit".
    std::vector<std::string> reasons;
    // Without a requested count, as for multiple mono, channels are not compared.
    if (requestedChannelCount && *requestedChannelCount != actual.channelCount) {
        reasons.push_back(std::to_string(actual.channelCount) + " channels instead of "
                          + std::to_string(*requestedChannelCount));
    }
    // A compressed file has no depth, and its rate is the encoder's business.
    if (actual.bitDepth != 0) {
        if (actual.sampleRate != requestedSampleRate) {
            reasons.push_back(kilohertzText(actual.sampleRate) + " instead of " + kilohertzText(requestedSampleRate));
        }
        if (actual.bitDepth != requestedBitDepth) {
            reasons.push_back(std::to_string(actual.bitDepth) + "-bit instead of " + std::to_string(requestedBitDepth)
                              + "-bit");
        }
    }
    if (reasons.empty()) {
        return std::nullopt;
    }
    return sk::text::joined(reasons, ", ");
}

std::string BouncedFileFormatMismatch::formatSummary(const Format& format)
{
    const std::string depth =
        format.bitDepth == 0 ? std::string("compressed") : std::to_string(format.bitDepth) + "-bit";
    return std::to_string(format.channelCount) + " ch, " + kilohertzText(format.sampleRate) + ", " + depth;
}

std::string kilohertzText(std::int64_t sampleRate)
{
    return kilohertzNumber(sampleRate) + " kHz";
}

} // namespace quenda
