/*
 * Adapts Qt strings and exceptions to the account screens' shared rules, and maps each screen to
 * its analytics name and its place in the slide order. The functions keep no state; their answers
 * depend on the arguments alone.
 */
#include <Quenda2/signin/SignInRules.h>

#include <Quenda2/model/AuthError.h>
#include <Quenda2/model/TextRules.h>

#include <SystemKit/errors/UserFacingError.h>

namespace quenda::signin {

bool matchesEmailPattern(const QString& text)
{
    // Every UTF-16 unit is at least one UTF-8 byte: a text this long is no address.
    if (static_cast<std::size_t>(text.size()) > maximumEmailLength) {
        return false;
    }
    const QByteArray utf8 = text.toUtf8();
    // The view points into utf8, which therefore has to be a named local that outlives the call.
    return matchesEmailPattern(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

std::size_t characterCount(const QString& text)
{
    return graphemeCount(text.toStdString());
}

QString failureSentence(const std::exception_ptr& failure)
{
    try {
        // Needs a pointer that holds an exception; rethrowing a null one is undefined.
        std::rethrow_exception(failure);
    } catch (const sk::UserFacingError& error) {
        // AuthError is one of these; so is a missing configuration key.
        return QString::fromStdString(error.message());
    } catch (...) {
        return QString::fromStdString(AuthError(AuthError::Kind::unknown).message());
    }
}

std::string_view analyticsScreenName(AuthScreen screen)
{
    switch (screen) {
    case AuthScreen::signin:
        return "login";
    case AuthScreen::signup:
        return "signup";
    case AuthScreen::verifyEmail:
        return "verify_code";
    case AuthScreen::forgotPassword:
        return "forgot_password";
    }
    // Reached only by a value outside the enumeration, such as one made by a cast.
    return "signup";
}

int screenOrder(AuthScreen screen)
{
    switch (screen) {
    case AuthScreen::signup:
        return 0;
    case AuthScreen::signin:
        return 1;
    // An equal rank makes a switch between these two count as forward in both directions.
    case AuthScreen::verifyEmail:
    case AuthScreen::forgotPassword:
        return 2;
    }
    return 0;
}

} // namespace quenda::signin
