/*
 * Turns the URL parameters of a table read into a TableQuery and applies that query to JSON rows.
 * parseTableQuery checks syntax alone; checkColumns then compares the names with the table's
 * columns, filterAndOrder picks and sorts the rows, and project shapes one row for the answer. The
 * column check belongs before the other two, because valueAt reads an unknown column as null
 * instead of refusing it. The limit and offset are parsed here but left for the caller to apply.
 * Refusals leave as thrown TableError values, and no state is kept between calls apart from
 * constant lookup tables.
 */
#include <BackendSimulator/table/internal/TableQuery.h>

#include <BackendSimulator/core/TextPatterns.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>

namespace backendsim::internal {

namespace {

// Builds the error without throwing it, so callers write the throw themselves. The position in the
// message is fixed and does not point at the offending character.
TableError syntaxError(const std::string& what, const std::string& text)
{
    return TableError(400, "PGRST100", "\"failed to parse " + what + " (" + text + ")\" (line 1, column 1)");
}

// Trims spaces outside the quotes but keeps those inside: the text " a " in double quotes keeps
// both spaces. One pair of quotes is removed at most, and a lone quote stays because two
// characters are needed for a pair.
std::string unquoted(std::string text)
{
    while (!text.empty() && text.front() == ' ') {
        text.erase(text.begin());
    }
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        return text.substr(1, text.size() - 2);
    }
    return text;
}

// "a,b(c,d),\"e,f\"" split at the commas outside parentheses and quotes.
std::vector<std::string> splitTopLevel(const std::string& text)
{
    std::vector<std::string> parts;
    std::string current;
    int depth = 0;
    bool quoted = false;
    for (const char c : text) {
        // The quote only toggles the state and is still copied below, so that unquoted can
        // recognise and remove it later.
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == '(') {
            ++depth;
        } else if (!quoted && c == ')') {
            --depth;
        } else if (!quoted && depth == 0 && c == ',') {
            parts.push_back(current);
            current.clear();
            // Skips the push below, so the separating comma ends up in neither part.
            continue;
        }
        current.push_back(c);
    }
    // The last part has no comma after it. Empty text therefore gives one empty part, and "a,"
    // gives "a" and an empty part, which the callers have to deal with.
    parts.push_back(current);
    return parts;
}

// "col->a->>b" into the column and its JSON steps.
std::pair<std::string, std::vector<std::pair<std::string, bool>>> splitPath(const std::string& field)
{
    std::vector<std::pair<std::string, bool>> path;
    // Without an arrow the position is npos, so the whole field becomes the column and the path
    // stays empty.
    std::size_t arrow = field.find("->");
    const std::string column = unquoted(field.substr(0, arrow));
    while (arrow != std::string::npos) {
        // "->>" also begins with "->", so the longer arrow is tested to know whether the key
        // starts two or three characters on. For "data->a->>b" the column is data and the steps
        // are (a, false) and (b, true).
        const bool asText = field.compare(arrow, 3, "->>") == 0;
        const std::size_t start = arrow + (asText ? 3 : 2);
        // The next arrow is found before the key is cut, because it marks where this key ends;
        // npos means the key runs to the end of the field.
        arrow = field.find("->", start);
        path.emplace_back(unquoted(field.substr(start, arrow == std::string::npos ? std::string::npos : arrow - start)),
                          asText);
    }
    return {column, path};
}

