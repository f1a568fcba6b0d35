#pragma once

#include <cstddef>

namespace ptsim {

struct ProToolsState;

// How many Import Session Data commands have gone through in a Pro Tools, for the dialogs it
// leaves up after one. Counted by the address of its state, which lives as long as it does; a
// later Pro Tools made at the same address counts on from there, so only differences between two
// readings mean anything. Safe from any thread.
void countSessionDataImport(const ProToolsState& state);
std::size_t sessionDataImports(const ProToolsState& state);

} // namespace ptsim
