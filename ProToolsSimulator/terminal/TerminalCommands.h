#pragma once

// What a person types at ptsim's terminal, standing for what they would do with the mouse in
// Pro Tools' windows:
//   select Kick, Snare   selects exactly these tracks (names as the Edit window shows them)
//   select               deselects every track
//   outputs              tells each track's output, as the Edit window's I/O view shows it
//   save                 saves the open session (File > Save), as ptsim does when it is stopped
//   help                 lists the commands
// and, for a test that needs a Pro Tools slow to answer (to act while it works on a call):
//   hold Import          calls of this PTSL command (its name in the schema) wait from now on
//   held                 waits until a call waits (a minute at most) and tells how many do
//   release              answers the waiting calls, each as it would have been, and holds no more
// Each line gets one answer line beginning "ptsim: ".

#include <chrono>
#include <string>
#include <string_view>

namespace ptsim {

class ProTools;

std::string runTerminalCommand(ProTools& proTools, std::string_view line);

// How long "held" waits for a call to wait.
inline constexpr std::chrono::seconds heldCallWait{60};

// Saves the open session, as "save" does and as a person quitting Pro Tools answers "Save":
// the answer line, and whether the session could not be written (the file on disk is then as
// it was). Without a session there is nothing to save, and that is no failure.
struct SaveAnswer {
    std::string line;
    bool failed = false;
};
SaveAnswer saveOpenSession(ProTools& proTools);

} // namespace ptsim
