// A preset file as the settings screen imports it: a ".vbus" object or an older ".velto" one,
// decided by its content. What reads is written back and read again, as exporting it would.

#include "FuzzSupport.h"

#include <Quenda2/settings/ImportPresetCodec.h>

using namespace quenda::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    quenda::ImportPresetCodec::Contents contents;
    sk::Data written;
    try {
        contents = quenda::ImportPresetCodec::decode(bytesOf(data, size));
        const quenda::ExportScheme scheme = contents.export_.value_or(quenda::ExportScheme{});
        written = quenda::ImportPresetCodec::encode(contents.defaults, scheme.categories, scheme.sourceMode);
    } catch (const sk::UserFacingError&) {
        return 0;
    }
    // A preset this program wrote must import again: an exception here is a finding.
    quenda::ImportPresetCodec::decode(written);
    return 0;
}
