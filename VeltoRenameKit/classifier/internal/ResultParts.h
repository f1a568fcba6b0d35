#pragma once

// How one instrument hit shows in a result: its categories, instruments and keywords entries,
// and its match.

#include <VeltoRenameKit/classifier/RenameResult.h>
#include <VeltoRenameKit/pipeline/Hit.h>

#include <cstdint>
#include <span>

namespace vrk::internal {

// Adds the hit's category (when it has one), its instrument or else its category, and its keyword.
void addInstrumentHit(RenameResult& result, const Hit& hit);

// The hit's match: "UNKNOWN" without a category; the covered text of the name, or the keyword
// when the hit covers nothing (a merged hit).
InstrumentMatch instrumentMatch(const Hit& hit, std::span<const std::uint8_t> normalized);

} // namespace vrk::internal
