#include <Quenda2/model/RouteOutput.h>

#include <Quenda2/model/internal/Hashing.h>
#include <Quenda2/model/internal/Scalars.h>

#include <SystemKit/text/Text.h>

#include <QChar>

#include <algorithm>
#include <type_traits>

namespace quenda {
namespace {

// The white-space class of the platform's regular expressions: tab, line feed, form feed,
// carriage return and the Unicode separators (Z*).
bool isPatternSpace(char32_t c)
{
    if (c == U'\t' || c == U'\n' || c == U'\f' || c == U'\r') {
        return true;
    }
    if (c < 0x80) {
        return c == U' '; // the one separator below U+0080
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

// Both passes run on scalars, or on the bytes of a plain ASCII name, where each byte is one.
template <typename Char> char32_t nameScalar(Char c)
{
    return static_cast<char32_t>(static_cast<std::make_unsigned_t<Char>>(c));
}

template <typename Char> bool hasStateWordAt(std::basic_string_view<Char> text, std::size_t at)
{
    const std::basic_string_view<Char> rest = text.substr(at);
    const auto startsWith = [&rest](std::string_view word) {
        return rest.size() >= word.size() && std::equal(word.begin(), word.end(), rest.begin(), [](char a, Char b) {
                   return nameScalar(a) == nameScalar(b);
               });
    };
    return startsWith("Active.") || startsWith("Inactive.");
}

// "\s*(?:Active|Inactive)\.\s*" → " ". The state word begins with a letter, so a match is
// a run of white space (possibly empty) right before the word, the word, and the white space
// after it.
template <typename Char> std::basic_string<Char> replacingPathStates(std::basic_string_view<Char> text)
{
    std::basic_string<Char> out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t word = at;
        while (word < text.size() && isPatternSpace(nameScalar(text[word]))) {
            ++word;
        }
        if (!hasStateWordAt(text, word)) {
            out += text[at++];
            continue;
        }
        std::size_t end = word + (text[word] == Char('A') ? 7 : 9);
        while (end < text.size() && isPatternSpace(nameScalar(text[end]))) {
            ++end;
        }
        out += Char(' ');
        at = end;
    }
    return out;
}

// "\s{2,}" → " ": a lone white-space character stays as it is.
template <typename Char> std::basic_string<Char> collapsingSpaceRuns(std::basic_string_view<Char> text)
{
    std::basic_string<Char> out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = at;
        while (end < text.size() && isPatternSpace(nameScalar(text[end]))) {
            ++end;
        }
        if (end - at >= 2) {
            out += Char(' ');
            at = end;
        } else {
            out += text[at++];
        }
    }
    return out;
}

bool isAsciiName(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

std::string RouteOutput::cleanedName(std::string_view name)
{
    if (isAsciiName(name)) {
        const std::string stateless = replacingPathStates(name);
        return sk::text::trimmingWhitespaceAndNewlines(collapsingSpaceRuns(std::string_view(stateless)));
    }
    const std::u32string scalars = internal::scalars(name);
    const std::u32string stateless = replacingPathStates(std::u32string_view(scalars));
    return sk::text::trimmingWhitespaceAndNewlines(internal::utf8(collapsingSpaceRuns(std::u32string_view(stateless))));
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
