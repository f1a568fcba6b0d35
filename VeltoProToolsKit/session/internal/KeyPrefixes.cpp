#include <VeltoProToolsKit/session/internal/KeyPrefixes.h>

#include <SystemKit/text/Text.h>

#include <algorithm>

namespace ptk::ProToolsSessionInfoParser::detail {

namespace {

bool isAscii(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Bytes compared as the sort compares them, unsigned.
unsigned char byteAt(std::string_view s, std::size_t i)
{
    return static_cast<unsigned char>(s[i]);
}

} // namespace

KeyPrefixes::KeyPrefixes(const std::vector<std::string_view>& keys)
{
    sorted_.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        std::string_view text = keys[i];
        if (!isAscii(text)) {
            if (std::string form = sk::text::nfc(text); form != text) {
                text = canonicalForms_.emplace_back(std::move(form)); // a deque never moves its strings
            }
        }
        sorted_.push_back({text, i});
    }
    std::sort(sorted_.begin(), sorted_.end(), [](const Key& a, const Key& b) { return a.text < b.text; });
}

std::optional<std::size_t> KeyPrefixes::longestBeginningOf(std::string_view name) const
{
    std::string form;
    if (!isAscii(name)) {
        form = sk::text::nfc(name);
        name = form;
    }
    // Every key in [lo, hi) begins with the first `read` bytes of the name. A key of exactly
    // that length is a beginning of the name, and sorts before the keys it begins.
    std::size_t lo = 0;
    std::size_t hi = sorted_.size();
    std::size_t read = 0;
    std::optional<std::size_t> best;
    while (lo < hi) {
        if (sorted_[lo].text.size() == read) {
            if (read < name.size()) {
                best = sorted_[lo].position;
            }
            ++lo;
        }
        if (lo == hi || read == name.size()) {
            break;
        }
        // What the first and the last key left share with the name, every key between shares.
        const std::string_view first = sorted_[lo].text;
        const std::string_view last = sorted_[hi - 1].text;
        std::size_t shared = read;
        while (shared < name.size() && shared < first.size() && shared < last.size() && first[shared] == name[shared]
               && last[shared] == name[shared]) {
            ++shared;
        }
        if (shared > read) {
            read = shared;
            continue;
        }
        // The keys left are longer than `read` and not all alike there: keep those that go on
        // as the name does.
        const unsigned char next = byteAt(name, read);
        const auto from = sorted_.begin() + static_cast<std::ptrdiff_t>(lo);
        const auto to = sorted_.begin() + static_cast<std::ptrdiff_t>(hi);
        const auto begin = std::partition_point(from, to, [&](const Key& k) { return byteAt(k.text, read) < next; });
        const auto end = std::partition_point(begin, to, [&](const Key& k) { return byteAt(k.text, read) == next; });
        lo = static_cast<std::size_t>(begin - sorted_.begin());
        hi = static_cast<std::size_t>(end - sorted_.begin());
        ++read;
    }
    return best;
}

} // namespace ptk::ProToolsSessionInfoParser::detail
