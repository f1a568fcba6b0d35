#pragma once

// The rules the account screens share: the e-mail pattern, the password minimum, the sentence a
// failed request shows, and the analytics screen names of the flow.

#include <Quenda2/model/AppState.h>
#include <Quenda2/signin/EmailPattern.h>

#include <QString>

#include <cstddef>
#include <exception>
#include <string_view>

namespace quenda::signin {

// The e-mail rule (EmailPattern.h) over the text's UTF-8 form.
bool matchesEmailPattern(const QString& text);

// The least number of user-perceived characters of a new password.
inline constexpr std::size_t minimumPasswordLength = 6;
// Characters as the user sees them (grapheme clusters).
std::size_t characterCount(const QString& text);

// The sentence a failed request shows: an AuthError's message, the sentence of any other error
// meant for the user (a missing configuration key, say), else the message of AuthError unknown.
QString failureSentence(const std::exception_ptr& failure);

// "login", "signup", "verify_code", "forgot_password".
std::string_view analyticsScreenName(AuthScreen screen);
// The order the slide direction follows: signup 0, signin 1, verifyEmail and forgotPassword 2.
int screenOrder(AuthScreen screen);

} // namespace quenda::signin
