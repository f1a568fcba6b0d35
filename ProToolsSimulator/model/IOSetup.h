#pragma once

#include <string>
#include <vector>

namespace ptsim {

// One output path or bus of the session's I/O Setup.
struct IOPath {
    std::string name; // "Out 1-2", "Bus 1-2"
    bool active = true;
    std::string format = "Stereo"; // "Mono", "Stereo", "5.1", ...
    // What it feeds: an output path's interface channels ("A 1-2"), the output path a bus is mapped
    // to ("Out 1-2"); empty when it feeds nothing.
    std::string mapping;
    bool operator==(const IOPath&) const = default;
};

// The session's outputs and buses, in the order the I/O Setup window lists them.
struct IOSetup {
    std::vector<IOPath> outputs;
    std::vector<IOPath> buses;
    bool operator==(const IOSetup&) const = default;

    // What a new session starts with, and what a session file saved without I/O opens with: one
    // stereo output path on the interface's first two channels, a bus mapped to it, and four
    // internal stereo buses.
    static IOSetup defaults();
};

} // namespace ptsim
