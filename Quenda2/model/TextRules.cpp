/*
 * Splits, compares and re-cases names and words by user-perceived characters instead of bytes.
 * Most of the rules build on graphemeClusters, which takes a short path for plain ASCII and
 * otherwise lets Qt find the boundaries. Comparisons first bring both texts to NFC, so composed
 * and decomposed accents match, and the case-blind ones share a single folding step. The functions
 * hold no state and return new values.
 */
#include <Quenda2/model/TextRules.h>

#include <Quenda2/model/internal/Scalars.h>

#include <SystemKit/text/Text.h>

#include <QChar>
#include <QString>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>

namespace quenda {

std::string joinedWithMiddleDot(const std::vector<std::string>& parts)
{
    // Empty parts are not skipped: "A", "" and "B" give two separators in a row.
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            joined += middleDotSeparator;
        }
        joined += parts[i];
    }
    return joined;
}

namespace {

// Plain ASCII without "\r" has one user-perceived character per byte.
bool isPlainAscii(std::string_view text)
{
    // "\r" is left out because "\r\n" is one character of two bytes. The two bounds reject bytes
    // from 0x80 up whether char is signed or unsigned. Empty text passes and counts as zero
    // characters.
    return std::all_of(text.begin(), text.end(), [](char c) { return c > 0 && c < 0x7F && c != '\r'; });
}

// Whether the last user-perceived character is a lone "s" (not one carrying a combining mark).
bool endsWithPlainS(const std::string& text)
{
    if (!text.ends_with('s')) {
        return false;
    }
    if (isPlainAscii(text)) {
        return true;
    }
    const QString characters = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, characters);
    finder.toEnd();
    // From the end, the previous boundary is where the last cluster starts, so that cluster is
    // compared whole.
    return characters.mid(finder.toPreviousBoundary()) == QStringLiteral("s");
}

std::string toUtf8(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Foundation's whitespaces minus line breaks: what "blanks and tabs" means for names.
std::string trimmedOfBlanks(std::string_view text)
{
    return sk::text::trimmingWhitespace(text);
}

std::string joinedCharacters(const std::vector<std::string>& characters, std::size_t from, std::size_t to)
{
    std::string text;
    for (std::size_t i = from; i < to; ++i) {
        text += characters[i];
    }
    return text;
}

// Case folded as far as the case mappings reach: upper-casing first folds "ß" to "ss" and final
// sigma to sigma, as a case-insensitive comparison does.
std::string foldedCase(std::string_view text)
{
    // The inner NFC gives equivalent spellings the same case mappings; the outer one recomposes
    // what those mappings may leave decomposed.
    return sk::text::nfc(sk::text::lowercased(sk::text::uppercased(sk::text::nfc(text))));
}

} // namespace

std::vector<std::string> graphemeClusters(std::string_view text)
{
    std::vector<std::string> result;
    if (isPlainAscii(text)) {
        result.reserve(text.size());
        for (char c : text) {
            result.emplace_back(1, c);
        }
        return result;
    }
    const QString source = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, source);
    qsizetype start = 0;
    while (start < source.size()) {
        qsizetype end = finder.toNextBoundary();
        // toNextBoundary gives -1 when it finds no further boundary. The rest is then taken as one
        // piece, so start moves forward on each pass and the loop ends.
        if (end <= start) {
            end = source.size();
        }
        result.push_back(toUtf8(source.mid(start, end - start)));
        start = end;
    }
    return result;
}

std::size_t graphemeCount(std::string_view text)
{
    return isPlainAscii(text) ? text.size() : graphemeClusters(text).size();
}