// Takes an item apart from the outside in: cast, then alias, then column and path.
// "n:data->>name::text" gives the cast text, the alias n, the column data and the step (name,
// true). The whole select text is passed along only to be quoted in errors.
SelectItem parseSelectItem(const std::string& raw, const std::string& select, const std::string& table)
{
    std::string item = raw;
    item.erase(std::remove(item.begin(), item.end(), ' '), item.end());
    if (item.empty()) {
        throw syntaxError("select parameter", select);
    }
    // A parenthesis asks for rows of a related table, which is always refused here. The relation's
    // name is what remains after dropping an alias in front and a hint behind:
    // "author:users!fk(name)" is reported as users.
    if (const std::size_t open = item.find('('); open != std::string::npos) {
        std::string relation = item.substr(0, open);
        relation = relation.substr(relation.find(':') == std::string::npos ? 0 : relation.find(':') + 1);
        relation = relation.substr(0, relation.find('!'));
        throw TableError(400, "PGRST200",
                         "Could not find a relationship between '" + table + "' and '" + relation
                             + "' in the schema cache",
                         "Searched for a foreign key relationship between '" + table + "' and '" + relation
                             + "' in the schema 'public', but no matches were found.");
    }
    SelectItem out;
    if (item == "*") {
        out.all = true;
        return out;
    }
    // The cast is removed before the alias is looked for, so its double colon cannot be mistaken
    // for the alias separator.
    if (const std::size_t cast = item.rfind("::"); cast != std::string::npos) {
        out.cast = item.substr(cast + 2);
        item = item.substr(0, cast);
    }
    for (std::size_t i = 0; i < item.size(); ++i) {
        // Only a colon with no colon on either side separates an alias, so a "::" still left in
        // the item is passed over. The first such colon wins.
        if (item[i] == ':' && (i + 1 >= item.size() || item[i + 1] != ':') && (i == 0 || item[i - 1] != ':')) {
            out.alias = unquoted(item.substr(0, i));
            item = item.substr(i + 1);
            break;
        }
    }
    // The cast is checked for its characters only. A well-formed name of an unknown type gets
    // through and is refused by castValue once it meets a value that is not null.
    auto [column, path] = splitPath(item);
    if (column.empty()
        || (!out.cast.empty()
            && out.cast.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_ ") != std::string::npos)) {
        throw syntaxError("select parameter", select);
    }
    out.column = column;
    out.path = path;
    return out;
}

// Each term is a column followed by at most two modifiers, in either order: "name.desc.nullslast"
// gives descending true and nullsFirst false. When no nulls modifier is given, nullsFirst stays
// unset and filterAndOrder chooses by direction.
std::vector<OrderTerm> parseOrder(const std::string& text)
{
    std::vector<OrderTerm> terms;
    for (const std::string& part : splitTopLevel(text)) {
        std::vector<std::string> pieces;
        std::size_t start = 0;
        // Runs at least once, so pieces has a front element even for an empty part, which is then
        // refused for its empty column.
        while (true) {
            const std::size_t dot = part.find('.', start);
            pieces.push_back(part.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
            if (dot == std::string::npos) {
                break;
            }
            start = dot + 1;
        }
        OrderTerm term;
        term.column = unquoted(pieces.front());
        if (term.column.empty() || pieces.size() > 3) {
            throw syntaxError("order", text);
        }
        for (std::size_t i = 1; i < pieces.size(); ++i) {
            if (pieces[i] == "asc" || pieces[i] == "desc") {
                term.descending = pieces[i] == "desc";
            } else if (pieces[i] == "nullsfirst" || pieces[i] == "nullslast") {
                term.nullsFirst = pieces[i] == "nullsfirst";
            } else {
                throw syntaxError("order", text);
            }
        }
        terms.push_back(term);
    }
    return terms;
}

// Reads a limit or offset as a whole number of zero or more; the parameter's name goes into the
// error.
long long parseCount(const std::string& what, const std::string& text)
{
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // strtoll stops at the first character it cannot use, so "12abc" leaves end at the "a" and is
    // refused. Empty text needs its own test, because there end already points at the terminator.
    if (text.empty() || *end != '\0' || value < 0) {
        throw syntaxError(what + " parameter", text);
    }
    return value;
}

// The operators parseTableQuery lets through. compareFilterValue treats whatever reaches its last
// line as lte, so a name added here needs a branch there as well.
const std::set<std::string>& filterOperators()
{
    static const std::set<std::string> operators = {"eq", "neq", "gt", "gte", "lt", "lte", "like", "ilike", "is", "in"};
    return operators;
}

// Follows the JSON steps from a column and gives null as soon as something is missing, so an
// absent key and a stored null look the same to filters, sorting and projection.
Json valueAt(const Json& row, const std::string& column, const std::vector<std::pair<std::string, bool>>& path)
{
    if (!row.is_object() || !row.contains(column)) {
        return nullptr;
    }
    // The const operator[] requires the key to exist, which the check above ensures.
    Json current = row[column];
    for (const auto& [key, asText] : path) {
        if (current.is_object() && current.contains(key)) {
            // The child lives inside the value being replaced, so a copy of it is made before the
            // assignment. An array element below is handled the same way.
            current = Json(current[key]);
        } else if (current.is_array() && !key.empty() && key.find_first_not_of("0123456789") == std::string::npos
                   && std::stoull(key) < current.size()) {
            current = Json(current[std::stoull(key)]);
        } else {
            return nullptr;
        }
        // A "->>" step turns numbers, booleans, arrays and objects into their JSON text, so 5
        // becomes "5". Strings are left alone because dump would add quotes, and null stays null
        // so that it still counts as SQL NULL.
        if (asText && !current.is_null() && !current.is_string()) {
            current = current.dump();
        }
    }
    return current;
}

// Accepts several spellings in any letter case. No value means the text is not a boolean, which
// the callers turn into error 22P02.
std::optional<bool> readBoolean(const std::string& text)
{
    std::string lower = asciiLower(text);
    if (lower == "true" || lower == "t" || lower == "yes" || lower == "on" || lower == "1") {
        return true;
    }
    if (lower == "false" || lower == "f" || lower == "no" || lower == "off" || lower == "0") {
        return false;
    }
    return std::nullopt;
}

// The whole text has to be a number: "1.5" is read, while "12px" and empty text give no value.
std::optional<double> readNumber(const std::string& text)
{
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0') {
        return std::nullopt;
    }
    return value;
}

std::string typeName(const Json& value)
{
    // is_number is also true for integers, so the narrower test has to come first.
    if (value.is_number_integer()) {
        return "bigint";
    }
    if (value.is_number()) {
        return "numeric";
    }
    if (value.is_boolean()) {
        return "boolean";
    }
    if (value.is_string()) {
        return "text";
    }
    return "jsonb";
}

// The type named is that of the row's value, not of the filter's text: comparing 7 with "abc"
// complains about type bigint.
TableError badInput(const Json& value, const std::string& text)
{
    return TableError(400, "22P02", "invalid input syntax for type " + typeName(value) + ": \"" + text + "\"");
}

// The map has no entry for eq, neq, is or in, and at would throw for them. compareFilterValue
// calls this only with the six operators listed.
TableError noOperator(const Json& value, const std::string& op)
{
    static const std::map<std::string, std::string> symbols = {{"gt", ">"},   {"gte", ">="},  {"lt", "<"},
                                                               {"lte", "<="}, {"like", "~~"}, {"ilike", "~~*"}};
    return TableError(404, "42883", "operator does not exist: " + typeName(value) + " " + symbols.at(op) + " unknown",
                      nullptr,
                      "No operator matches the given name and argument types. You might need to add explicit type "
                      "casts.");
}

// Three-valued, as SQL compares: none when the value is NULL.
std::optional<bool> compareFilterValue(const Json& value, const std::string& op, const std::string& text)
{
    // Handled before the null test below, because "is" gives a definite answer for NULL: is.null
    // holds and is.true is false, never unknown.
    if (op == "is") {
        const std::string lower = asciiLower(text);
        if (lower == "null" || lower == "unknown") {
            return value.is_null();
        }
        if (lower == "true" || lower == "false") {
            return value.is_boolean() && value.get<bool>() == (lower == "true");
        }
        throw syntaxError("filter", "is." + text);
    }
    if (value.is_null()) {
        return std::nullopt;
    }
    // Each member is compared as an eq filter until one matches, so a member of the wrong type is
    // refused unless an earlier one matched. Splitting at the top level lets a quoted member
    // contain commas.
    if (op == "in") {
        if (text.size() < 2 || text.front() != '(' || text.back() != ')') {
            throw syntaxError("filter", "in." + text);
        }
        for (const std::string& member : splitTopLevel(text.substr(1, text.size() - 2))) {
            if (compareFilterValue(value, "eq", unquoted(member)).value_or(false)) {
                return true;
            }
        }
        return false;
    }
    if (op == "like" || op == "ilike") {
        if (!value.is_string()) {
            throw noOperator(value, op);
        }
        return likeMatches(text, value.get<std::string>(), op == "ilike");
    }
    // The sign of the comparison, negative when the row's value is smaller than the filter's. Each
    // type below fills it in and the operators at the end only read it: value 3 against "5" gives
    // -1, so lt, lte and neq hold.
    int order = 0;
    if (value.is_number()) {
        const auto number = readNumber(text);
        if (!number) {
            throw badInput(value, text);
        }
        const double v = value.get<double>();
        order = v < *number ? -1 : v > *number ? 1 : 0;
    } else if (value.is_string()) {
        const int c = value.get<std::string>().compare(text);
        order = c < 0 ? -1 : c > 0 ? 1 : 0;
    } else if (value.is_boolean()) {
        const auto boolean = readBoolean(text);
        if (!boolean) {
            throw badInput(value, text);
        }
        // False sorts below true: the value true against "false" gives 1, so gt holds.
        order = static_cast<int>(value.get<bool>()) - static_cast<int>(*boolean);
    } else {
        // Arrays and objects have no order here, only equality. The 1 set below merely means
        // "different", which is why the ordering operators have to be turned away first.
        if (op != "eq" && op != "neq") {
            throw noOperator(value, op);
        }
        // As deep as a request body may nest: comparing recurses per level.
        const Json parsed =
            jsonNestingDepth(text) > 512 ? Json(Json::value_t::discarded) : Json::parse(text, nullptr, false);
        // Parsing with exceptions off marks bad text as discarded, and text nested too deeply is
        // given the same mark, so both end in this one error.
        if (parsed.is_discarded()) {
            throw TableError(400, "22P02", "invalid input syntax for type json", "Token \"" + text + "\" is invalid.");
        }
        order = parsed == value ? 0 : 1;
    }
    if (op == "eq") {
        return order == 0;
    }
    if (op == "neq") {
        return order != 0;
    }
    if (op == "gt") {
        return order > 0;
    }
    if (op == "gte") {
        return order >= 0;
    }
    if (op == "lt") {
        return order < 0;
    }
    // Only lte is left.
    return order <= 0;
}

// Gives mixed types in one column a fixed order: booleans, numbers, strings, then arrays and
// objects.
int typeRank(const Json& value)
{
    return value.is_boolean() ? 0 : value.is_number() ? 1 : value.is_string() ? 2 : 3;
}

// Orders two non-null values: numbers by value, text by bytes, JSON by its text.
int compareValues(const Json& a, const Json& b)
{
    // Settling different types first keeps the order consistent for the sort, and it means that
    // below this point b is of the same kind as a.
    if (typeRank(a) != typeRank(b)) {
        return typeRank(a) < typeRank(b) ? -1 : 1;
    }
    if (a.is_number()) {
        const double x = a.get<double>();
        const double y = b.get<double>();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (a.is_boolean()) {
        return static_cast<int>(a.get<bool>()) - static_cast<int>(b.get<bool>());
    }
    const std::string x = a.is_string() ? a.get<std::string>() : a.dump();
    const std::string y = b.is_string() ? b.get<std::string>() : b.dump();
    return x < y ? -1 : x > y ? 1 : 0;
}

// Applies the cast of a select item. A null passes through whatever the type is called, and
// without a cast the value is returned as it is.
Json castValue(const Json& value, const std::string& type)
{
    if (type.empty() || value.is_null()) {
        return value;
    }
    if (type == "text" || type == "varchar") {
        // A string is returned untouched because dump would wrap it in quotes; the number 5
        // becomes the string "5".
        return value.is_string() ? value : Json(value.dump());
    }
    if (type == "json" || type == "jsonb") {
        if (value.is_string()) {
            const Json parsed = Json::parse(value.get<std::string>(), nullptr, false);
            // Text that does not parse as JSON stays a string instead of being refused.
            return parsed.is_discarded() ? value : parsed;
        }
        return value;
    }
    if (type == "int" || type == "integer" || type == "bigint" || type == "int4" || type == "int8" || type == "smallint"
        || type == "numeric" || type == "float8" || type == "real") {
        // The integer types also take booleans, as 1 and 0; numeric, float8 and real refuse them.
        const bool whole = type != "numeric" && type != "float8" && type != "real";
        double number = 0;
        if (value.is_number()) {
            number = value.get<double>();
        } else if (value.is_string() && readNumber(value.get<std::string>())) {
            number = *readNumber(value.get<std::string>());
        } else if (value.is_boolean() && whole) {
            number = value.get<bool>() ? 1 : 0;
        } else {
            throw TableError(400, "22P02",
                             "invalid input syntax for type " + type + ": \""
                                 + (value.is_string() ? value.get<std::string>() : value.dump()) + "\"");
        }
        return whole ? Json(static_cast<std::int64_t>(number)) : Json(number);
    }
    if (type == "boolean" || type == "bool") {
        if (value.is_boolean()) {
            return value;
        }
        // Only strings are read as booleans, so "1" becomes true while the number 1 is refused.
        const auto boolean = value.is_string() ? readBoolean(value.get<std::string>()) : std::nullopt;
        if (!boolean) {
            throw TableError(400, "22P02", "invalid input syntax for type boolean: \"" + value.dump() + "\"");
        }
        return *boolean;
    }
    throw TableError(400, "42704", "type \"" + type + "\" does not exist");
}

} // namespace

// Any key that is not one of the reserved names is taken as a filter on a column or JSON path.
// Repeated filters add up, so age=gte.18 and age=lt.65 together describe a range. Whether the
// columns exist is left to checkColumns.
TableQuery parseTableQuery(const NameValues& query, const std::string& table)
{
    TableQuery out;
    // Tells a missing select, which means all columns, from an empty one, which leaves the list
    // empty so that project gives empty objects.
    bool selected = false;
    for (const auto& [key, value] : query) {
        if (key == "select") {
            selected = true;
            // A later select replaces an earlier one instead of adding to it.
            out.select.clear();
            if (!value.empty()) {
                for (const std::string& part : splitTopLevel(value)) {
                    out.select.push_back(parseSelectItem(part, value, table));
                }
            }
        } else if (key == "order") {
            out.order = parseOrder(value);
        } else if (key == "limit") {
            out.limit = parseCount("limit", value);
        } else if (key == "offset") {
            out.offset = parseCount("offset", value);
        } else if (key == "apikey" || key == "columns" || key == "on_conflict") {
            // The gateway's key, and parameters of writes.
        } else if (key == "or" || key == "and" || key == "not.or" || key == "not.and") {
            throw TableError(400, "PGRST100", "\"failed to parse logic tree (" + value + ")\" (line 1, column 1)",
                             "logic trees are not served by this stand-in");
        } else {
            Filter filter;
            auto [column, path] = splitPath(key);
            filter.column = column;
            filter.path = path;
            std::string rest = value;
            // The prefix is taken off before the operator is looked up: "not.eq.5" gives negated,
            // eq and "5".
            if (rest.starts_with("not.")) {
                filter.negated = true;
                rest = rest.substr(4);
            }
            // Only the first dot separates, so the value may contain more of them: "eq.1.5" gives
            // eq and "1.5".
            const std::size_t dot = rest.find('.');
            if (dot == std::string::npos || !filterOperators().contains(rest.substr(0, dot)) || column.empty()) {
                throw syntaxError("filter", value);
            }
            filter.op = rest.substr(0, dot);
            filter.value = rest.substr(dot + 1);
            out.filters.push_back(filter);
        }
    }
    if (!selected) {
        out.select.push_back(SelectItem{true, {}, {}, {}, {}});
    }
    return out;
}

// Looks at column names only. The JSON steps behind a column are not checked, since a missing key
// simply reads as null.
void checkColumns(const TableQuery& query, const std::string& table, const std::vector<std::string>& columns)
{
    const auto check = [&](const std::string& column) {
        if (std::find(columns.begin(), columns.end(), column) == columns.end()) {
            throw TableError(400, "42703", "column " + table + "." + column + " does not exist");
        }
    };
    for (const SelectItem& item : query.select) {
        if (!item.all) {
            check(item.column);
        }
    }
    for (const Filter& filter : query.filters) {
        check(filter.column);
    }
    for (const OrderTerm& term : query.order) {
        check(term.column);
    }
}

// Values are compared row by row, so a filter of the wrong type is refused only when a row reaches
// it; an empty table accepts any filter value.
std::vector<Json> filterAndOrder(const TableQuery& query, const std::vector<Json>& rows)
{
    std::vector<Json> kept;
    for (const Json& row : rows) {
        bool passes = true;
        for (const Filter& filter : query.filters) {
            const std::optional<bool> result =
                compareFilterValue(valueAt(row, filter.column, filter.path), filter.op, filter.value);
            // An unknown result fails the filter even when negated. A row whose age is null is
            // dropped by both eq.5 and not.eq.5, as a WHERE clause in SQL would do.
            const bool holds = filter.negated ? (result ? !*result : false) : result.value_or(false);
            if (!holds) {
                passes = false;
                break;
            }
        }
        if (passes) {
            kept.push_back(row);
        }
    }
    // Stable, so rows that tie on all terms keep their incoming order. Without order terms the
    // comparison is always false and the rows stay as they came.
    std::stable_sort(kept.begin(), kept.end(), [&](const Json& a, const Json& b) {
        for (const OrderTerm& term : query.order) {
            const Json x = valueAt(a, term.column, {});
            const Json y = valueAt(b, term.column, {});
            // As PostgreSQL: nulls last going up, first going down, unless told.
            const bool nullsFirst = term.nullsFirst.value_or(term.descending);
            // Two nulls tie and leave the decision to the next term. With one null, a goes first
            // if it is the null and nulls lead, or if b is the null and nulls trail.
            if (x.is_null() || y.is_null()) {
                if (x.is_null() == y.is_null()) {
                    continue;
                }
                return x.is_null() == nullsFirst;
            }
            const int c = compareValues(x, y);
            if (c != 0) {
                return term.descending ? c > 0 : c < 0;
            }
        }
        return false;
    });
    return kept;
}

// Builds the answer's object item by item. Two items with the same name share one key, and the
// later one sets its value.
Json project(const TableQuery& query, const Json& row, const std::vector<std::string>& columns)
{
    Json out = Json::object();
    for (const SelectItem& item : query.select) {
        if (item.all) {
            for (const std::string& column : columns) {
                out[column] = valueAt(row, column, {});
            }
            continue;
        }
        // The alias wins, then the plain column; a JSON path without an alias is named after its
        // last key, so "data->a->>b" appears as b.
        const std::string name = !item.alias.empty() ? item.alias
                                 : item.path.empty() ? item.column
                                                     : item.path.back().first;
        out[name] = castValue(valueAt(row, item.column, item.path), item.cast);
    }
    return out;
}

} // namespace backendsim::internal
