#pragma once

// The read query of the table API: the select list, the filters, the order and the page, parsed
// from the URL's parameters and applied to rows.

#include <BackendSimulator/http/HttpMessage.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace backendsim::internal {

// A refusal with the REST server's error body.
struct TableError : std::runtime_error {
    TableError(int status, std::string code, std::string message, Json details = nullptr, Json hint = nullptr)
        : std::runtime_error(message)
        , status(status)
        , code(std::move(code))
        , message(std::move(message))
        , details(std::move(details))
        , hint(std::move(hint))
    {
    }
    int status;
    std::string code;
    std::string message;
    Json details;
    Json hint;
};

struct SelectItem {
    bool all = false; // "*"
    std::string alias;
    std::string column;
    std::vector<std::pair<std::string, bool>> path; // JSON keys, each with true for "->>"
    std::string cast;
};

struct Filter {
    std::string column;
    std::vector<std::pair<std::string, bool>> path;
    bool negated = false;
    std::string op;
    std::string value;
};

struct OrderTerm {
    std::string column;
    bool descending = false;
    std::optional<bool> nullsFirst;
};

struct TableQuery {
    std::vector<SelectItem> select;
    std::vector<Filter> filters;
    std::vector<OrderTerm> order;
    std::optional<long long> limit;
    long long offset = 0;
};

// Throws TableError (PGRST100) for text the server cannot parse.
TableQuery parseTableQuery(const NameValues& query, const std::string& table);

// Checks the columns the query names against the table's; throws TableError 42703.
void checkColumns(const TableQuery& query, const std::string& table, const std::vector<std::string>& columns);

// The rows that pass the filters, in order; throws TableError for values of the wrong type.
std::vector<Json> filterAndOrder(const TableQuery& query, const std::vector<Json>& rows);

// One row as the select list shapes it.
Json project(const TableQuery& query, const Json& row, const std::vector<std::string>& columns);

} // namespace backendsim::internal
