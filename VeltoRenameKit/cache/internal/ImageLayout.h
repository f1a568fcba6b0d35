#pragma once

// The byte layout of a compiled knowledge-base image, shared by its writer and its reader:
// the header fields, the ten sections and the 28-byte entry record, all little-endian.

#include <VeltoRenameKit/automaton/internal/LittleEndian.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace vrk::internal::image {

inline constexpr std::array<std::uint8_t, 4> magic{'V', 'R', 'K', 'B'};
inline constexpr std::size_t formatField = 4;
inline constexpr std::size_t versionField = 8;
inline constexpr std::size_t lengthField = 12;
inline constexpr std::size_t digestField = 16;
inline constexpr std::size_t digestSize = 32;
inline constexpr std::size_t directoryField = 48;

enum Section : std::size_t {
    gotoSection = 0,
    failSection = 1,
    outputOffsetsSection = 2,
    outputDataSection = 3,
    patternLengthsSection = 4,
    formCategoryCountSection = 5,
    ownerOffsetsSection = 6,
    ownerDataSection = 7,
    entriesSection = 8,
    stringsSection = 9,
};
inline constexpr std::size_t sectionCount = 10;

// Bytes per counted element of each section: i32 tables, 28-byte entry records, string bytes.
constexpr std::size_t elementSize(std::size_t section)
{
    return section == entriesSection ? 28 : section == stringsSection ? 1 : 4;
}

inline constexpr std::size_t entryRecordSize = 28;
inline constexpr std::uint8_t noOption = 255;
inline constexpr std::uint32_t noInstrumentLength = 0xFFFFFFFFu;

using internal::loadI32;
using internal::loadU32;

inline void storeU32(std::uint8_t* p, std::uint32_t value)
{
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
    p[2] = static_cast<std::uint8_t>(value >> 16);
    p[3] = static_cast<std::uint8_t>(value >> 24);
}

} // namespace vrk::internal::image
