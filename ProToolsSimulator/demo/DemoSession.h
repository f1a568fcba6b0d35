#pragma once

#include <filesystem>

namespace ptsim {

// A small session to try the simulator with: a "Drums" folder holding Kick and Snare, Bass, and
// stereo Keys, each with one four-second clip of a generated tone, and two markers. Written under
// `sessionsRoot` as "Demo/Demo.ptx" (kept when already there, its audio files written again where
// they are missing), with a "Band" template in "<sessionsRoot>/Session Templates/Demo". Returns the
// session file.
std::filesystem::path writeDemoSession(const std::filesystem::path& sessionsRoot);

// The templates folder that writeDemoSession fills.
std::filesystem::path templatesFolderIn(const std::filesystem::path& sessionsRoot);

} // namespace ptsim
