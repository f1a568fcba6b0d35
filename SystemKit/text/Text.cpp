/*
 * Normalizes, compares, hashes, trims, case-maps and splits UTF-8 text. ASCII input to the
 * normalizing and case functions takes a byte-level shortcut; other text is decoded strictly into
 * UTF-16, handed to Qt and converted back. Invalid UTF-8 is handled differently by each group:
 * normalization returns the bytes unchanged, trimming stops at them, and case mapping falls back
 * to a lenient decoder.
 */
#include <SystemKit/text/Text.h>

#include <QString>

#include <functional>

namespace sk::text {

namespace {

bool isAscii(std::string_view s)
{
    for (unsigned char c : s) {
        if (c >= 0x80) {
            return false;
        }
    }
    return true;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF. Decodes the scalar
// starting at `i` and advances `i`, or returns false and leaves `i` alone.
bool decodeNext(std::string_view s, std::size_t& i, char32_t& out)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    // Callers must pass `i < s.size()`, since the lead byte is read before any bounds check.
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        out = lead;
        ++i;
        return true;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        // Stray continuation bytes land here, and so do 0xC0 and 0xC1, which could start only
        // overlong two-byte forms.
        return false;
    }
    if (i + length > s.size()) {
        return false;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char c = byte(i + k);
        if ((c & 0xC0) != 0x80) {
            return false;
        }
        value = (value << 6) | (c & 0x3F);
    }
    // The lead byte alone does not rule out every overlong form: E0 80 AF has the right shape but
    // yields 0x2F, below the three-byte minimum of 0x800.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return false;
    }
    out = value;
    i += length;
    return true;
}

// The scalar that ends at `end`, if the bytes before it form exactly one valid scalar.
bool decodePrevious(std::string_view s, std::size_t& end, char32_t& out)
{
    // `end` must be above zero, because the loop steps back once before testing anything.
    std::size_t start = end;
    do {
        --start;
    } while (start > 0 && end - start < 4 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80);
    std::size_t next = start;
    // The scalar must also stop exactly at `end`. For "a" followed by a stray 0x80, the walk
    // reaches "a", which decodes but ends one byte short, so the result is false.
    if (!decodeNext(s, next, out) || next != end) {
        return false;
    }
    end = start;
    return true;
}

// UTF-16 by hand: Qt's own decoders drop a leading byte-order mark, which is text here.
std::optional<QString> toQString(std::string_view s)
{
    QString out;
    // The byte count is an upper bound on UTF-16 units: one to three bytes give one unit, four
    // bytes give two.
    out.reserve(static_cast<qsizetype>(s.size()));
    for (std::size_t i = 0; i < s.size();) {
        char32_t c = 0;
        if (!decodeNext(s, i, c)) {
            return std::nullopt;
        }
        if (c >= 0x10000) {
            out.append(QChar(QChar::highSurrogate(c)));
            out.append(QChar(QChar::lowSurrogate(c)));
        } else {
            out.append(QChar(static_cast<char16_t>(c)));
        }
    }
    return out;
}

// Case mapping has no use for invalid bytes; they become U+FFFD.
QString toQStringLenient(std::string_view s)
{
    auto q = toQString(s);
    return q ? *q : QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::string toStd(const QString& q)
{
    const QByteArray bytes = q.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

template <class Predicate> std::string trimming(std::string_view s, Predicate isTrimmed)
{
    // Both ends move by whole scalars, so the cut cannot fall inside a valid character. If
    // everything is trimmed, `begin` reaches the end, the second loop does not run and the result
    // is empty.
    std::size_t begin = 0;
    while (begin < s.size()) {
        std::size_t next = begin;
        char32_t c = 0;
        if (!decodeNext(s, next, c) || !isTrimmed(c)) {
            break;
        }
        begin = next;
    }
    std::size_t end = s.size();
    while (end > begin) {
        std::size_t previous = end;
        char32_t c = 0;
        if (!decodePrevious(s, previous, c) || !isTrimmed(c)) {
            break;
        }
        end = previous;
    }
    return std::string(s.substr(begin, end - begin));
}

} // namespace

std::string nfc(std::string_view s)
{
    // ASCII text is already in NFC.
    if (isAscii(s)) {
        return std::string(s);
    }
    const auto q = toQString(s);
    return q ? toStd(q->normalized(QString::NormalizationForm_C)) : std::string(s);
}

bool equalCanonical(std::string_view a, std::string_view b)
{
    if (a == b) {
        return true;
    }
    // The shortcut needs both sides to be ASCII. U+212A (Kelvin sign) normalizes to a plain "K",
    // so a mixed pair can still be equal.
    if (isAscii(a) && isAscii(b)) {
        return false;
    }
    return nfc(a) == nfc(b);
}

std::size_t hashCanonical(std::string_view s)
{
    if (isAscii(s)) {
        return std::hash<std::string_view>{}(s);
    }
    // The standard gives a string and a string_view with the same content the same hash. The
    // Kelvin sign, hashed here as "K", therefore matches "K" hashed by the branch above.
    return std::hash<std::string>{}(nfc(s));
}

bool isWhitespace(char32_t c)
{
    switch (c) {
    case U'\t':
    case U' ':
    case 0x00A0:
    case 0x1680:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        // The range stops before U+200B, the zero-width space, which is not trimmed.
        return c >= 0x2000 && c <= 0x200A;
    }
}

bool isWhitespaceOrNewline(char32_t c)
{
    return isWhitespace(c) || (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

std::string trimmingWhitespaceAndNewlines(std::string_view s)
{
    return trimming(s, isWhitespaceOrNewline);
}

std::string trimmingWhitespace(std::string_view s)
{
    return trimming(s, isWhitespace);
}

std::string lowercased(std::string_view s)
{
    if (isAscii(s)) {
        std::string out(s);
        for (char& c : out) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        return out;
    }
    return toStd(toQStringLenient(s).toLower());
}

std::string uppercased(std::string_view s)
{
    if (isAscii(s)) {
        std::string out(s);
        for (char& c : out) {
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 'a' + 'A');
            }
        }
        return out;
    }
    return toStd(toQStringLenient(s).toUpper());
}

std::vector<std::string_view> nonEmptyPieces(std::string_view text, std::string_view separators)
{
    // Separators match as single bytes, so a non-ASCII separator could cut through a character.
    // With "," the text ",a,,b" gives "a" and "b": `end` equals `start` at the leading and the
    // doubled comma, and nothing is pushed.
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(separators, start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        if (end > start) {
            pieces.push_back(text.substr(start, end - start));
        }
        // After the last piece `end` is the text size, so `start` goes one past it and the loop
        // ends.
        start = end + 1;
    }
    return pieces;
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator)
{
    // Empty parts keep their separators: "a", "" and "b" joined with "," give "a,,b".
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            text += separator;
        }
        text += parts[i];
    }
    return text;
}

} // namespace sk::text
