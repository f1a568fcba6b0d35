#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ptk::ProToolsSessionInfoParser::detail {

// Which of a set of keys is the longest a name begins with, keys and name compared in their
// canonical (NFC) forms. The keys are sorted once; a search walks down them as down a trie,
// narrowing the run of keys that share what it has read of the name, so a name of n bytes
// costs at most n binary searches over the keys, however many lengths the keys have.
class KeyPrefixes {
public:
    // Keys distinct as Unicode text; the caller keeps their text alive.
    explicit KeyPrefixes(const std::vector<std::string_view>& keys);

    // The position in `keys` of the longest key that begins `name` and is shorter than it.
    std::optional<std::size_t> longestBeginningOf(std::string_view name) const;

private:
    struct Key {
        std::string_view text; // canonical form
        std::size_t position = 0;
    };
    std::deque<std::string> canonicalForms_; // of the keys not written in theirs
    std::vector<Key> sorted_;
};

} // namespace ptk::ProToolsSessionInfoParser::detail
