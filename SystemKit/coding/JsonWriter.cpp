/*
 * Writes a Value tree as JSON text by recursive descent, appending to one string. Each call gets a
 * Trail that gives its depth, used for indentation and the nesting limit, and its path, used when
 * an EncodingError is thrown. Strings and numbers are checked as they are written, so a failure
 * can come after part of the text is built; that text is dropped with the writer.
 */
#include <SystemKit/coding/Json.h>
#include <SystemKit/coding/internal/Base64.h>
#include <SystemKit/coding/internal/NumberText.h>
#include <SystemKit/coding/internal/Trail.h>
#include <SystemKit/coding/internal/Utf.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace sk::coding {
namespace {

using internal::Trail;

class JsonWriter {
public:
    explicit JsonWriter(const JsonWriteOptions& options) : options_(options) {}

    std::string take() { return std::move(out_); }

    void write(const Value& value, const Trail& trail)
    {
        switch (value.kind()) {
        case Value::Kind::null:
            out_ += "null";
            break;
        case Value::Kind::boolean:
            out_ += *value.as<bool>() ? "true" : "false";
            break;
        case Value::Kind::integer:
            writeInteger(*value.as<std::int64_t>());
            break;
        case Value::Kind::real:
            writeReal(*value.as<double>(), trail);
            break;
        case Value::Kind::float32:
            // Passed on as a float, so the number text is made from the float itself and an error
            // names Float, not Double.
            writeReal(*value.as<float>(), trail);
            break;
        case Value::Kind::string:
            writeString(*value.as<std::string>(), trail);
            break;
        case Value::Kind::data:
            out_ += '"';
            internal::appendBase64(out_, *value.as<Data>());
            out_ += '"';
            break;
        case Value::Kind::date:
            // A date is written as a plain number, so one with a non-finite time is refused like
            // any other such number.
            writeReal(value.as<Date>()->secondsSinceReferenceDate, trail);
            break;
        case Value::Kind::array:
            writeArray(*value.as<Array>(), trail);
            break;
        case Value::Kind::object:
            writeObject(*value.as<Object>(), trail);
            break;
        }
    }

private:
    void writeInteger(std::int64_t n)
    {
        // The longest 64-bit integer, -9223372036854775808, takes 20 characters, so the conversion
        // always fits and its error code needs no check.
        char buffer[24];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
        out_.append(buffer, result.ptr);
    }

    template <class Real> void writeReal(Real n, const Trail& trail)
    {
        if (!std::isfinite(n)) {
            const char* type = sizeof(Real) == sizeof(float) ? "Float" : "Double";
            // NaN is tested first because n > 0 is false for it, which would label it -infinity.
            const char* name = std::isnan(n) ? "nan" : (n > 0 ? "infinity" : "-infinity");
            throw EncodingError(trail.path(),
                                std::string("Unable to encode ") + type + "." + name + " directly in JSON.");
        }
        internal::appendNumberText(out_, n);
    }

    void writeString(const std::string& text, const Trail& trail)
    {
        static constexpr char hex[] = "0123456789abcdef";
        out_ += '"';
        bool ascii = true;
        // Start of the run not yet copied. Plain bytes only move i on, and the run is appended in
        // one piece when an escape interrupts it. For a/b, the slash at 1 flushes "a", sets mark
        // to 2 and adds the escape; the "b" is appended after the loop.
        std::size_t mark = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(text[i]);
            const char* escape = nullptr;
            switch (c) {
            case '"':
                escape = "\\\"";
                break;
            case '\\':
                escape = "\\\\";
                break;
            case '/':
                escape = "\\/";
                break;
            case '\b':
                escape = "\\b";
                break;
            case '\f':
                escape = "\\f";
                break;
            case '\n':
                escape = "\\n";
                break;
            case '\r':
                escape = "\\r";
                break;
            case '\t':
                escape = "\\t";
                break;
            default:
                if (c >= 0x80) {
                    ascii = false;
                }
                // Bytes of multi-byte characters pass through as they are. Only control characters
                // without a short escape leave the switch with escape still null.
                if (c >= 0x20) {
                    continue;
                }
            }
            out_.append(text, mark, i - mark);
            mark = i + 1;
            if (escape) {
                out_ += escape;
            } else {
                out_ += "\\u00";
                out_ += hex[c >> 4];
                out_ += hex[c & 15];
            }
        }
        // When the text ends in an escaped character, mark equals its size and nothing is
        // appended.
        out_.append(text, mark, std::string::npos);
        out_ += '"';
        // Pure ASCII is valid UTF-8 by definition, so the full check runs only when a high byte
        // was seen.
        if (!ascii && !internal::isValidUtf8(text)) {
            throw EncodingError(trail.path(), "The string is not valid UTF-8.");
        }
    }

