#pragma once

// Reads and changes the fields of a compiled knowledge-base image in place, for tests that
// look at what the writer laid out or damage an image on purpose.

#include <VeltoRenameKit/automaton/PatternAutomaton.h>
#include <VeltoRenameKit/cache/internal/ImageLayout.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace vrk::test {

class ImageEditor {
public:
    explicit ImageEditor(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

    std::uint32_t u32(std::size_t offset) const { return internal::image::loadU32(bytes_.data() + offset); }
    void setU32(std::size_t offset, std::uint32_t value) { internal::image::storeU32(bytes_.data() + offset, value); }

    std::uint32_t offset(std::size_t section) const { return u32(48 + 8 * section); }
    std::uint32_t count(std::size_t section) const { return u32(48 + 8 * section + 4); }
    void setOffset(std::size_t section, std::uint32_t value) { setU32(48 + 8 * section, value); }
    void setCount(std::size_t section, std::uint32_t value) { setU32(48 + 8 * section + 4, value); }

    std::int32_t i32(std::size_t section, std::size_t k) const
    {
        return static_cast<std::int32_t>(u32(offset(section) + 4 * k));
    }
    void setI32(std::size_t section, std::size_t k, std::int32_t value)
    {
        setU32(offset(section) + 4 * k, static_cast<std::uint32_t>(value));
    }

    // Byte `field` of entry record `entry`, and its u32 fields.
    std::uint8_t& entryByte(std::size_t entry, std::size_t field) { return bytes_[offset(8) + 28 * entry + field]; }
    std::uint32_t entryU32(std::size_t entry, std::size_t field) const { return u32(offset(8) + 28 * entry + field); }
    void setEntryU32(std::size_t entry, std::size_t field, std::uint32_t value)
    {
        setU32(offset(8) + 28 * entry + field, value);
    }

    std::string_view strings() const { return {reinterpret_cast<const char*>(bytes_.data()) + offset(9), count(9)}; }

    std::int32_t nodeCount() const { return static_cast<std::int32_t>(count(1)); }
    std::int32_t patternCount() const { return static_cast<std::int32_t>(count(4)); }

    // The node reached from the root over `path` (lower-case letters, digits, spaces).
    std::int32_t node(std::string_view path) const
    {
        std::int32_t state = 0;
        for (const char c : path) {
            state = i32(0, static_cast<std::size_t>(state) * alphabetSize + static_cast<std::size_t>(symbol(c)));
            EXPECT_NE(state, 0) << "no node for " << path;
        }
        return state;
    }

    // The goto entry of `node` on character `c`.
    std::size_t gotoIndex(std::int32_t node, char c) const
    {
        return static_cast<std::size_t>(node) * alphabetSize + static_cast<std::size_t>(symbol(c));
    }

    static int symbol(char c) { return c == ' ' ? 36 : (c >= '0' && c <= '9') ? 26 + (c - '0') : c - 'a'; }

private:
    std::vector<std::uint8_t>& bytes_;
};

} // namespace vrk::test
