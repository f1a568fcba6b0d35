/*
 * Looks up one key of a decoded record and converts its value, giving null, an empty optional or
 * an empty text when the key is absent or its kind is not accepted. Numbers take two routes:
 * wholeNumber cuts a real to an integer, while timeTextAt keeps any fraction in its text. Nothing
 * is stored between calls.
 */
#include <VeltoProToolsKit/model/internal/PTSLRecord.h>

#include <SystemKit/text/Text.h>

#include <cmath>

namespace ptk::internal {
namespace {

using sk::coding::Value;

// [-2^63, 2^63): the doubles that convert to a signed 64-bit integer without overflow.
constexpr double lowestInt64 = -0x1.0p63;
constexpr double beyondInt64 = 0x1.0p63;

std::optional<std::int64_t> truncated(double real)
{
    if (!std::isfinite(real)) {
        return std::nullopt;
    }
    // The range test runs on the cut value, before the cast, because casting a double outside the
    // 64-bit range is undefined. 2.9 gives 2 and -2.9 gives -2; -2^63 still passes, 2^63 does not.
    const double whole = std::trunc(real);
    if (whole < lowestInt64 || whole >= beyondInt64) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(whole);
}

std::string numberText(double real)
{
    // A whole number prints without a fraction ("96000", not "96000.0"), as the number
    // itself would be printed; exact integers end at 2^53.
    if (std::isfinite(real) && std::trunc(real) == real && std::fabs(real) < 0x1.0p53) {
        return sk::text::formatInteger(static_cast<std::int64_t>(real));
    }
    return sk::text::formatDouble(real);
}

} // namespace

// The pointer is borrowed from the record, so it must not be used after the record is gone.
const std::string* textAt(const sk::coding::Object& record, std::string_view key)
{
    const Value* value = record.find(key);
    return value ? value->as<std::string>() : nullptr;
}

std::string textOrEmptyAt(const sk::coding::Object& record, std::string_view key)
{
    const std::string* text = textAt(record, key);
    return text ? *text : std::string();
}

// False comes back only for a stored false; an absent key and a value of another kind both give an
// empty optional.
std::optional<bool> flagAt(const sk::coding::Object& record, std::string_view key)
{
    const Value* value = record.find(key);
    if (const bool* flag = value ? value->as<bool>() : nullptr) {
        return *flag;
    }
    return std::nullopt;
}

const sk::coding::Object* recordAt(const sk::coding::Object& record, std::string_view key)
{
    const Value* value = record.find(key);
    return value ? value->as<sk::coding::Object>() : nullptr;
}

std::optional<std::int64_t> wholeNumber(const sk::coding::Value& value)
{
    // Each as<>() is dereferenced unchecked because the case has already established the kind; a
    // new case must ask for the type that matches its kind.
    switch (value.kind()) {
    case Value::Kind::integer:
        return *value.as<std::int64_t>();
    case Value::Kind::real:
        return truncated(*value.as<double>());
    case Value::Kind::float32:
        return truncated(static_cast<double>(*value.as<float>()));
    case Value::Kind::string:
        return sk::text::parseInt(*value.as<std::string>());
    default:
        return std::nullopt;
    }
}

std::optional<std::int64_t> wholeNumberAt(const sk::coding::Object& record, std::string_view key)
{
    const Value* value = record.find(key);
    return value ? wholeNumber(*value) : std::nullopt;
}

std::string timeTextAt(const sk::coding::Object& record, std::string_view key)
{
    const Value* value = record.find(key);
    if (!value) {
        return {};
    }
    switch (value->kind()) {
    case Value::Kind::string:
        return *value->as<std::string>();
    case Value::Kind::integer:
        return sk::text::formatInteger(*value->as<std::int64_t>());
    case Value::Kind::real:
        return numberText(*value->as<double>());
    case Value::Kind::float32:
        return numberText(static_cast<double>(*value->as<float>()));
    default:
        return {};
    }
}

} // namespace ptk::internal
