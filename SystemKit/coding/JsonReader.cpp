/*
 * Parses JSON text into a Value tree by handling the parser's events one at a time. Containers
 * still being read sit on a stack of frames; a finished value goes into the innermost frame, and a
 * finished outermost container becomes the root. A handler that returns false stops the parse, and
 * readJson turns the stored message into a DecodingError with an empty path.
 */
#include <SystemKit/coding/Json.h>
#include <SystemKit/coding/internal/ObjectBuilder.h>
#include <SystemKit/coding/internal/Trail.h>

#include <nlohmann/json.hpp>

#include <cmath>

namespace sk::coding {
namespace {

constexpr const char* notValidJson = "The given data was not valid JSON.";

// Builds the tree straight from the parser's events, without nlohmann's own document.
class TreeBuilder {
public:
    using json = nlohmann::json;

    explicit TreeBuilder(const JsonReadOptions& options) : options_(options) {}

    bool null() { return add(Value()); }
    bool boolean(bool v) { return add(Value(v)); }
    bool number_integer(json::number_integer_t v) { return add(Value(std::int64_t{v})); }
    bool number_unsigned(json::number_unsigned_t v)
    {
        // The parser reports non-negative integers as unsigned. Those up to 9223372036854775807
        // stay integers; 9223372036854775808 becomes a double and may lose low digits.
        if (v <= static_cast<json::number_unsigned_t>(std::numeric_limits<std::int64_t>::max())) {
            return add(Value(static_cast<std::int64_t>(v)));
        }
        return add(Value(static_cast<double>(v)));
    }
    bool number_float(json::number_float_t v, const json::string_t& text)
    {
        if (!std::isfinite(v)) {
            return fail("Number " + text + " is not representable.");
        }
        return add(Value(v));
    }
    bool string(json::string_t& v) { return add(Value(std::move(v))); }
    bool binary(json::binary_t&) { return fail(notValidJson); }

    bool start_object(std::size_t) { return open(true); }
    bool key(json::string_t& k)
    {
        // The key waits in the object's frame until its value is complete. Containers nested in
        // that value have frames of their own, so they cannot overwrite it.
        frames_.back().key = std::move(k);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(false); }
    bool end_array() { return close(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e)
    {
        // The first message wins, so a more exact one set by fail is kept.
        if (error_.empty()) {
            std::string detail = e.what();
            if (auto bracket = detail.find("] ");
                detail.starts_with("[json.exception") && bracket != std::string::npos) {
                // Drops the library's bracketed exception id, along with the bracket and the space
                // after it, and leaves the readable part.
                detail.erase(0, bracket + 2);
            }
            error_ = std::string(notValidJson) + " (" + detail + ")";
        }
        return false;
    }

    const std::string& error() const { return error_; }
    Value take() { return std::move(root_); }

private:
    struct Frame {
        bool isObject = false;
        Array array;
        internal::ObjectBuilder object;
        std::string key;
    };

    bool fail(std::string message)
    {
        if (error_.empty()) {
            error_ = std::move(message);
        }
        return false;
    }

    bool add(Value value)
    {
        // An empty stack here means a scalar at the top level, since close stores an outermost
        // container itself.
        if (frames_.empty()) {
            if (!options_.allowFragments) {
                return fail(std::string(notValidJson)
                            + " (the top-level value is not an object or an array; fragments are not allowed)");
            }
            root_ = std::move(value);
            return true;
        }
        Frame& top = frames_.back();
        if (top.isObject) {
            top.object.add(std::move(top.key), std::move(value));
        } else {
            top.array.push_back(std::move(value));
        }
        return true;
    }

    bool open(bool isObject)
    {
        // Checked before the push, so at most maximumDepth containers are open at once.
        if (frames_.size() >= internal::maximumDepth) {
            return fail(std::string(notValidJson) + " (too many nested arrays or dictionaries)");
        }
        frames_.emplace_back().isObject = isObject;
        return true;
    }

    bool close()
    {
        Frame& top = frames_.back();
        // top refers into frames_, so its contents must be moved out before pop_back destroys the
        // frame.
        Value value = top.isObject ? Value(top.object.finish()) : Value(std::move(top.array));
        frames_.pop_back();
        // Storing the root here bypasses add, which would refuse it as a fragment. For {"a":[1]}
        // the closing array goes through add into the object under "a", and the closing object
        // ends up here.
        if (frames_.empty()) {
            root_ = std::move(value);
            return true;
        }
        return add(std::move(value));
    }

    // Held by reference, so the options must outlive the builder, as they do within readJson.
    const JsonReadOptions& options_;
    std::vector<Frame> frames_;
    Value root_;
    std::string error_;
};

} // namespace

Value readJson(std::string_view text, const JsonReadOptions& options)
{
    TreeBuilder builder(options);
    bool ok = false;
    try {
        // False covers both malformed text and a handler's refusal. The root is taken only after
        // success, so a partly built tree is not returned.
        ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const std::exception& e) {
        // Exceptions thrown during the parse are also reported as dataCorrupted, so callers have
        // one error type to handle for bad input.
        throw DecodingError(DecodingError::Kind::dataCorrupted, {}, std::string(notValidJson) + " (" + e.what() + ")");
    }
    if (!ok) {
        throw DecodingError(DecodingError::Kind::dataCorrupted, {},
                            builder.error().empty() ? std::string(notValidJson) : builder.error());
    }
    return builder.take();
}

} // namespace sk::coding
