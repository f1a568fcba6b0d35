/*
 * Reads a request body in two stages: readParams checks and parses the whole of it, then the field
 * readers take single values out of the object it returns. Failures leave as AuthError exceptions,
 * and those about a wrong type are worded like Go's JSON decoder, with typeName as the struct's
 * name.
 */
#include <BackendSimulator/auth/internal/Params.h>

#include <BackendSimulator/auth/AuthError.h>
#include <BackendSimulator/core/TextPatterns.h>

namespace backendsim::internal {

namespace {

constexpr std::size_t maximumBodyBytes = 1024 * 1024;
// Deeper bodies are refused as unreadable before they are parsed: every copy and print of a
// value recurses once per level, and that must fit the stack in every build of the stand-in.
// (The service's own decoder stops at 10000 levels.)
constexpr std::size_t maximumNesting = 512;

std::string goTypeName(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::object:
        return "object";
    case Json::value_t::array:
        return "array";
    case Json::value_t::string:
        return "string";
    case Json::value_t::boolean:
        return "bool";
    // Integers and floats both land here. Null would too, but the callers deal with null before
    // asking for a name.
    default:
        return "number";
    }
}

AuthError unreadable(const std::string& detail)
{
    return AuthError(400, "bad_json", "Could not parse request body as JSON: " + detail);
}

// For {"email": 5} and typeName "T" the detail reads "json: cannot unmarshal number into Go struct
// field T.email of type string".
AuthError wrongType(const Json& value, const char* key, const char* typeName, const char* wanted)
{
    return unreadable("json: cannot unmarshal " + goTypeName(value) + " into Go struct field " + typeName + "." + key
                      + " of type " + wanted);
}

} // namespace

Json readParams(const HttpRequest& request, const char* typeName)
{
    if (request.body.size() > maximumBodyBytes) {
        throw AuthError(413, "request_entity_too_large", "Request body too large");
    }
    // A body of nothing but JSON whitespace counts as empty and gets its own message, ahead of the
    // general one for bad JSON.
    if (request.body.find_first_not_of(" \t\r\n") == std::string::npos) {
        throw unreadable("unexpected end of JSON input");
    }
    if (jsonNestingDepth(request.body) > maximumNesting) {
        throw unreadable("exceeded max depth");
    }
    Json params = Json::parse(request.body, nullptr, false);
    if (params.is_discarded()) {
        throw unreadable("invalid character in JSON input");
    }
    if (!params.is_object()) {
        // A literal null body is taken as an object with no fields, so later lookups find their
        // keys absent.
        if (params.is_null()) {
            return Json::object();
        }
        throw unreadable("json: cannot unmarshal " + goTypeName(params) + " into Go value of type api." + typeName);
    }
    return params;
}

// Keeps an explicit "" apart from an absent or null field, a difference that stringParam drops.
std::optional<std::string> optionalStringParam(const Json& params, const char* key, const char* typeName)
{
    const auto found = params.find(key);
    if (found == params.end() || found->is_null()) {
        return std::nullopt;
    }
    if (!found->is_string()) {
        throw wrongType(*found, key, typeName, "string");
    }
    return found->get<std::string>();
}

std::string stringParam(const Json& params, const char* key, const char* typeName)
{
    return optionalStringParam(params, key, typeName).value_or(std::string());
}

std::optional<Json> objectParam(const Json& params, const char* key, const char* typeName)
{
    const auto found = params.find(key);
    if (found == params.end() || found->is_null()) {
        return std::nullopt;
    }
    if (!found->is_object()) {
        throw wrongType(*found, key, typeName, "map[string]interface {}");
    }
    // This is a copy, so the result does not depend on the lifetime of params.
    return *found;
}

} // namespace backendsim::internal
