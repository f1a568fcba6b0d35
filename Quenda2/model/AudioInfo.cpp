/*
 * Compares the facts of two audio files and converts them to and from a record whose keys must
 * match between encode and decode.
 */
#include <Quenda2/model/AudioInfo.h>

#include <SystemKit/text/Text.h>

namespace quenda {

// Duration is compared exactly, and a missing bit depth equals only another missing one, not a
// depth of 0.
bool AudioInfo::operator==(const AudioInfo& other) const
{
    return durationSeconds == other.durationSeconds && sampleRate == other.sampleRate
           && channelCount == other.channelCount && bitDepth == other.bitDepth
           && sk::text::equalCanonical(fileFormat, other.fileFormat);
}

} // namespace quenda

namespace sk::coding {

Value Codec<quenda::AudioInfo>::encode(const quenda::AudioInfo& info)
{
    return ObjectEncoder()
        .set("durationSeconds", info.durationSeconds)
        .set("sampleRate", info.sampleRate)
        .set("channelCount", info.channelCount)
        .set("bitDepth", info.bitDepth)
        .set("fileFormat", info.fileFormat)
        .finish();
}

// Only a missing bit depth is accepted and stays empty; the zero defaults of the struct never
// stand in for an absent key.
quenda::AudioInfo Codec<quenda::AudioInfo>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    return {
        .durationSeconds = o.required<double>("durationSeconds"),
        .sampleRate = o.required<std::int64_t>("sampleRate"),
        .channelCount = o.required<std::int64_t>("channelCount"),
        .bitDepth = o.optional<std::int64_t>("bitDepth"),
        .fileFormat = o.required<std::string>("fileFormat"),
    };
}

} // namespace sk::coding
