#pragma once

// The main window's gate state: which of its five screens the one main window shows.

#include <string_view>

namespace quenda::shell {

enum class AuthState { checking, needsRelocation, needsAccessibility, authenticated, unauthenticated };

// The case name, as log lines write it ("checking", "needsRelocation", ...).
std::string_view textForm(AuthState state);

// The states whose screens come before the sign-in: the launch checks and the two gates.
bool isLaunchGate(AuthState state);

} // namespace quenda::shell
