// A reply's error payload: its entries as the client reads them, and the sentence the user
// is shown for it (regular expressions over the raw text, so malformed JSON reaches them too).

#include "FuzzSupport.h"

#include <VeltoProToolsKit/client/PTSLEnvelope.h>
#include <VeltoProToolsKit/client/PTSLError.h>

using namespace quenda::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view payload = textOf(data, size);
    ptk::PTSLResponseError::parse(payload);
    ptk::ProToolsImportErrors::userMessage(payload);
    ptk::ProToolsImportErrors::errorField("command_error_message", payload);
    ptk::ProToolsImportErrors::duplicateIdentifierFileName(payload);
    return 0;
}
