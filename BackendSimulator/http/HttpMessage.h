#pragma once

// One HTTP exchange as the services see it: a request already read off the socket and the
// response they give back. Plain values, so a service is a function of its state and a request.

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QTcpSocket;

namespace backendsim {

using Json = nlohmann::ordered_json;
using NameValues = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method;   // "GET", "POST", ... as sent
    std::string path;     // percent-decoded, without the query
    std::string rawQuery; // as sent, without the "?"
    NameValues query;     // decoded by the form rules ("+" is a space), in order
    NameValues headers;   // names in lower case, in order
    std::string body;
    bool fromLoopback = false;
    bool onAdminListener = false;

    // The first value under the name (header names compare case-insensitively).
    std::optional<std::string> header(std::string_view name) const;
    std::optional<std::string> queryValue(std::string_view name) const;
    bool hasQuery(std::string_view name) const { return queryValue(name).has_value(); }
    // The bearer token of the Authorization header; none when the header is absent or of
    // another scheme.
    std::optional<std::string> bearerToken() const;
};

struct HttpResponse {
    int status = 200;
    NameValues headers;
    std::string body;
    // Drop the connection without answering (a fault the tests ask for).
    bool dropConnection = false;
    // Writes the answer on the connection itself (a fault: a body cut off or without end).
    std::function<void(QTcpSocket&)> stream;

    static HttpResponse json(int status, const Json& body, std::string_view contentType = "application/json");
    static HttpResponse empty(int status);
    HttpResponse& withHeader(std::string name, std::string value);
    std::optional<std::string> header(std::string_view name) const;
};

// "a=1&b=x+y" read as HTML forms and the Go and Haskell servers read queries.
NameValues parseQuery(std::string_view rawQuery);
std::string percentDecode(std::string_view text, bool plusIsSpace);
// Encodes all but the unreserved characters of RFC 3986.
std::string percentEncode(std::string_view text);

bool equalsIgnoringCase(std::string_view a, std::string_view b);
std::string asciiLower(std::string_view text);

} // namespace backendsim
