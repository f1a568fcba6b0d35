#include <SystemKit/coding/internal/XmlNesting.h>

namespace sk::coding::internal {
namespace {

constexpr auto none = std::string_view::npos;

// Where `needle` next starts at or after `from`, stepping over double-quoted spans whole as the
// parser does inside processing instructions and the DOCTYPE; none if absent or a quote is left
// open. Only double quotes: the parser treats a single quote as an ordinary character, and
// skipping single-quoted spans would hide tags it reads.
std::size_t findOutsideQuotes(std::string_view text, std::size_t from, std::string_view needle)
{
    for (std::size_t at = from; at < text.size();) {
        if (text.substr(at).starts_with(needle)) {
            return at;
        }
        if (text[at] == '"') {
            std::size_t close = text.find('"', at + 1);
            if (close == none) {
                return none;
            }
            at = close + 1;
        } else {
            ++at;
        }
    }
    return none;
}

// The first of `stops` at or after `from`, outside double-quoted spans; none if absent.
std::size_t findAnyOutsideQuotes(std::string_view text, std::size_t from, std::string_view stops)
{
    for (std::size_t at = from; at < text.size();) {
        if (text[at] == '"') {
            std::size_t close = text.find('"', at + 1);
            if (close == none) {
                return none;
            }
            at = close + 1;
        } else if (stops.find(text[at]) != none) {
            return at;
        } else {
            ++at;
        }
    }
    return none;
}

bool endsName(char c)
{
    return c == '>' || c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '<';
}

bool opensLevel(std::string_view name)
{
    return name.starts_with("array") || name.starts_with("dict") || name.starts_with("plist");
}

// Reads the markup from one '<' to the next. `resume` says where to look for the next '<';
// `none` means the parser stops for good here (an unterminated comment, quote, ... is the end
// of what it reads), so nothing after it can nest.
class Scan {
public:
    Scan(std::string_view text, int limit) : text_(text), limit_(limit) {}

    bool withinLimit()
    {
        std::size_t at = text_.find('<');
        while (at != none) {
            std::size_t resume = step(at);
            if (depth_ > limit_) {
                return false;
            }
            if (resume == none) {
                return true;
            }
            at = text_.find('<', resume);
        }
        return true;
    }

private:
    std::size_t step(std::size_t at)
    {
        std::string_view rest = text_.substr(at);
        if (rest.starts_with("<?")) {
            // The parser looks for the end from the '?' itself, so "<?>" is complete.
            return past(findOutsideQuotes(text_, at + 1, "?>"), 2);
        }
        if (!rest.starts_with("<!")) {
            return element(at);
        }
        if (rest.starts_with("<!--")) {
            return past(text_.find("-->", at + 4), 3);
        }
        if (rest.starts_with("<![CDATA[")) {
            return past(text_.find("]]>", at + 9), 3);
        }
        if (rest.starts_with("<!DOCTYPE")) {
            std::size_t stop = findAnyOutsideQuotes(text_, at + 9, "[>");
            if (stop == none || text_[stop] == '>') {
                return past(stop, 1);
            }
            return past(findOutsideQuotes(text_, stop, "]>"), 2);
        }
        return at + 1; // nothing the parser accepts: it stops here, so counting on is safe
    }

    // An element's name runs to white space or an angle bracket; attributes follow, their
    // double-quoted values stepped over, up to the '>'.
    std::size_t element(std::size_t at)
    {
        std::size_t nameEnd = at + 1;
        while (nameEnd < text_.size() && !endsName(text_[nameEnd])) {
            ++nameEnd;
        }
        if (nameEnd == text_.size()) {
            return none;
        }
        std::size_t end = text_[nameEnd] == '>' ? nameEnd : findAnyOutsideQuotes(text_, nameEnd, "<>");
        if (end == none || text_[end] == '<') {
            return none; // a tag without its '>' ends the parse
        }
        std::string_view name = text_.substr(at + 1, nameEnd - at - 1);
        if (name.starts_with('/')) {
            if (opensLevel(name.substr(1)) && depth_ > 0) {
                --depth_;
            }
        } else if (opensLevel(name) && text_[end - 1] != '/') {
            ++depth_;
        }
        return end + 1;
    }

    static std::size_t past(std::size_t found, std::size_t length) { return found == none ? none : found + length; }

    std::string_view text_;
    int limit_;
    int depth_ = 0;
};

} // namespace

bool xmlNestingWithinLimit(std::string_view text, int limit)
{
    return Scan(text, limit).withinLimit();
}

} // namespace sk::coding::internal
