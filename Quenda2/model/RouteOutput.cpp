#include <Quenda2/model/RouteOutput.h>

#include <Quenda2/model/internal/Hashing.h>
#include <Quenda2/model/internal/Scalars.h>

#include <SystemKit/text/Text.h>

#include <QChar>

namespace quenda {
namespace {

// The white-space class of the platform's regular expressions: tab, line feed, form feed,
// carriage return and the Unicode separators (Z*).
bool isPatternSpace(char32_t c)
{
    if (c == U'\t' || c == U'\n' || c == U'\f' || c == U'\r') {
        return true;
    }
    switch (QChar::category(c)) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

bool hasStateWordAt(std::u32string_view text, std::size_t at)
{
    const std::u32string_view rest = text.substr(at);
    return rest.starts_with(U"Active.") || rest.starts_with(U"Inactive.");
}

// "\s*(?:Active|Inactive)\.\s*" → " ". The state word begins with a letter, so a match is
// a run of white space (possibly empty) right before the word, the word, and the white space
// after it.
std::u32string replacingPathStates(std::u32string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t word = at;
        while (word < text.size() && isPatternSpace(text[word])) {
            ++word;
        }
        if (!hasStateWordAt(text, word)) {
            out += text[at++];
            continue;
        }
        std::size_t end = word + (text[word] == U'A' ? 7 : 9);
        while (end < text.size() && isPatternSpace(text[end])) {
            ++end;
        }
        out += U' ';
        at = end;
    }
    return out;
}

// "\s{2,}" → " ": a lone white-space character stays as it is.
std::u32string collapsingSpaceRuns(std::u32string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = at;
        while (end < text.size() && isPatternSpace(text[end])) {
            ++end;
        }
        if (end - at >= 2) {
            out += U' ';
            at = end;
        } else {
            out += text[at++];
        }
    }
    return out;
}

} // namespace

std::string RouteOutput::cleanedName(std::string_view name)
{
    const std::u32string stateless = replacingPathStates(internal::scalars(name));
    return sk::text::trimmingWhitespaceAndNewlines(internal::utf8(collapsingSpaceRuns(stateless)));
}

bool RouteOutput::operator==(const RouteOutput& other) const
{
    return type == other.type && sk::text::equalCanonical(name, other.name);
}

} // namespace quenda

std::size_t std::hash<quenda::RouteOutput>::operator()(const quenda::RouteOutput& route) const
{
    std::size_t seed = sk::text::hashCanonical(route.name);
    quenda::internal::combineHash(seed, route.type ? static_cast<std::size_t>(*route.type) + 1 : 0);
    return seed;
}

namespace sk::coding {

Value Codec<quenda::RouteOutput>::encode(const quenda::RouteOutput& route)
{
    return ObjectEncoder()
        .set("name", route.name)
        .set("type", route.type)
        .set("mappedOutput", route.mappedOutput)
        .finish();
}

quenda::RouteOutput Codec<quenda::RouteOutput>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    quenda::RouteOutput route;
    route.name = o.valueOr<std::string>("name", {});
    if (const std::optional<std::string> type = o.optional<std::string>("type")) {
        route.type = fromRawValue<quenda::RouteOutputType>(*type);
    }
    route.mappedOutput = o.optional<std::string>("mappedOutput");
    return route;
}

} // namespace sk::coding
