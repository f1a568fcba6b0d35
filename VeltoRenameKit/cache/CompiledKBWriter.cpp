// The writer of the compiled knowledge-base image: header, section directory, the automaton's
// tables, the owner tables, the entry records and one table of interned strings.

#include <VeltoRenameKit/cache/CompiledKB.h>
#include <VeltoRenameKit/cache/internal/ImageLayout.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

namespace vrk {

namespace img = internal::image;

namespace {

// Throws instead of wrapping, so an oversized value stops the write rather than landing in the
// image as a different number: 2147483647 passes, 2147483648 throws.
std::int32_t checkedI32(std::int64_t value)
{
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
        throw std::length_error("VeltoRenameKit: a knowledge-base value does not fit the image format");
    }
    return static_cast<std::int32_t>(value);
}

// The unsigned counterpart, used for string offsets, element counts and the image's total length;
// 4294967295 is the largest value it lets through.
std::uint32_t checkedU32(std::uint64_t value)
{
    if (value > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("VeltoRenameKit: a knowledge-base count does not fit the image format");
    }
    return static_cast<std::uint32_t>(value);
}

// Every distinct string once; records point at it by (offset, length).
class StringTable {
public:
    // Returns the byte offset and byte length of the text, appending it only at first sight.
    // Interning "Drums", "Kick", "Drums" gives (0, 5), (5, 4) and (0, 5) again. No terminator is
    // stored, so a string can be read back only with its length.
    std::pair<std::uint32_t, std::uint32_t> intern(const std::string& text)
    {
        if (auto found = pairs_.find(text); found != pairs_.end()) {
            return found->second;
        }
        const std::pair<std::uint32_t, std::uint32_t> pair{checkedU32(bytes_.size()), checkedU32(text.size())};
        bytes_ += text;
        // The end of the new text has to fit as well, so that offset plus length stays within 32
        // bits for every pair handed out.
        checkedU32(bytes_.size());
        pairs_.emplace(text, pair);
        return pair;
    }

    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
    std::unordered_map<std::string, std::pair<std::uint32_t, std::uint32_t>> pairs_;
};

// Builds one 28-byte record per entry, in the order of the input, and fills the string table on
// the way. The table's bytes are therefore complete only after this has run.
std::vector<std::uint8_t> entryRecords(const std::vector<kb::Entry>& entries, StringTable& strings)
{
    std::vector<std::uint8_t> records(entries.size() * img::entryRecordSize, 0);
    std::uint8_t* record = records.data();
    for (const kb::Entry& entry : entries) {
        const auto category = strings.intern(entry.category);
        const auto keep = strings.intern(entry.keep);
        // The length 0xFFFFFFFF marks a missing instrument, which keeps it apart from an
        // instrument that is present but empty, whose length is 0.
        const auto instrument =
            entry.instrument ? strings.intern(*entry.instrument) : std::pair{0u, img::noInstrumentLength};
        record[0] = static_cast<std::uint8_t>(entry.kind);
        // An absent option is stored as 255, since 0 could be a real enum value.
        record[1] = entry.option ? static_cast<std::uint8_t>(*entry.option) : img::noOption;
        record[2] = entry.wholeWord ? 1 : 0;
        // The fourth byte is zero padding: it puts the six u32 fields at offsets 4 to 24, which
        // fills the 28 bytes exactly.
        record[3] = 0;
        img::storeU32(record + 4, category.first);
        img::storeU32(record + 8, category.second);
        img::storeU32(record + 12, keep.first);
        img::storeU32(record + 16, keep.second);
        img::storeU32(record + 20, instrument.first);
        img::storeU32(record + 24, instrument.second);
        record += img::entryRecordSize;
    }
    return records;
}

template <class Values> std::vector<std::int32_t> toI32(const Values& values)
{
    std::vector<std::int32_t> result;
    result.reserve(values.size());
    for (const auto value : values) {
        result.push_back(checkedI32(value));
    }
    return result;
}

// One section's content: an i32 table (`values`, stored little-endian one by one) or bytes
// copied as they are (`data`: the entry records, the strings); `count` elements either way.
struct SectionBytes {
    // Both pointers are borrowed, so the vectors and the string table behind them must stay alive
    // and unchanged until the image has been filled.
    const std::uint8_t* data = nullptr;
    const std::int32_t* values = nullptr;
    std::size_t count = 0;
};

} // namespace

