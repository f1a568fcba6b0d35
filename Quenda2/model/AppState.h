#pragma once

#include <SystemKit/coding/EnumCoding.h>

#include <array>
#include <string_view>
#include <utility>

namespace sk {
class UserDefaults;
}

namespace quenda {

// The top-level screen of the main window.
enum class AppState { dashboard, organize, export_, import_, processing };

inline constexpr std::array allAppStates{AppState::dashboard, AppState::organize, AppState::export_, AppState::import_,
                                         AppState::processing};

// "dashboard", "organize", "export", "import", "processing"
std::string_view caseName(AppState state);

// The window variant, stored by its text in the user defaults; anything else reads as normal.
enum class AppVariant { normal, panel };

inline constexpr std::array allAppVariants{AppVariant::normal, AppVariant::panel};
inline constexpr std::string_view appVariantDefaultsKey = "Quenda2.settings.debug.appVariant";

AppVariant storedAppVariant(const sk::UserDefaults& defaults);

// The gate state of the main window's root scene.
enum class AuthState { checking, needsRelocation, needsAccessibility, authenticated, unauthenticated };

// The sub-screen of the sign-in flow.
enum class AuthScreen { signin, signup, verifyEmail, forgotPassword };

} // namespace quenda

// A record with the case name as its one key and an empty record under it:
// {"import": {}}. Other keys are ignored on reading; anything but exactly one case key is a
// type mismatch ("Invalid number of keys found, expected one.").
template <> struct sk::coding::Codec<quenda::AppState> {
    static constexpr std::string_view typeName = "AppState";
    static Value encode(quenda::AppState state);
    static quenda::AppState decode(const Decoder& d);
};

template <> struct sk::coding::EnumCases<quenda::AppVariant> {
    static constexpr std::string_view typeName = "AppVariant";
    static constexpr std::array cases{std::pair{quenda::AppVariant::normal, std::string_view("normal")},
                                      std::pair{quenda::AppVariant::panel, std::string_view("panel")}};
};
