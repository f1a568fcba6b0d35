#include <vEditorEngine/document/TrackBatchRename.h>

#include <SystemKit/text/Text.h>

#include <QChar>
#include <QList>
#include <QString>

#include <charconv>
#include <iterator>

namespace ve {

namespace {

std::u32string codePoints(std::string_view utf8)
{
    const QList<uint> units = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toUcs4();
    return std::u32string(units.begin(), units.end());
}

std::string utf8(std::u32string_view text)
{
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

// Simple Unicode case folding, one code point for one, so that a match in the folded text is a
// match at the same place in the original.
std::u32string folded(std::u32string text)
{
    for (char32_t& c : text) {
        c = c < 0x80 ? static_cast<char32_t>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c) : QChar::toCaseFolded(c);
    }
    return text;
}

bool isAscii(std::string_view text)
{
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// The same search over ASCII text, where folding is lowercasing and no character is composed.
std::string replacingAsciiOccurrences(std::string_view name, std::string_view find, std::string_view replacement)
{
    std::string result;
    std::size_t copiedUpTo = 0;
    std::size_t at = 0;
    while (at + find.size() <= name.size()) {
        std::size_t k = 0;
        while (k < find.size() && asciiLower(name[at + k]) == asciiLower(find[k])) {
            ++k;
        }
        if (k < find.size()) {
            ++at;
            continue;
        }
        result.append(name.substr(copiedUpTo, at - copiedUpTo));
        result.append(replacement);
        at += find.size();
        copiedUpTo = at;
    }
    result.append(name.substr(copiedUpTo));
    return result;
}

// Every occurrence of `find` in `name`, ignoring case, with canonically equivalent text matching;
// a match never ends inside a character (before a combining mark). No match: the name as it stands.
std::string replacingOccurrences(std::string_view name, const std::string& find, const std::string& replacement)
{
    if (isAscii(name) && isAscii(find)) {
        return replacingAsciiOccurrences(name, find, replacement);
    }
    const std::u32string needle = folded(codePoints(sk::text::nfc(find)));
    if (needle.empty()) {
        return std::string(name);
    }
    const std::u32string original = codePoints(sk::text::nfc(name));
    const std::u32string haystack = folded(original);
    std::string result;
    std::size_t copiedUpTo = 0;
    std::size_t from = 0;
    bool matched = false;
    while (from + needle.size() <= haystack.size()) {
        const std::size_t at = haystack.find(needle, from);
        if (at == std::u32string::npos) {
            break;
        }
        const std::size_t end = at + needle.size();
        if (end < original.size() && QChar::isMark(original[end])) {
            from = at + 1;
            continue;
        }
        result += utf8(std::u32string_view(original).substr(copiedUpTo, at - copiedUpTo));
        result += replacement;
        copiedUpTo = end;
        from = end;
        matched = true;
    }
    if (!matched) {
        return std::string(name);
    }
    result += utf8(std::u32string_view(original).substr(copiedUpTo));
    return result;
}

// C0 controls and DEL are single bytes in UTF-8; the C1 controls (U+0080 to U+009F) are C2 80 to C2 9F.
bool hasControlCharacter(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7f
            || (byte == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9f)) {
            return true;
        }
    }
    return false;
}

// Trimmed of white space and newlines at both ends, without a copy when there is nothing to trim.
std::string trimmedName(std::string raw)
{
    const auto plain = [](char c) { return static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) < 0x7f; };
    if (!raw.empty() && plain(raw.front()) && plain(raw.back())) {
        return raw;
    }
    return sk::text::trimmingWhitespaceAndNewlines(raw);
}

// A lowercased name with its hash, worked out once however many tables it is looked up in.
struct Key {
    std::string_view text;
    std::size_t hash = 0;
    bool operator==(const Key& other) const { return hash == other.hash && text == other.text; }
};

