/*
 * Fills the default I/O lists; "Out 1-2" names both an output path and a bus, so a name alone does
 * not identify either.
 */
#include <ProToolsSimulator/model/IOSetup.h>

namespace ptsim {

IOSetup IOSetup::defaults()
{
    IOSetup io;
    io.outputs = {{"Out 1-2", true, "Stereo", "A 1-2"}};
    io.buses = {{"Out 1-2", true, "Stereo", "Out 1-2"},
                {"Bus 1-2", true, "Stereo", ""},
                {"Bus 3-4", true, "Stereo", ""},
                {"Bus 5-6", true, "Stereo", ""},
                {"Bus 7-8", true, "Stereo", ""}};
    return io;
}

} // namespace ptsim