// Works in two passes: it first gathers the sections and settles their offsets, then allocates the
// image once and fills it. Throws std::length_error when a checked value, a count or the total
// size does not fit.
std::vector<std::uint8_t> CompiledKB::write(std::int64_t version, std::span<const std::uint8_t> digest,
                                            const std::vector<kb::Entry>& entries,
                                            const std::vector<std::vector<kb::FormOwner>>& patternOwners,
                                            const std::vector<int>& formCategoryCount, const AutomatonTables& tables)
{
    StringTable strings;
    const std::vector<std::uint8_t> records = entryRecords(entries, strings);

    // The owners of pattern p lie in ownerData from ownerOffsets[p] up to, not including,
    // ownerOffsets[p + 1]. Patterns with 2, 0 and 1 owners give the offsets 0, 2, 2, 3; the
    // leading 0 is why there is one offset more than patterns.
    std::vector<std::int32_t> ownerOffsets{0};
    std::vector<std::int32_t> ownerData;
    ownerOffsets.reserve(patternOwners.size() + 1);
    for (const auto& owners : patternOwners) {
        for (const kb::FormOwner& owner : owners) {
            // The lowest bit holds the canonical flag and the bits above it the entry index: entry
            // 5 becomes 11 when canonical, else 10. The doubling is done in 64 bits so that the
            // range check sees the true value.
            ownerData.push_back(checkedI32(std::int64_t{owner.entryIndex} * 2 + (owner.isCanonical ? 1 : 0)));
        }
        ownerOffsets.push_back(checkedI32(static_cast<std::int64_t>(ownerData.size())));
    }
    const std::vector<std::int32_t> categoryCounts = toI32(formCategoryCount);

    // The order must match the Section enum, because elementSize and the directory know a section
    // only by its position here.
    const std::array<SectionBytes, img::sectionCount> sections{{
        {nullptr, tables.gotoTable.data(), tables.gotoTable.size()},
        {nullptr, tables.fail.data(), tables.fail.size()},
        {nullptr, tables.outputOffsets.data(), tables.outputOffsets.size()},
        {nullptr, tables.outputData.data(), tables.outputData.size()},
        {nullptr, tables.patternLengths.data(), tables.patternLengths.size()},
        {nullptr, categoryCounts.data(), categoryCounts.size()},
        {nullptr, ownerOffsets.data(), ownerOffsets.size()},
        {nullptr, ownerData.data(), ownerData.size()},
        {records.data(), nullptr, entries.size()},
        {reinterpret_cast<const std::uint8_t*>(strings.bytes().data()), nullptr, strings.bytes().size()},
    }};

    std::array<std::uint64_t, img::sectionCount> offsets{};
    std::uint64_t position = compiledKBHeaderSize;
    for (std::size_t i = 0; i < img::sectionCount; ++i) {
        // Rounds up to a multiple of 4, so 129 becomes 132 while 132 stays, and each section
        // starts on a 4-byte boundary within the image.
        offsets[i] = (position + 3) / 4 * 4;
        position = offsets[i] + std::uint64_t{sections[i].count} * img::elementSize(i);
    }
    // No offset exceeds the final position, so this one check also covers the narrowing of the
    // offsets in the directory below.
    const std::uint32_t totalLength = checkedU32(position);

    // Starting from zeros leaves alignment gaps, and header bytes that nothing writes, with the
    // same content on every run.
    std::vector<std::uint8_t> image(totalLength, 0);
    std::uint8_t* out = image.data();
    std::copy(img::magic.begin(), img::magic.end(), out);
    img::storeU32(out + img::formatField, compiledKBFormat);
    img::storeU32(out + img::versionField, static_cast<std::uint32_t>(static_cast<std::uint64_t>(version)));
    img::storeU32(out + img::lengthField, totalLength);
    // Copies at most 32 bytes; a shorter digest leaves the rest of its field zero.
    std::copy_n(digest.begin(), std::min(digest.size(), img::digestSize), out + img::digestField);
    for (std::size_t i = 0; i < img::sectionCount; ++i) {
        // Each directory slot takes 8 bytes, the section's offset and then its count. The count is
        // in elements, not bytes: three entry records are written as 3, not 84.
        img::storeU32(out + img::directoryField + 8 * i, static_cast<std::uint32_t>(offsets[i]));
        img::storeU32(out + img::directoryField + 8 * i + 4, checkedU32(sections[i].count));
        std::uint8_t* start = out + offsets[i];
        if (sections[i].values != nullptr) {
            for (std::size_t k = 0; k < sections[i].count; ++k) {
                // The cast keeps the bit pattern, so -1 is stored as four 0xFF bytes and loads
                // back as -1.
                img::storeU32(start + 4 * k, static_cast<std::uint32_t>(sections[i].values[k]));
            }
        } else if (sections[i].count > 0) {
            // An empty table may have a null data pointer and so arrive at this branch; the count
            // test keeps memcpy from being called for it.
            std::memcpy(start, sections[i].data, sections[i].count * img::elementSize(i));
        }
    }
    return image;
}

} // namespace vrk
