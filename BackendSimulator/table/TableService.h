#pragma once

// The table API under /rest/v1: reads of the tables given at start (the "utils" row the
// application reads by default), with the query language of the hosted REST server for reads
// (select=, filters such as id=eq.1, order=, limit=, offset=), its Accept negotiation (the
// single-object form included), counts, and its error bodies. Writes are refused as the
// anonymous and signed-in roles are refused there: these tables grant them only reading.

#include <BackendSimulator/auth/AuthService.h>
#include <BackendSimulator/http/HttpMessage.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace backendsim {

struct Table {
    std::vector<std::string> columns; // in the order "*" gives them
    std::vector<Json> rows;
};
using Tables = std::map<std::string, Table>;

// Reads tables from JSON: {"table": [rows...]} or {"table": {"columns": [...], "rows": [...]}},
// or a bare array of "utils" rows, or a single "utils" row. Throws std::runtime_error.
Tables readTables(const Json& document);
// The file's tables, or the default row when there is no file.
Tables loadTables(const std::optional<std::filesystem::path>& file);

class TableService {
public:
    using TokenCheck = std::function<std::variant<nlohmann::json, TokenProblem>(std::string_view)>;

    TableService(std::string anonKey, TokenCheck checkToken, Tables tables);

    void setTables(Tables tables) { tables_ = std::move(tables); }
    // `route` is the path after "/rest/v1".
    HttpResponse handle(const HttpRequest& request, std::string_view route) const;

private:
    std::string anonKey_;
    TokenCheck checkToken_;
    Tables tables_;
};

} // namespace backendsim