// Both texts are cut and counted in NFC. "\r" is no prefix of "\r\n": the halves count 1 + 1, the
// whole counts 1. An empty prefix matches any text, as 0 + n equals n.
bool hasCharacterPrefix(std::string_view text, std::string_view prefix)
{
    const std::string whole = sk::text::nfc(text);
    const std::string start = sk::text::nfc(prefix);
    if (!whole.starts_with(start)) {
        return false;
    }
    // The prefix must end where a character of the text ends: "(" is not the start of "(\u0301".
    return graphemeCount(whole.substr(0, start.size())) + graphemeCount(whole.substr(start.size()))
           == graphemeCount(whole);
}

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    return foldedCase(a) == foldedCase(b);
}

std::string ignoringCaseKey(std::string_view text)
{
    return foldedCase(text);
}

// Meant for the raw word, once: "glass" gives "glas", and running that through again would give
// "gla".
std::string normalizedVocabularyWord(std::string_view text)
{
    std::string word = sk::text::trimmingWhitespace(sk::text::lowercased(text));
    if (endsWithPlainS(word) && graphemeCount(word) >= 4) {
        // Removing one byte is enough, as endsWithPlainS has shown the last character to be a bare
        // "s". Trimming came first, since a trailing blank would hide it.
        word.pop_back();
    }
    return sk::text::nfc(word);
}

std::string capitalizedWords(std::string_view text)
{
    const QString source = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    QString result;
    result.reserve(source.size());
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, source);
    bool upperNext = true;
    qsizetype start = 0;
    while (start < source.size()) {
        qsizetype end = finder.toNextBoundary();
        if (end <= start) {
            end = source.size();
        }
        const QString character = source.mid(start, end - start);
        if (character == u" " || character == u"." || character == u"_" || character == u"-") {
            result += character;
            upperNext = true;
        } else {
            // Any character that is not a separator uses up the capital, digits too: "DRUM_oh 2ND"
            // becomes "Drum_Oh 2nd".
            result += upperNext ? character.toUpper() : character.toLower();
            upperNext = false;
        }
        start = end;
    }
    return toUtf8(result);
}

std::string canonicalName(std::string_view name)
{
    // Entries are lower-case because the suffix is lower-cased before the lookup. The size must
    // equal the number of entries: a spare slot would be an empty text and match "()".
    static constexpr std::array<std::string_view, 16> formats{
        "mono", "stereo", "lcr", "quad",  "lcrs",  "5.0",   "5.1",   "6.0",
        "6.1",  "7.0",    "7.1", "7.0.2", "7.1.2", "7.0.4", "7.1.4", "9.1.6",
    };
    std::string trimmed = trimmedOfBlanks(name);
    if (!trimmed.ends_with(')')) {
        return trimmed;
    }
    const std::vector<std::string> parts = graphemeClusters(trimmed);
    if (parts.back() != ")") {
        return trimmed;
    }
    const auto open = std::find(parts.rbegin(), parts.rend(), "(");
    if (open == parts.rend()) {
        return trimmed;
    }
    // The search runs backwards, so only the last suffix goes: "Kit (Mono) (LCR)" keeps "(Mono)".
    // For "Kit (LCR)", nine characters, rend - open is 5 and openIndex 4; characters 5 to 7 are
    // the format and 0 to 3 the name.
    const std::size_t openIndex = static_cast<std::size_t>(parts.rend() - open) - 1;
    const std::string format =
        sk::text::lowercased(trimmedOfBlanks(joinedCharacters(parts, openIndex + 1, parts.size() - 1)));
    if (std::find(formats.begin(), formats.end(), format) == formats.end()) {
        return trimmed;
    }
    return trimmedOfBlanks(joinedCharacters(parts, 0, openIndex));
}

bool isNumericCharacter(char32_t c)
{
    return c <= 0x10FFFF && QChar::isNumber(static_cast<char32_t>(c));
}

bool isAllNumeric(std::string_view text)
{
    // Judged by scalar, so "²" passes, while a sign, a decimal point or a blank makes the answer
    // false.
    const std::u32string characters = internal::scalars(text);
    if (characters.empty()) {
        return false;
    }
    for (char32_t c : characters) {
        if (!isNumericCharacter(c)) {
            return false;
        }
    }
    return true;
}

} // namespace quenda
