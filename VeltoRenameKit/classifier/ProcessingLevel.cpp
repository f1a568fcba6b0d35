/*
 * Converts a processing level to its bare integer and back, checking the range on the way in.
 */
#include <VeltoRenameKit/classifier/ProcessingLevel.h>

#include <string>

sk::coding::Value sk::coding::Codec<vrk::ProcessingLevel>::encode(vrk::ProcessingLevel level)
{
    return Value(static_cast<std::int64_t>(level));
}

vrk::ProcessingLevel sk::coding::Codec<vrk::ProcessingLevel>::decode(const Decoder& d)
{
    // Read as 64 bits and narrowed only after the check, so 4294967296 is refused instead of
    // turning into 0.
    const auto number = d.decode<std::int64_t>();
    if (number < static_cast<std::int64_t>(vrk::ProcessingLevel::classify)
        || number > static_cast<std::int64_t>(vrk::ProcessingLevel::rename)) {
        d.dataCorrupted("Cannot initialize ProcessingLevel from invalid Int value " + std::to_string(number));
    }
    return static_cast<vrk::ProcessingLevel>(number);
}
