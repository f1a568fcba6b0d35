/*
 * Looks up headers and query values, builds responses and converts query text. Headers and queries
 * are both ordered lists of pairs searched by one helper, which ignores case for header names but
 * not for query names. Parsing splits the raw query before it decodes the pieces, so encoded
 * separators stay part of their values.
 */
#include <BackendSimulator/http/HttpMessage.h>

#include <SystemKit/text/PercentEncoding.h>

#include <algorithm>
#include <cctype>

namespace backendsim {

namespace {

// The first of several equal names wins. None means the name is absent, while a name without a
// value gives an empty string.
std::optional<std::string> firstValue(const NameValues& pairs, std::string_view name, bool ignoreCase)
{
    for (const auto& [key, value] : pairs) {
        if (ignoreCase ? equalsIgnoringCase(key, name) : key == name) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> HttpRequest::header(std::string_view name) const
{
    return firstValue(headers, name, true);
}

std::optional<std::string> HttpRequest::queryValue(std::string_view name) const
{
    return firstValue(query, name, false);
}

std::optional<std::string> HttpRequest::bearerToken() const
{
    const auto value = header("authorization");
    if (!value) {
        return std::nullopt;
    }
    // The space belongs to the scheme, so "Bearer" alone gives none, while "Bearer " followed by
    // nothing gives an empty token. Extra spaces before the token are skipped.
    constexpr std::string_view scheme = "bearer ";
    if (value->size() < scheme.size()
        || !equalsIgnoringCase(std::string_view(*value).substr(0, scheme.size()), scheme)) {
        return std::nullopt;
    }
    std::string token = value->substr(scheme.size());
    const auto first = token.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : token.substr(first);
}

HttpResponse HttpResponse::json(int status, const Json& body, std::string_view contentType)
{
    HttpResponse response;
    response.status = status;
    response.body = body.dump();
    response.headers.emplace_back("Content-Type", std::string(contentType));
    return response;
}

HttpResponse HttpResponse::empty(int status)
{
    HttpResponse response;
    response.status = status;
    return response;
}

// Appends without replacing: if the name is already present, both are kept and header() still
// finds the earlier one. Returns the response itself so that calls can be chained.
HttpResponse& HttpResponse::withHeader(std::string name, std::string value)
{
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
}

std::optional<std::string> HttpResponse::header(std::string_view name) const
{
    return firstValue(headers, name, true);
}

std::string percentDecode(std::string_view text, bool plusIsSpace)
{
    return sk::text::percentDecoded(text, plusIsSpace);
}

std::string percentEncode(std::string_view text)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // As a signed char, a byte above 0x7F could be negative and give an index outside the
        // digits table.
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(c);
        } else {
            // Works byte by byte: "é" becomes %C3%A9, and a space becomes %20, not "+".
            out.push_back('%');
            out.push_back(digits[u >> 4]);
            out.push_back(digits[u & 0x0F]);
        }
    }
    return out;
}

// "a=1&&b=x%26y&c" gives a with "1", b with "x&y" and c with an empty value; the empty piece is
// skipped.
NameValues parseQuery(std::string_view rawQuery)
{
    NameValues pairs;
    std::size_t start = 0;
    while (start <= rawQuery.size()) {
        // With no further "&", find returns npos and min cuts it to the end of the text; start
        // then passes the size and the loop ends.
        const std::size_t end = std::min(rawQuery.find('&', start), rawQuery.size());
        const std::string_view piece = rawQuery.substr(start, end - start);
        if (!piece.empty()) {
            const std::size_t equals = piece.find('=');
            if (equals == std::string_view::npos) {
                pairs.emplace_back(percentDecode(piece, true), std::string());
            } else {
                // Splits at the first "=" only, so "a=b=c" gives a the value "b=c".
                pairs.emplace_back(percentDecode(piece.substr(0, equals), true),
                                   percentDecode(piece.substr(equals + 1), true));
            }
        }
        start = end + 1;
    }
    return pairs;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    // The sizes must be compared first, because std::equal reads as many characters from b as a
    // has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string asciiLower(std::string_view text)
{
    std::string out(text);
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return out;
}

} // namespace backendsim
