#pragma once

// The records of a compiled knowledge base: options, entry kinds, entries and form owners.
// KnowledgeBase names them as KnowledgeBase::Option, ::EntryKind, ::Entry and ::FormOwner.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vrk::kb {

// Raw strings "main", "strong", "info", "weak", in this order; the image stores the position.
enum class Option : std::uint8_t { main = 0, strong = 1, info = 2, weak = 3 };

// Only an exact match makes an option ("Main" makes none).
std::optional<Option> makeOption(std::string_view raw);
std::string_view rawValue(Option option);

enum class EntryKind : std::uint8_t { instrument = 0, categorizable = 1, generalInfo = 2 };

struct Entry {
    int id = 0; // position in the knowledge base's entries
    EntryKind kind = EntryKind::instrument;
    std::string category;                  // upper-cased with the full case mapping
    std::optional<std::string> instrument; // as written; never for general information
    std::string keep;                      // as written, not normalised
    std::optional<Option> option;          // never for general information
    bool wholeWord = false;

    bool operator==(const Entry&) const = default;
};

struct FormOwner {
    int entryIndex = 0;
    bool isCanonical = false; // the form normalises to what the entry's keep normalises to

    bool operator==(const FormOwner&) const = default;
};

} // namespace vrk::kb
