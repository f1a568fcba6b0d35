#include <VeltoRenameKit/tokenizer/NameTokenizer.h>

#include <SystemKit/text/Text.h>
#include <SystemKit/text/Utf8.h>

#include <QString>

#include <algorithm>
#include <cstddef>

// Every test the tag removal and the byte step make on a character asks whether it is an ASCII
// digit, letter, full stop or separator. In valid UTF-8 no byte of a multi-byte character is ASCII,
// so walking the bytes gives exactly what walking the Unicode scalars would, with no decoding: a
// character of 128 or above is never a digit or a letter either way, and it is copied through
// whole. Input that is not valid UTF-8 is first repaired (each bad sequence becomes U+FFFD), so the
// outputs are always valid UTF-8 and nothing reads past a broken sequence.

namespace vrk {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The text itself when it is valid UTF-8; otherwise a repaired copy kept in `storage`.
std::string_view wellFormed(std::string_view text, std::string& storage)
{
    if (isAscii(text) || sk::text::isValidUtf8(text)) {
        return text;
    }
    storage = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toStdString();
    return storage;
}

bool isAudioExtension(std::string_view extension)
{
    if (extension.empty()) {
        return false;
    }
    if (isAscii(extension)) {
        if (extension.size() > 4) {
            return false; // longer than every extension in the set
        }
        std::string lower(extension);
        std::transform(lower.begin(), lower.end(), lower.begin(), asciiLower);
        return audioFileExtensions().contains(lower);
    }
    // A few non-ASCII characters lower-case to ASCII letters (the Kelvin sign to 'k').
    return audioFileExtensions().contains(sk::text::lowercased(extension));
}

// The end of `unit` (lower-case letters) when it stands at `at`, any case, not followed by a
// letter; 0 otherwise (a unit never ends at position 0).
std::size_t unitEnd(std::string_view s, std::size_t at, std::string_view unit)
{
    if (at + unit.size() > s.size()) {
        return 0;
    }
    for (std::size_t i = 0; i < unit.size(); ++i) {
        if (asciiLower(s[at + i]) != unit[i]) {
            return 0;
        }
    }
    const std::size_t end = at + unit.size();
    if (end < s.size() && isLetter(s[end])) {
        return 0;
    }
    return end;
}

bool isUnitSeparator(char c)
{
    return c == ' ' || c == '-' || c == '_';
}

// The tag removal over text that is already valid UTF-8.
std::string stripWellFormed(std::string_view s)
{
    const std::size_t n = s.size();
    if (n <= 2 || std::none_of(s.begin(), s.end(), isDigit)) {
        return std::string(s);
    }
    std::string result;
    result.reserve(n);
    std::size_t b = 0;
    while (b < n) {
        if (isDigit(s[b]) && (b == 0 || !isDigit(s[b - 1]))) {
            std::size_t c = b;
            while (c < n && isDigit(s[c])) {
                ++c;
            }
            const std::size_t digits = c - b;
            if (digits == 2 || digits == 3) {
                if (c + 1 < n && s[c] == '.' && isDigit(s[c + 1])) {
                    c += 2; // one decimal digit, as in 44.1
                }
                const bool separated = c < n && isUnitSeparator(s[c]);
                const std::size_t d = separated ? c + 1 : c;
                std::size_t end = unitEnd(s, d, "bpm");
                if (end == 0) {
                    end = unitEnd(s, d, "bit");
                }
                // A sample rate's unit must follow the number directly.
                if (end == 0 && !separated) {
                    end = unitEnd(s, c, "khz");
                }
                if (end == 0 && !separated) {
                    end = unitEnd(s, c, "k");
                }
                if (end != 0) {
                    b = end;
                    continue;
                }
            }
        }
        result.push_back(s[b]);
        ++b;
    }
    return result;
}

// Appends one ASCII character to the bytes: letters and digits as they stand, every run of
// anything else as one space.
inline void appendFolded(std::vector<std::uint8_t>& bytes, char c, bool& afterSeparator)
{
    if (isLetter(c) || isDigit(c)) {
        bytes.push_back(static_cast<std::uint8_t>(c));
        afterSeparator = false;
    } else if (!afterSeparator) {
        bytes.push_back(' ');
        afterSeparator = true;
    }
}

} // namespace

const std::unordered_set<std::string>& audioFileExtensions()
{
    static const std::unordered_set<std::string> extensions{"wav", "wave", "bwf", "aif",  "aiff", "aifc", "caf",
                                                            "mp3", "m4a",  "aac", "flac", "ogg",  "opus", "wma"};
    return extensions;
}

std::string stripTechnicalTokens(std::string_view text)
{
    std::string storage;
    return stripWellFormed(wellFormed(text, storage));
}

NormalizedName normalizeName(std::string_view name)
{
    std::string storage;
    std::string_view text = wellFormed(name, storage);

    if (const auto dot = text.rfind('.'); dot != std::string_view::npos && isAudioExtension(text.substr(dot + 1))) {
        text = text.substr(0, dot);
    }

    NormalizedName result;
    result.stripped = stripWellFormed(text);
    const std::string& stripped = result.stripped;

    bool afterSeparator = false;
    if (isAscii(stripped)) {
        result.normalized.reserve(stripped.size());
        for (const char c : stripped) {
            appendFolded(result.normalized, c, afterSeparator);
        }
        return result;
    }

    // Compatibility decomposition splits accents from their letters and maps full-width and other
    // compatibility forms to plain ones; whatever is still above ASCII afterwards is dropped.
    const QString folded = QString::fromUtf8(stripped.data(), static_cast<qsizetype>(stripped.size()))
                               .normalized(QString::NormalizationForm_KD);
    result.normalized.reserve(static_cast<std::size_t>(folded.size()));
    for (const QChar unit : folded) {
        // Both halves of a surrogate pair are above 127, so the scalar they form goes as a whole.
        if (unit.unicode() < 0x80) {
            appendFolded(result.normalized, static_cast<char>(unit.unicode()), afterSeparator);
        }
    }
    return result;
}

} // namespace vrk