// An open-addressing table of keys, sized once: no allocation per name.
class NameTable {
public:
    struct Entry {
        Key key;
        std::size_t first = 0;
        std::size_t count = 0;
        bool taken = false;
        bool used = false;
    };

    explicit NameTable(std::size_t capacity)
    {
        std::size_t size = 16;
        while (size < capacity * 2) {
            size *= 2;
        }
        slots_.resize(size);
    }

    Entry& insert(const Key& key)
    {
        Entry& slot = probe(key);
        if (!slot.used) {
            slot.used = true;
            slot.key = key;
        }
        return slot;
    }

    const Entry* find(const Key& key)
    {
        const Entry& slot = probe(key);
        return slot.used ? &slot : nullptr;
    }

private:
    Entry& probe(const Key& key)
    {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = key.hash & mask;; i = (i + 1) & mask) {
            if (!slots_[i].used || slots_[i].key == key) {
                return slots_[i];
            }
        }
    }

    std::vector<Entry> slots_;
};

// Names lowercased into one buffer, read back as keys once all are in.
class LowercasedNames {
public:
    void reserve(std::size_t count, std::size_t bytes)
    {
        spans_.reserve(count);
        text_.reserve(bytes + bytes / 8);
    }
    void add(std::string_view name)
    {
        const std::size_t at = text_.size();
        if (isAscii(name)) {
            for (char c : name) {
                text_.push_back(asciiLower(c));
            }
        } else {
            text_ += sk::text::lowercased(name);
        }
        spans_.emplace_back(at, text_.size() - at);
    }
    std::size_t size() const { return spans_.size(); }
    // Valid once every name is in.
    const Key& operator[](std::size_t i)
    {
        if (keys_.size() != spans_.size()) {
            keys_.clear();
            keys_.reserve(spans_.size());
            for (const auto& [at, length] : spans_) {
                const std::string_view text = std::string_view(text_).substr(at, length);
                keys_.push_back({text, std::hash<std::string_view>{}(text)});
            }
        }
        return keys_[i];
    }

private:
    std::string text_;
    std::vector<std::pair<std::size_t, std::size_t>> spans_;
    std::vector<Key> keys_;
};

std::optional<std::int64_t> runningNumber(std::int64_t start, std::size_t i)
{
    std::int64_t number = 0;
    if (i > static_cast<std::size_t>(INT64_MAX) || __builtin_add_overflow(start, static_cast<std::int64_t>(i), &number)) {
        return std::nullopt;
    }
    return number;
}

} // namespace

std::string_view TrackBatchRename::rawValue(TextPosition position)
{
    return position == TextPosition::beforeName ? "beforeName" : "afterName";
}

std::optional<TrackBatchRename::TextPosition> TrackBatchRename::textPosition(std::string_view rawValue)
{
    for (TextPosition position : allTextPositions) {
        if (TrackBatchRename::rawValue(position) == rawValue) {
            return position;
        }
    }
    return std::nullopt;
}

TrackBatchRename TrackBatchRename::replace(std::string find, std::string replacement)
{
    return {Replace{std::move(find), std::move(replacement)}};
}

TrackBatchRename TrackBatchRename::add(std::string text, TextPosition position)
{
    return {Add{std::move(text), position}};
}

TrackBatchRename TrackBatchRename::format(std::string baseName, std::int64_t startNumber)
{
    return {Format{std::move(baseName), startNumber}};
}

bool TrackBatchRename::numbersFit(std::size_t count) const
{
    const auto* format = std::get_if<Format>(&value);
    return !format || count == 0 || runningNumber(format->startNumber, count - 1).has_value();
}

