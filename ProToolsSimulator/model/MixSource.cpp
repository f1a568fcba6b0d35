/*
 * Gives each mix source type its text; the return after the switch covers values outside the
 * enumeration.
 */
#include <ProToolsSimulator/model/MixSource.h>

namespace ptsim {

const char* mixSourceTypeName(MixSourceType type)
{
    switch (type) {
    case MixSourceType::output:
        return "output";
    case MixSourceType::bus:
        return "bus";
    case MixSourceType::physicalOut:
        return "physicalOut";
    case MixSourceType::renderer:
        return "renderer";
    }
    return "output";
}

} // namespace ptsim
