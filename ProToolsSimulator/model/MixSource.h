#pragma once

#include <string>

namespace ptsim {

// What a mix source of a bounce names: an output path of the I/O Setup, a bus, one of the
// interface's physical outputs, or a renderer.
enum class MixSourceType { output, bus, physicalOut, renderer };

// One mix source of a bounce: its kind and its name as Pro Tools shows it ("Out 1-2").
struct MixSource {
    MixSourceType type = MixSourceType::output;
    std::string name;

    bool operator==(const MixSource&) const = default;
};

// "output", "bus", "physicalOut" or "renderer".
const char* mixSourceTypeName(MixSourceType type);

} // namespace ptsim
