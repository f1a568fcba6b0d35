#include "FuzzSupport.h"

#include <SystemKit/platform/AppIdentity.h>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The parsers log a line per input; at millions of inputs a second the console would be
    // the bottleneck. QUENDA_LOG_STDERR=1 brings the lines back when a finding needs them.
    setenv("QUENDA_LOG_STDERR", "0", 0);
    sk::AppIdentity::install({"Velto!", "Quenda Fuzz", "QuendaFuzz", "QUENDA"});
    return 0;
}

namespace quenda::fuzz {

std::pair<std::string_view, std::string_view> splitAt(std::string_view text, std::string_view separator)
{
    const std::size_t at = text.find(separator);
    if (at == std::string_view::npos) {
        return {text, {}};
    }
    return {text.substr(0, at), text.substr(at + separator.size())};
}

} // namespace quenda::fuzz
