#include <Quenda2/signin/SignInRules.h>

#include <Quenda2/model/AuthError.h>
#include <Quenda2/model/TextRules.h>

#include <SystemKit/errors/UserFacingError.h>

#include <regex>

namespace quenda::signin {

bool matchesEmailPattern(std::string_view text)
{
    // ECMAScript anchors match only at the ends of the text, so a trailing line break fails too.
    static const std::regex pattern(R"(^[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,64}$)");
    return std::regex_search(text.begin(), text.end(), pattern);
}

bool matchesEmailPattern(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return matchesEmailPattern(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

std::size_t characterCount(const QString& text)
{
    return graphemeCount(text.toStdString());
}

QString failureSentence(const std::exception_ptr& failure)
{
    try {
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
    return "signup";
}

int screenOrder(AuthScreen screen)
{
    switch (screen) {
    case AuthScreen::signup:
        return 0;
    case AuthScreen::signin:
        return 1;
    case AuthScreen::verifyEmail:
    case AuthScreen::forgotPassword:
        return 2;
    }
    return 0;
}

} // namespace quenda::signin
