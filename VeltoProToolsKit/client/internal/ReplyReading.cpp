/*
 * Parses reply bodies and converts their members into plain values for the operations. A body goes
 * through parseReplyBody, then replyObject, and the member readers look keys up in the object that
 * comes back. replyObject and stringMember hand out pointers into the parsed reply, which must
 * stay alive while they are used. An absent member or one of the wrong kind comes back as null,
 * empty or false rather than as an error, so the caller decides between responseMissing and a
 * default.
 */
#include <VeltoProToolsKit/client/internal/ReplyReading.h>

#include <SystemKit/coding/Json.h>
#include <SystemKit/text/Text.h>

#include <QByteArrayView>
#include <QChar>
#include <QList>
#include <QString>
#include <QTextBoundaryFinder>

#include <limits>

namespace ptk::internal {
namespace {

using sk::coding::Object;
using sk::coding::Value;

// The numeric characters of the text, in order (any Unicode number, not only 0-9); a number
// outside ASCII then fails the decimal reading, as it should.
std::string numericCharacters(std::string_view text)
{
    std::string kept;
    const QString unicode = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // Whole code points are tested, not UTF-16 units, so a digit stored as a surrogate pair is
    // kept in one piece.
    for (const char32_t c : unicode.toUcs4()) {
        if (QChar::isNumber(c)) {
            kept += QString::fromUcs4(&c, 1).toStdString();
        }
    }
    return kept;
}

std::int64_t decimalOr(const std::string& digits, std::int64_t fallback)
{
    if (digits.empty()) {
        return fallback;
    }
    // Digits that do not parse, such as a run too long for 64 bits, give the fallback just as no
    // digits do.
    return sk::text::parseInt(digits).value_or(fallback);
}

} // namespace

std::optional<Value> parseReplyBody(std::string_view body)
{
    if (!QByteArrayView(body.data(), static_cast<qsizetype>(body.size())).isValidUtf8()) {
        return std::nullopt;
    }
    return sk::coding::readJson(body);
}

const Object* replyObject(const std::optional<Value>& reply)
{
    return reply ? reply->as<Object>() : nullptr;
}

const std::string* stringMember(const Object* object, std::string_view key)
{
    if (object == nullptr) {
        return nullptr;
    }
    const Value* member = object->find(key);
    return member != nullptr ? member->as<std::string>() : nullptr;
}

std::string trimmedTextMember(const Object& object, std::string_view key)
{
    const std::string* text = stringMember(&object, key);
    return text != nullptr ? sk::text::trimmingWhitespace(*text) : std::string();
}

bool isTrueMember(const Object& object, std::string_view key)
{
    const Value* member = object.find(key);
    const bool* flag = member != nullptr ? member->as<bool>() : nullptr;
    return flag != nullptr && *flag;
}

std::optional<std::vector<Object>> takeObjectArray(Value* value)
{
    sk::coding::Array* array = value != nullptr ? value->as<sk::coding::Array>() : nullptr;
    if (array == nullptr) {
        return std::nullopt;
    }
    // The whole array is checked before anything moves, so a refusal leaves the reply as it was.
    for (const Value& element : *array) {
        if (!element.is<Object>()) {
            return std::nullopt;
        }
    }
    std::vector<Object> objects;
    objects.reserve(array->size());
    for (Value& element : *array) {
        // The pointer cannot be null here, since the loop above tested each element. The array
        // keeps its size but its objects are moved from, so the reply must not be read for them
        // again.
        objects.push_back(std::move(*element.as<Object>()));
    }
    return objects;
}

PTSLError responseMissing(PTSLCommand command, std::string_view member)
{
    return PTSLError::commandFailed("PTSL " + std::string(rawValue(command)) + " response missing '"
                                    + std::string(member) + "'");
}

std::string quotedBody(std::string_view body, std::size_t limit)
{
    // No character is shorter than a byte, so a short body needs no counting.
    if (body.size() <= limit) {
        return std::string(body);
    }
    const QString text = QString::fromUtf8(body.data(), static_cast<qsizetype>(body.size()));
    // Cutting at grapheme boundaries keeps an accented letter or a joined emoji whole; a cut at a
    // byte count could split a character and leave invalid UTF-8.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (std::size_t count = 0; count < limit; ++count) {
        const qsizetype next = graphemes.toNextBoundary();
        // The text ran out before the limit: many bytes, but few characters.
        if (next < 0) {
            return text.toStdString();
        }
        end = next;
    }
    return text.left(end).toStdString();
}

std::string hostText(const std::optional<PTSLVersion>& host)
{
    if (!host) {
        return "unknown";
    }
    return std::to_string(host->major) + "." + std::to_string(host->minor) + "." + std::to_string(host->revision);
}

std::int64_t sampleRateFromPTSL(std::string_view text)
{
    std::string_view last = text;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t underscore = text.find('_', start);
        const std::size_t end = underscore == std::string_view::npos ? text.size() : underscore;
        // Empty pieces are skipped, so "SR_48000_" still gives 48000; a text of underscores alone
        // leaves the whole text, which has no digits and gives 44100.
        if (end > start) {
            last = text.substr(start, end - start);
        }
        if (underscore == std::string_view::npos) {
            break;
        }
        start = underscore + 1;
    }
    return decimalOr(numericCharacters(last), 44100);
}

std::int64_t bitDepthFromPTSL(std::string_view text)
{
    return decimalOr(numericCharacters(text), 24);
}

std::int64_t rollLength(std::string_view from, std::string_view to)
{
    const std::optional<std::int64_t> a = sk::text::parseInt(from);
    const std::optional<std::int64_t> b = sk::text::parseInt(to);
    if (!a || !b) {
        return 0;
    }
    std::int64_t length = 0;
    if (__builtin_sub_overflow(*b, *a, &length)) {
        // Only b far above a can overflow here; no real session comes near it.
        return *b > *a ? std::numeric_limits<std::int64_t>::max() : 0;
    }
    // From "48000" to "96000" gives 48000; the reverse gives -48000, returned as 0.
    return length > 0 ? length : 0;
}

} // namespace ptk::internal
