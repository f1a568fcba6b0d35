#pragma once

namespace ptsim {

// The Pro Tools release the simulator answers as (2025.10.0 by default); reply headers carry
// it unless a reply says otherwise.
struct HostVersion {
    int version = 2025;
    int minor = 10;
    int revision = 0;

    friend bool operator==(const HostVersion&, const HostVersion&) = default;
};

} // namespace ptsim