    void enter(const Trail& trail)
    {
        // Runs before a container's bracket is written and so also bounds the recursion through
        // write. JsonReader compares its open containers with the same constant.
        if (trail.depth >= internal::maximumDepth) {
            throw EncodingError(trail.path(), "Too many nested arrays or dictionaries.");
        }
    }

    void newLine(int indent)
    {
        out_ += '\n';
        out_.append(static_cast<std::size_t>(indent) * 2, ' ');
    }

    void writeArray(const Array& array, const Trail& trail)
    {
        enter(trail);
        out_ += '[';
        for (std::size_t i = 0; i < array.size(); ++i) {
            if (i > 0) {
                out_ += ',';
            }
            if (options_.pretty) {
                newLine(trail.depth + 1);
            }
            // The element's trail carries its index, so an error further down names the exact
            // position.
            write(array[i], trail.element(i));
        }
        closeContainer(']', trail.depth, array.empty());
    }

    void writeObject(const Object& object, const Trail& trail)
    {
        enter(trail);
        out_ += '{';
        if (options_.sortedKeys && object.size() > 1) {
            // Sorts pointers, so the caller's object keeps its order and no member is copied.
            std::vector<const Object::Member*> sorted;
            sorted.reserve(object.size());
            for (const auto& member : object) {
                sorted.push_back(&member);
            }
            // std::string compares chars as unsigned, which gives UTF-8 byte order: "Z" comes
            // before "a", and "é" after "z".
            std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->first < b->first; });
            for (std::size_t i = 0; i < sorted.size(); ++i) {
                writeMember(*sorted[i], i == 0, trail);
            }
        } else {
            bool first = true;
            for (const auto& member : object) {
                writeMember(member, first, trail);
                first = false;
            }
        }
        closeContainer('}', trail.depth, object.empty());
    }

    void writeMember(const Object::Member& member, bool first, const Trail& trail)
    {
        if (!first) {
            out_ += ',';
        }
        if (options_.pretty) {
            newLine(trail.depth + 1);
        }
        // Made before the key is written, so a key that is not valid UTF-8 is reported under its
        // own path and not its parent's.
        Trail child = trail.member(member.first);
        writeString(member.first, child);
        out_ += options_.pretty ? " : " : ":";
        write(member.second, child);
    }

    // The platform leaves an empty line inside an empty container when pretty-printing.
    void closeContainer(char close, int depth, bool empty)
    {
        if (options_.pretty) {
            // With the newline added below, an empty top-level array reads as a bracket, an empty
            // line and a bracket. In compact form it is just [].
            if (empty) {
                out_ += '\n';
            }
            // Uses the container's own depth, one level less than its members, so the closing
            // bracket lines up with the line that opened it.
            newLine(depth);
        }
        out_ += close;
    }

    const JsonWriteOptions& options_;
    std::string out_;
};

} // namespace

std::string writeJson(const Value& value, const JsonWriteOptions& options)
{
    JsonWriter writer(options);
    // The empty trail stands for the top level, so an error in the root value itself has an empty
    // path.
    writer.write(value, Trail{});
    return writer.take();
}

} // namespace sk::coding
