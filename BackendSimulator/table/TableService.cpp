#include <BackendSimulator/table/TableService.h>

#include <BackendSimulator/core/DataFiles.h>
#include <BackendSimulator/table/internal/TableQuery.h>

#include <algorithm>
#include <stdexcept>

namespace backendsim {

namespace {

using internal::TableError;

Table tableFromRows(const Json& rows)
{
    Table table;
    for (const Json& row : rows) {
        if (!row.is_object()) {
            throw std::runtime_error("a table row is not a JSON object");
        }
        for (const auto& [key, value] : row.items()) {
            if (std::find(table.columns.begin(), table.columns.end(), key) == table.columns.end()) {
                table.columns.push_back(key);
            }
        }
        table.rows.push_back(row);
    }
    return table;
}

HttpResponse tableErrorResponse(const TableError& error, const NameValues& extraHeaders = {})
{
    HttpResponse response = HttpResponse::json(
        error.status,
        Json{{"code", error.code}, {"details", error.details}, {"hint", error.hint}, {"message", error.message}},
        "application/json; charset=utf-8");
    response.withHeader("Proxy-Status", "PostgREST; error=" + error.code);
    for (const auto& [name, value] : extraHeaders) {
        response.withHeader(name, value);
    }
    return response;
}

// The representation the Accept header asks for, in its order of preference.
enum class Representation { array, object, csv };

struct Negotiated {
    Representation representation = Representation::array;
    bool stripNulls = false;
};

Negotiated negotiate(const std::optional<std::string>& accept)
{
    if (!accept || accept->empty()) {
        return {};
    }
    std::vector<std::string> offered;
    std::size_t start = 0;
    while (start <= accept->size()) {
        const std::size_t comma = std::min(accept->find(',', start), accept->size());
        std::string type = accept->substr(start, comma - start);
        start = comma + 1;
        type.erase(0, type.find_first_not_of(' '));
        type.erase(type.find_last_not_of(' ') + 1);
        if (type.empty()) {
            continue;
        }
        offered.push_back(type);
        const std::string lower = asciiLower(type);
        const std::string mediaType = lower.substr(0, lower.find(';'));
        const bool stripNulls = lower.find("nulls=stripped") != std::string::npos;
        if (mediaType == "application/vnd.pgrst.object+json" || mediaType == "application/vnd.pgrst.object") {
            return {Representation::object, stripNulls};
        }
        if (mediaType == "application/json" || mediaType == "*/*" || mediaType == "application/*"
            || mediaType == "application/vnd.pgrst.array+json") {
            return {Representation::array, stripNulls};
        }
        if (mediaType == "text/csv") {
            return {Representation::csv, false};
        }
    }
    std::string list;
    for (const std::string& type : offered) {
        list += (list.empty() ? "" : ", ") + type;
    }
    throw TableError(406, "PGRST107", "None of these media types are available: " + list);
}

Json strippedOfNulls(const Json& row)
{
    Json out = Json::object();
    for (const auto& [key, value] : row.items()) {
        if (!value.is_null()) {
            out[key] = value;
        }
    }
    return out;
}

std::string csvField(const Json& value)
{
    if (value.is_null()) {
        return "";
    }
    std::string text = value.is_string() ? value.get<std::string>() : value.dump();
    if (text.find_first_of(",\"\n\r") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c == '"' ? "\"\"" : std::string(1, c);
    }
    return quoted + "\"";
}

std::string csvBody(const std::vector<Json>& rows)
{
    if (rows.empty()) {
        return "";
    }
    std::string body;
    std::vector<std::string> keys;
    for (const auto& [key, value] : rows.front().items()) {
        keys.push_back(key);
        body += (body.empty() ? "" : ",") + key;
    }
    for (const Json& row : rows) {
        body += "\n";
        for (std::size_t i = 0; i < keys.size(); ++i) {
            body += (i == 0 ? "" : ",") + csvField(row.contains(keys[i]) ? row[keys[i]] : Json(nullptr));
        }
    }
    return body;
}

} // namespace

Tables readTables(const Json& document)
{
    Tables tables;
    if (document.is_array()) {
        tables["utils"] = tableFromRows(document);
        return tables;
    }
    if (!document.is_object()) {
        throw std::runtime_error("the tables must be a JSON object or array");
    }
    const bool allTables = std::all_of(document.begin(), document.end(), [](const Json& value) {
        return value.is_array() || (value.is_object() && value.contains("rows"));
    });
    if (document.empty()) {
        return tables;
    }
    if (!allTables) {
        tables["utils"] = tableFromRows(Json::array({document}));
        return tables;
    }
    for (const auto& [name, value] : document.items()) {
        if (value.is_array()) {
            tables[name] = tableFromRows(value);
            continue;
        }
        Table table = tableFromRows(value.at("rows"));
        if (value.contains("columns")) {
            std::vector<std::string> declared = value.at("columns").get<std::vector<std::string>>();
            for (const std::string& column : table.columns) {
                if (std::find(declared.begin(), declared.end(), column) == declared.end()) {
                    declared.push_back(column);
                }
            }
            table.columns = declared;
        }
        tables[name] = std::move(table);
    }
    return tables;
}

Tables loadTables(const std::optional<std::filesystem::path>& file)
{
    const Json document = readJsonDocument(file, ":/backendsim/tables.json", "the default tables");
    try {
        return readTables(document);
    } catch (const Json::exception& error) {
        throw std::runtime_error(error.what());
    }
}

TableService::TableService(std::string anonKey, TokenCheck checkToken, Tables tables)
    : anonKey_(std::move(anonKey))
    , checkToken_(std::move(checkToken))
    , tables_(std::move(tables))
{
}

HttpResponse TableService::handle(const HttpRequest& request, std::string_view route) const
{
    try {
        // The role the request runs as: anonymous without a user's token.
        bool signedIn = false;
        if (const auto token = request.bearerToken(); token && *token != anonKey_) {
            if (token->empty()) {
                throw TableError(401, "PGRST301", "Empty JWT is sent in Authorization header");
            }
            const auto verified = checkToken_(*token);
            if (const auto* problem = std::get_if<TokenProblem>(&verified)) {
                const std::string message =
                    *problem == TokenProblem::expired ? "JWT expired"
                    : *problem == TokenProblem::malformed
                        ? "Expected 3 parts in JWT; got "
                              + std::to_string(std::count(token->begin(), token->end(), '.') + 1)
                        : "JWT cryptographic operation failed";
                const std::string code = *problem == TokenProblem::expired ? "PGRST303" : "PGRST301";
                throw TableError(401, code, message);
            }
            const nlohmann::json& claims = std::get<nlohmann::json>(verified);
            signedIn = claims.value("role", std::string("anon")) != "anon";
        }
        if (const auto profile = request.header(
                request.method == "GET" || request.method == "HEAD" ? "accept-profile" : "content-profile");
            profile && *profile != "public") {
            throw TableError(406, "PGRST106", "Invalid schema: " + *profile, nullptr,
                             "Only the following schemas are exposed: public");
        }
        const std::string name(route.substr(route.empty() ? 0 : 1));
        if (name.empty()) {
            Json paths = Json::object();
            for (const auto& [table, content] : tables_) {
                paths["/" + table] = Json::object();
            }
            return HttpResponse::json(200,
                                      Json{{"swagger", "2.0"}, {"info", {{"title", "backendsim"}}}, {"paths", paths}},
                                      "application/openapi+json; charset=utf-8");
        }
        const auto table = tables_.find(name);
        if (name.find('/') != std::string::npos || table == tables_.end()) {
            throw TableError(404, "PGRST205", "Could not find the table 'public." + name + "' in the schema cache");
        }
        if (request.method != "GET" && request.method != "HEAD") {
            // Reading is all these tables grant; the anonymous role hears 401, a user 403.
            throw TableError(signedIn ? 403 : 401, "42501", "permission denied for table " + name);
        }
        const internal::TableQuery query = internal::parseTableQuery(request.query, name);
        internal::checkColumns(query, name, table->second.columns);
        const Negotiated negotiated = negotiate(request.header("accept"));
        const std::vector<Json> matching = internal::filterAndOrder(query, table->second.rows);

        const auto total = static_cast<long long>(matching.size());
        const long long first = std::min(query.offset, total);
        const long long last = query.limit ? std::min(total, first + *query.limit) : total;
        std::vector<Json> page;
        for (long long i = first; i < last; ++i) {
            Json row = internal::project(query, matching[static_cast<std::size_t>(i)], table->second.columns);
            page.push_back(negotiated.stripNulls ? strippedOfNulls(row) : row);
        }
        const std::string prefer = request.header("prefer").value_or("");
        const bool counted = prefer.find("count=exact") != std::string::npos
                             || prefer.find("count=planned") != std::string::npos
                             || prefer.find("count=estimated") != std::string::npos;
        const std::string totalText = counted ? std::to_string(total) : "*";
        const std::string range = page.empty() ? "*/" + totalText
                                               : std::to_string(first) + "-"
                                                     + std::to_string(first + static_cast<long long>(page.size()) - 1)
                                                     + "/" + totalText;

        if (negotiated.representation == Representation::object) {
            if (page.size() != 1) {
                throw TableError(406, "PGRST116", "Cannot coerce the result to a single JSON object",
                                 "The result contains " + std::to_string(page.size()) + " rows");
            }
            return HttpResponse::json(200, page.front(), "application/vnd.pgrst.object+json; charset=utf-8")
                .withHeader("Content-Range", range);
        }
        const int status = counted && static_cast<long long>(page.size()) < total ? 206 : 200;
        if (negotiated.representation == Representation::csv) {
            HttpResponse response;
            response.status = status;
            response.body = csvBody(page);
            return response.withHeader("Content-Type", "text/csv; charset=utf-8").withHeader("Content-Range", range);
        }
        Json body = Json::array();
        for (Json& row : page) {
            body.push_back(std::move(row));
        }
        return HttpResponse::json(status, body, "application/json; charset=utf-8").withHeader("Content-Range", range);
    } catch (const TableError& error) {
        if (error.status == 401 && error.code.starts_with("PGRST30")) {
            return tableErrorResponse(
                error,
                {{"WWW-Authenticate", "Bearer error=\"invalid_token\", error_description=\"" + error.message + "\""}});
        }
        return tableErrorResponse(error);
    }
}

} // namespace backendsim
