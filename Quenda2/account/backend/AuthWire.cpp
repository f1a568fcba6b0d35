#include <Quenda2/account/backend/AuthWire.h>

#include <SystemKit/coding/Json.h>

#include <chrono>
#include <cmath>
#include <limits>

namespace quenda::backend {

using sk::coding::Object;
using sk::coding::Value;

namespace {

std::optional<int> digitsAt(std::string_view text, std::size_t at, std::size_t count)
{
    if (at + count > text.size()) {
        return std::nullopt;
    }
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

std::optional<double> numberMember(const Object& object, std::string_view key)
{
    const Value* member = object.find(key);
    if (member == nullptr) {
        return std::nullopt;
    }
    if (const auto* integer = member->as<std::int64_t>()) {
        return static_cast<double>(*integer);
    }
    if (const auto* real = member->as<double>()) {
        return *real;
    }
    return std::nullopt;
}

std::optional<sk::Date> dateMember(const Object& object, std::string_view key)
{
    const std::string* text = stringMember(object, key);
    return text != nullptr ? parseTimestamp(*text) : std::nullopt;
}

const Object* objectMember(const Object& object, std::string_view key)
{
    const Value* member = object.find(key);
    return member != nullptr ? member->as<Object>() : nullptr;
}

} // namespace

const std::string* stringMember(const Object& object, std::string_view key)
{
    const Value* member = object.find(key);
    return member != nullptr ? member->as<std::string>() : nullptr;
}

std::optional<sk::Date> parseTimestamp(std::string_view text)
{
    // YYYY-MM-DDTHH:MM:SS[.fraction](Z|+HH:MM|-HH:MM)
    const auto year = digitsAt(text, 0, 4);
    const auto month = digitsAt(text, 5, 2);
    const auto day = digitsAt(text, 8, 2);
    const auto hour = digitsAt(text, 11, 2);
    const auto minute = digitsAt(text, 14, 2);
    const auto second = digitsAt(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second || text[4] != '-' || text[7] != '-'
        || (text[10] != 'T' && text[10] != 't' && text[10] != ' ') || text[13] != ':' || text[16] != ':' || *hour > 23
        || *minute > 59 || *second > 60) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year(*year), std::chrono::month(static_cast<unsigned>(*month)),
                                           std::chrono::day(static_cast<unsigned>(*day))};
    if (!date.ok()) {
        return std::nullopt;
    }
    std::size_t at = 19;
    double fraction = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        double scale = 0.1;
        const std::size_t first = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            fraction += (text[at] - '0') * scale;
            scale /= 10;
            ++at;
        }
        if (at == first) {
            return std::nullopt;
        }
    }
    int offsetSeconds = 0;
    if (at < text.size() && (text[at] == 'Z' || text[at] == 'z')) {
        ++at;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        const auto offsetHours = digitsAt(text, at + 1, 2);
        const auto offsetMinutes = digitsAt(text, at + 4, 2);
        if (!offsetHours || !offsetMinutes || at + 3 >= text.size() || text[at + 3] != ':') {
            return std::nullopt;
        }
        offsetSeconds = (*offsetHours * 3600 + *offsetMinutes * 60) * (text[at] == '-' ? -1 : 1);
        at += 6;
    } else {
        return std::nullopt;
    }
    if (at != text.size()) {
        return std::nullopt;
    }
    const auto days = std::chrono::sys_days(date).time_since_epoch().count();
    const double unix =
        static_cast<double>(days) * 86400.0 + *hour * 3600.0 + *minute * 60.0 + *second + fraction - offsetSeconds;
    return sk::Date::fromUnixSeconds(unix);
}

const Object* AuthUser::userMetadata() const
{
    return objectMember(raw, "user_metadata");
}

const Object* AuthUser::appMetadata() const
{
    return objectMember(raw, "app_metadata");
}

std::optional<std::size_t> AuthUser::identityCount() const
{
    const Value* identities = raw.find("identities");
    const auto* list = identities != nullptr ? identities->as<sk::coding::Array>() : nullptr;
    return list != nullptr ? std::optional<std::size_t>(list->size()) : std::nullopt;
}

bool AuthSession::expiresWithin(sk::Date now, double marginSeconds) const
{
    return expiresAt - now.unixSeconds() <= marginSeconds;
}

AuthUser userFromValue(const Value& value)
{
    const auto* object = value.as<Object>();
    if (object == nullptr) {
        throw MalformedAnswerError("the user is not an object");
    }
    const std::string* id = stringMember(*object, "id");
    if (id == nullptr || id->empty()) {
        throw MalformedAnswerError("the user has no id");
    }
    AuthUser user;
    user.raw = *object;
    user.id = *id;
    if (const std::string* email = stringMember(*object, "email")) {
        user.email = *email;
    }
    user.createdAt = dateMember(*object, "created_at");
    user.emailConfirmedAt = dateMember(*object, "email_confirmed_at");
    user.lastSignInAt = dateMember(*object, "last_sign_in_at");
    return user;
}

std::optional<AuthSession> sessionFromBody(const Value& body, sk::Date now)
{
    const auto* object = body.as<Object>();
    if (object == nullptr) {
        return std::nullopt;
    }
    const std::string* accessToken = stringMember(*object, "access_token");
    const std::string* refreshToken = stringMember(*object, "refresh_token");
    const auto expiresIn = numberMember(*object, "expires_in");
    if (accessToken == nullptr || accessToken->empty() || refreshToken == nullptr || refreshToken->empty() || !expiresIn
        || *expiresIn == 0 || !std::isfinite(*expiresIn)) {
        return std::nullopt;
    }
    AuthSession session;
    session.accessToken = *accessToken;
    session.refreshToken = *refreshToken;
    if (const std::string* tokenType = stringMember(*object, "token_type")) {
        session.tokenType = *tokenType;
    }
    session.expiresIn = static_cast<std::int64_t>(*expiresIn);
    session.expiresAt = numberMember(*object, "expires_at").value_or(now.unixSeconds() + *expiresIn);
    const Value* user = object->find("user");
    session.user = userFromValue(user != nullptr && user->is<Object>() ? *user : body);
    return session;
}

QByteArray storedForm(const AuthSession& session)
{
    Object object;
    object.append("access_token", session.accessToken);
    object.append("token_type", session.tokenType);
    object.append("expires_in", session.expiresIn);
    object.append("expires_at", static_cast<std::int64_t>(std::llround(session.expiresAt)));
    object.append("refresh_token", session.refreshToken);
    object.append("user", Value(session.user.raw));
    return QByteArray::fromStdString(sk::coding::writeJson(Value(std::move(object))));
}

std::optional<AuthSession> sessionFromStoredForm(const QByteArray& data)
{
    try {
        return sessionFromBody(sk::coding::readJson(std::string_view(data.constData(), data.size())), sk::Date{});
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace quenda::backend
