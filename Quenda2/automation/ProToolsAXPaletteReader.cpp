#include <Quenda2/automation/ProToolsAXReaders.h>

namespace quenda::ProToolsAX {

// --- Stubs until the palette reader lands ---

std::optional<sk::ax::Element> paletteApplyPopUp(const sk::ax::Element&, std::stop_token)
{
    return std::nullopt;
}

void resetPaletteLogFlags() {}

} // namespace quenda::ProToolsAX
