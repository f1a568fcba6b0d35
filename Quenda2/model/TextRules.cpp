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
bool isPlainAscii(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c > 0 && c < 0x7F && c != '\r'; });
}

std::size_t characterCount(const std::string& text)
{
    if (isPlainAscii(text)) {
        return text.size();
    }
    const QString characters = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, characters);
    std::size_t count = 0;
    while (finder.toNextBoundary() != -1) {
        ++count;
    }
    return count;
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
    return characters.mid(finder.toPreviousBoundary()) == QStringLiteral("s");
}

} // namespace

std::string normalizedVocabularyWord(std::string_view text)
{
    std::string word = sk::text::trimmingWhitespace(sk::text::lowercased(text));
    if (endsWithPlainS(word) && characterCount(word) >= 4) {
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
            result += upperNext ? character.toUpper() : character.toLower();
            upperNext = false;
        }
        start = end;
    }
    const QByteArray bytes = result.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::string canonicalName(std::string_view name)
{
    static constexpr std::array<std::string_view, 16> formats{
        "mono", "stereo", "lcr", "quad",  "lcrs",  "5.0",   "5.1",   "6.0",
        "6.1",  "7.0",    "7.1", "7.0.2", "7.1.2", "7.0.4", "7.1.4", "9.1.6",
    };
    std::string trimmed = sk::text::trimmingWhitespace(name);
    const std::size_t open = trimmed.rfind('(');
    if (!trimmed.ends_with(')') || open == std::string::npos) {
        return trimmed;
    }
    const std::string_view inside = std::string_view(trimmed).substr(open + 1, trimmed.size() - open - 2);
    const std::string format = sk::text::lowercased(sk::text::trimmingWhitespace(inside));
    for (std::string_view known : formats) {
        if (format == known) {
            return sk::text::trimmingWhitespace(std::string_view(trimmed).substr(0, open));
        }
    }
    return trimmed;
}

bool isNumericCharacter(char32_t c)
{
    return c <= 0x10FFFF && QChar::isNumber(static_cast<char32_t>(c));
}

bool isAllNumeric(std::string_view text)
{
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
