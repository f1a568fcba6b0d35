#pragma once

// Request bodies of the authentication API, read as its Go server reads them: a JSON object
// whose unknown keys are ignored, where null stands for an empty string and a value of the
// wrong type fails the whole body.

#include <BackendSimulator/http/HttpMessage.h>

#include <optional>
#include <string>

namespace backendsim::internal {

// Throws AuthError bad_json (or request_entity_too_large) when the body cannot be read.
Json readParams(const HttpRequest& request, const char* typeName);
// "" when absent or null.
std::string stringParam(const Json& params, const char* key, const char* typeName);
// None when absent or null.
std::optional<std::string> optionalStringParam(const Json& params, const char* key, const char* typeName);
// None when absent or null; an object otherwise.
std::optional<Json> objectParam(const Json& params, const char* key, const char* typeName);

} // namespace backendsim::internal
