#pragma once

// What a person types at ptsim's terminal, standing for what they would do with the mouse in
// Pro Tools' windows:
//   select Kick, Snare   selects exactly these tracks (names as the Edit window shows them)
//   select               deselects every track
//   outputs              tells each track's output, as the Edit window's I/O view shows it
//   help                 lists the commands
// Each line gets one answer line beginning "ptsim: ".

#include <string>
#include <string_view>

namespace ptsim {

class ProTools;

std::string runTerminalCommand(ProTools& proTools, std::string_view line);

} // namespace ptsim
