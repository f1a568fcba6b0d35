#pragma once

// Hits made by hand for the tests of the pipeline's steps, the confidence and the name builders,
// and the byte form of a name that is already normalised.

#include <VeltoRenameKit/pipeline/Hit.h>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace vrk::test {

// share({.category = "DRUMS", .keyword = "Kick", .start = 0, .end = 4})
inline HitRef share(Hit hit)
{
    return std::make_shared<Hit>(std::move(hit));
}

inline std::vector<std::uint8_t> bytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

} // namespace vrk::test