std::string TrackBatchRename::newName(std::string_view name, std::size_t position) const
{
    if (const auto* replace = std::get_if<Replace>(&value)) {
        return replace->find.empty() ? std::string(name)
                                     : replacingOccurrences(name, replace->find, replace->replacement);
    }
    if (const auto* add = std::get_if<Add>(&value)) {
        std::string result;
        result.reserve(add->text.size() + name.size());
        result += add->position == TextPosition::beforeName ? std::string_view(add->text) : name;
        result += add->position == TextPosition::beforeName ? name : std::string_view(add->text);
        return result;
    }
    const auto& format = std::get<Format>(value);
    const std::optional<std::int64_t> number = runningNumber(format.startNumber, position);
    if (!number) {
        return {};
    }
    char digits[24];
    const auto written = std::to_chars(std::begin(digits), std::end(digits), *number);
    std::string result;
    result.reserve(format.baseName.size() + static_cast<std::size_t>(written.ptr - digits));
    result += format.baseName;
    result.append(digits, written.ptr);
    return result;
}

std::vector<std::string> TrackBatchRename::newNames(const std::vector<std::string>& names) const
{
    std::vector<std::string> result;
    result.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        result.push_back(newName(names[i], i));
    }
    return result;
}

TrackBatchRenameIndexPlan makeTrackBatchRenamePlan(const std::vector<std::string_view>& names,
                                                   const TrackBatchRename& operation,
                                                   const std::vector<std::string>& otherNames)
{
    TrackBatchRenameIndexPlan plan;
    if (!operation.numbersFit(names.size())) {
        return plan;
    }
    std::vector<bool> renamed(names.size(), false);
    plan.renames.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string trimmed = trimmedName(operation.newName(names[i], i));
        if (trimmed.empty() || hasControlCharacter(trimmed) || sk::text::equalCanonical(trimmed, names[i])) {
            continue;
        }
        renamed[i] = true;
        plan.renames.push_back({i, std::move(trimmed)});
    }

    // Every name lowercased once, into one buffer: the renames' new names, then the lanes'
    // current names, then the other tracks' names.
    LowercasedNames keys;
    std::size_t bytes = 0;
    for (const auto& rename : plan.renames) {
        bytes += rename.newName.size();
    }
    for (std::string_view name : names) {
        bytes += name.size();
    }
    for (const std::string& name : otherNames) {
        bytes += name.size();
    }
    keys.reserve(plan.renames.size() + names.size() + otherNames.size(), bytes);
    for (const auto& rename : plan.renames) {
        keys.add(rename.newName);
    }
    for (std::string_view name : names) {
        keys.add(name);
    }
    for (const std::string& name : otherNames) {
        keys.add(name);
    }
    const std::size_t lanesFrom = plan.renames.size();
    const std::size_t othersFrom = lanesFrom + names.size();

    // One table over the lowercased names: which renames reach each name (the first and how
    // many), and whether the name stays in use (another track's, or a lane's that keeps it).
    NameTable table(plan.renames.size() + (keys.size() - othersFrom) + (names.size() - plan.renames.size()));
    std::vector<NameTable::Entry*> reachedBy;
    reachedBy.reserve(plan.renames.size());
    for (std::size_t r = 0; r < plan.renames.size(); ++r) {
        NameTable::Entry& entry = table.insert(keys[r]);
        if (entry.count++ == 0) {
            entry.first = r;
        }
        reachedBy.push_back(&entry);
    }
    for (std::size_t k = othersFrom; k < keys.size(); ++k) {
        table.insert(keys[k]).taken = true;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!renamed[i]) {
            table.insert(keys[lanesFrom + i]).taken = true;
        }
    }
    // Staged: another rename of the batch takes this one's current name.
    for (std::size_t r = 0; r < plan.renames.size(); ++r) {
        const NameTable::Entry* entry = table.find(keys[lanesFrom + plan.renames[r].lane]);
        if (entry && (entry->count > 1 || (entry->count == 1 && entry->first != r))) {
            plan.staged.push_back(r);
        }
    }
    // Clashing: the new name stays in use, or an earlier rename reaches it first.
    for (std::size_t r = 0; r < plan.renames.size(); ++r) {
        if (reachedBy[r]->taken || reachedBy[r]->first != r) {
            plan.clashing.push_back(r);
        }
    }
    return plan;
}

} // namespace ve
