#pragma once

// What backendsim is told at start: where it listens and keeps its files, the keys, the
// lifetimes and policies of the authentication API, and faults to start with.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace backendsim {

enum class PasswordCharacters {
    any,
    lettersDigits,           // a-zA-Z and 0-9
    lowerUpperLettersDigits, // a-z, A-Z and 0-9
    lowerUpperLettersDigitsSymbols,
};

struct StartFailure {
    int status = 0;
    int count = 1;
    std::string pathPrefix;
};

struct Settings {
    std::uint16_t port = 54321;
    std::uint16_t adminPort = 0;
    std::filesystem::path dataFolder;
    std::optional<std::filesystem::path> outboxFolder; // default: <data>/outbox
    std::optional<std::filesystem::path> tableFile;
    std::optional<std::filesystem::path> notificationsFile;
    std::optional<std::filesystem::path> storageFolder; // public objects: <folder>/<bucket>/<path>

    std::optional<std::string> anonKey;
    std::optional<std::string> adminKey;
    std::optional<std::string> jwtSecret;

    int jwtExpirySeconds = 3600;
    int otpExpirySeconds = 3600;
    int otpLength = 6;
    int emailGapSeconds = 60;     // least time between two mails to one user
    int refreshReuseSeconds = 10; // how long a rotated refresh token is still accepted
    int flowStateExpirySeconds = 300;
    int verifyRateLimit = 30; // verifications per address and 5 minutes; 0 = none
    bool autoconfirm = false; // sign-ups are confirmed at once, without a code
    bool disableSignup = false;
    int minPasswordLength = 6;
    PasswordCharacters passwordCharacters = PasswordCharacters::any;
    bool fastHashing = false;

    std::string siteUrl = "quenda2://";
    std::vector<std::string> redirectAllowList = {"quenda2://**"};

    bool notificationsAnonymous = false;
    bool notificationsListMissing = false;

    std::optional<std::string> captureKey; // none: any well-formed project key

    std::chrono::milliseconds delay{0};
    std::vector<StartFailure> failures;
    bool dropConnections = false;
    bool verbose = false;
};

struct OptionsExit {
    int code = 0;
    std::string text; // printed to stdout for 0, stderr otherwise
};

// Reads the arguments after the program name; environment variables
// BACKENDSIM_ANON_KEY, BACKENDSIM_ADMIN_KEY and BACKENDSIM_JWT_SECRET stand in for the
// options of the same keys, so that keys need not appear in the process list.
std::variant<Settings, OptionsExit> parseOptions(const std::vector<std::string>& arguments);
std::string usageText();

} // namespace backendsim
