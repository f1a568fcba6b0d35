/*
 * Turns the command line and three environment variables into one Settings value, or into an exit
 * status with a text to show. Arguments are read from left to right, and each is looked up among
 * the plain flags, then the whole-number options, then a chain of options that need their own
 * checks. The first mistake ends the parse, so a caller gets either complete settings or none. A
 * repeated option overrides its earlier value, except for the two that collect lists,
 * --redirect-allow and --fail.
 */
#include <BackendSimulator/core/Settings.h>

#include <QStandardPaths>

#include <charconv>
#include <cstdlib>
#include <functional>
#include <map>
#include <string_view>

namespace backendsim {

namespace {

// Accepts a decimal number only if it fills the whole text and lies within low and high, both
// included. "12x", " 12", "+12" and the empty text are refused, as is a number too large for long
// long, which from_chars reports as an error.
std::optional<long long> parseWhole(std::string_view text, long long low, long long high)
{
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::string> environment(const char* name)
{
    const char* value = std::getenv(name);
    // A variable set to nothing counts as unset, so it cannot put an empty key in place of a
    // stored one.
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::string(value);
}

OptionsExit usageError(const std::string& message)
{
    // Status 2 marks a wrong command line, as opposed to the 0 that --help gives.
    return {2, "backendsim: " + message + "\nTry backendsim --help.\n"};
}

std::filesystem::path defaultDataFolder()
{
    // The generic location carries no application name, so the program adds its own folder below
    // it. On Linux the base follows XDG_DATA_HOME.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return std::filesystem::path(base.toStdString()) / "backendsim";
}

// "STATUS[:COUNT[:PREFIX]]"
std::optional<StartFailure> parseFailure(std::string_view text)
{
    // Traced with "503:2:/auth/v1/token": the first colon is at 3, giving status 503; the rest is
    // "2:/auth/v1/token", whose colon at 1 gives count 2 and leaves the prefix "/auth/v1/token".
    // Without a colon substr returns the whole text, so "503" alone is a valid rule that keeps the
    // default count and prefix.
    StartFailure failure;
    const std::size_t first = text.find(':');
    const auto status = parseWhole(text.substr(0, first), 100, 599);
    if (!status) {
        return std::nullopt;
    }
    failure.status = static_cast<int>(*status);
    if (first == std::string_view::npos) {
        return failure;
    }
    const std::string_view rest = text.substr(first + 1);
    const std::size_t second = rest.find(':');
    // A colon promises a count, so "503:" and "503::/rest" are refused because the count is empty.
    const auto count = parseWhole(rest.substr(0, second), 1, 1'000'000);
    if (!count) {
        return std::nullopt;
    }
    failure.count = static_cast<int>(*count);
    if (second != std::string_view::npos) {
        // Everything after the second colon belongs to the prefix, further colons included. It
        // must begin with a slash; a rule for any path leaves out the second colon altogether.
        failure.pathPrefix = std::string(rest.substr(second + 1));
        if (failure.pathPrefix.empty() || failure.pathPrefix.front() != '/') {
            return std::nullopt;
        }
    }
    return failure;
}

} // namespace

// The defaults and ranges in this text are written by hand and not taken from the tables in
// parseOptions. Whoever changes a limit there, such as the 6 to 10 digits of --otp-length, has to
// change it here as well.
std::string usageText()
{
    return "Usage: backendsim [options]\n"
           "Local stand-in for the hosted backend, on 127.0.0.1 only: the authentication API under\n"
           "/auth/v1, the table API under /rest/v1 and the in-app notifications under /api/app, all on\n"
           "one port; test controls under /_sim on that port and on the admin port.\n"
           "\n"
           "Where it listens and what it keeps:\n"
           "  --port N                 listen on port N (default 54321; 0 picks a free port)\n"
           "  --admin-port N           the admin port for the test controls (default 0: a free port)\n"
           "  --data DIR               accounts, sessions and keys (default $XDG_DATA_HOME/backendsim)\n"
           "  --outbox DIR             where mails are written, one file each (default DIR/outbox)\n"
           "  --table FILE             the table rows served under /rest/v1 (default: one \"utils\" row)\n"
           "  --notifications FILE     the notifications served, as a list body (default: the samples)\n"
           "Keys (or the environment variables BACKENDSIM_ANON_KEY, BACKENDSIM_ADMIN_KEY,\n"
           "BACKENDSIM_JWT_SECRET; defaults are made once per data folder and kept in DIR/secrets.json):\n"
           "  --anon-key KEY           the apikey every request must carry\n"
           "  --admin-key KEY          the X-Sim-Admin key of the test controls\n"
           "  --jwt-secret SECRET      signs the access tokens (HS256)\n"
           "Authentication:\n"
           "  --jwt-exp SECONDS        access token lifetime (default 3600)\n"
           "  --otp-exp SECONDS        lifetime of e-mailed codes and links (default 3600)\n"
           "  --otp-length N           digits of an e-mailed code, 6 to 10 (default 6)\n"
           "  --email-gap SECONDS      least time between two mails to one address (default 60)\n"
           "  --refresh-reuse SECONDS  how long a used refresh token is still accepted (default 10)\n"
           "  --flow-exp SECONDS       lifetime of a password-reset link's code (default 300)\n"
           "  --verify-limit N         code verifications per address in 5 minutes (default 30; 0: none)\n"
           "  --autoconfirm            sign-ups are confirmed at once and get a session\n"
           "  --disable-signup         refuse new accounts\n"
           "  --min-password N         shortest password accepted (default 6)\n"
           "  --password-chars SET     also require: letters_digits, lower_upper_letters_digits or\n"
           "                           lower_upper_letters_digits_symbols\n"
           "  --fast-hash              the cheapest password hashing (for tests)\n"
           "  --site-url URL           where links lead when redirect_to is not allowed (default quenda2://)\n"
           "  --redirect-allow URL     an allowed redirect_to; * matches within a path segment, ** any\n"
           "                           text; may be repeated (default quenda2://**)\n"
           "Notifications:\n"
           "  --notifications-anonymous  serve them without a bearer token\n"
           "  --notifications-list-missing  the list endpoint answers 404 (clients fall back to latest)\n"
           "Storage:\n"
           "  --storage FOLDER         serve public objects: <FOLDER>/<bucket>/<path> at\n"
           "                           /storage/v1/object/public/<bucket>/<path>\n"
           "Analytics capture:\n"
           "  --capture-key KEY        the only project key the capture endpoints accept (default: any\n"
           "                           well-formed key)\n"
           "Faults to start with (all can be changed through /_sim):\n"
           "  --delay MS               wait this long before each answer\n"
           "  --fail STATUS[:COUNT[:PREFIX]]  answer STATUS to the next COUNT requests (default 1)\n"
           "                           whose path starts with PREFIX; may be repeated\n"
           "  --drop-connections       close every connection at once, without an answer\n"
           "Other:\n"
           "  --verbose                print each request to standard error\n"
           "  --help                   show this help and exit\n";
}

std::variant<Settings, OptionsExit> parseOptions(const std::vector<std::string>& arguments)
{
    Settings settings;
    // The environment is read before the arguments, so an option given on the command line simply
    // overwrites it.
    settings.anonKey = environment("BACKENDSIM_ANON_KEY");
    settings.adminKey = environment("BACKENDSIM_ADMIN_KEY");
    settings.jwtSecret = environment("BACKENDSIM_JWT_SECRET");
    std::optional<std::filesystem::path> data;
    // Becomes true at the first --redirect-allow, which has to replace the default list and not
    // extend it.
    bool redirectsGiven = false;

    using Flag = std::function<void()>;
    // The actions hold references to the local settings, so they may run only while this call
    // lasts. A new option without a value needs just an entry here and a line in the usage text.
    const std::map<std::string_view, Flag> flags = {
        {"--autoconfirm", [&] { settings.autoconfirm = true; }},
        {"--disable-signup", [&] { settings.disableSignup = true; }},
        {"--fast-hash", [&] { settings.fastHashing = true; }},
        {"--notifications-anonymous", [&] { settings.notificationsAnonymous = true; }},
        {"--notifications-list-missing", [&] { settings.notificationsListMissing = true; }},
        {"--drop-connections", [&] { settings.dropConnections = true; }},
        {"--verbose", [&] { settings.verbose = true; }},
    };
    struct Number {
        int* target;
        long long low;
        long long high;
    };
    // The bounds serve both the check and the error message. Each upper bound must fit an int,
    // since the parsed value is narrowed to one without a further check.
    const std::map<std::string_view, Number> numbers = {
        {"--jwt-exp", {&settings.jwtExpirySeconds, 1, 604800}},
        {"--otp-exp", {&settings.otpExpirySeconds, 1, 86400 * 7}},
        {"--otp-length", {&settings.otpLength, 6, 10}},
        {"--email-gap", {&settings.emailGapSeconds, 0, 86400}},
        {"--refresh-reuse", {&settings.refreshReuseSeconds, 0, 86400}},
        {"--flow-exp", {&settings.flowStateExpirySeconds, 1, 86400}},
        {"--verify-limit", {&settings.verifyRateLimit, 0, 1'000'000}},
        {"--min-password", {&settings.minPasswordLength, 1, 72}},
    };

    // One pass handles one option, but the index can move by two, because reading a separate value
    // steps past it.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::optional<std::string> inlineValue;
        if (const std::size_t equals = name.find('='); name.starts_with("--") && equals != std::string::npos) {
            inlineValue = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        // Call this at most once per option, since it advances the loop index when the value is a
        // separate argument. The next argument is taken as it stands, even if it looks like an
        // option: "--data --verbose" names a folder called "--verbose". An inline value may be
        // empty, as in "--data=", which is different from no value at all.
        const auto value = [&]() -> std::optional<std::string> {
            if (inlineValue) {
                return inlineValue;
            }
            if (i + 1 >= arguments.size()) {
                return std::nullopt;
            }
            return arguments[++i];
        };
        // Help wins over whatever follows it, but a mistake earlier on the line is reported first.
        if (name == "--help" || name == "-h") {
            return OptionsExit{0, usageText()};
        }
        if (const auto flag = flags.find(name); flag != flags.end()) {
            // Refused so that "--autoconfirm=false" does not quietly switch the flag on.
            if (inlineValue) {
                return usageError(name + " takes no value");
            }
            flag->second();
            continue;
        }
        if (const auto number = numbers.find(name); number != numbers.end()) {
            const auto text = value();
            // A missing value, a malformed one and one out of range all end in the same message.
            // "--otp-length 12", for instance, answers that a whole number from 6 to 10 is needed.
            const auto parsed = text ? parseWhole(*text, number->second.low, number->second.high) : std::nullopt;
            if (!parsed) {
                return usageError(name + " needs a whole number from " + std::to_string(number->second.low) + " to "
                                  + std::to_string(number->second.high));
            }
            *number->second.target = static_cast<int>(*parsed);
            continue;
        }
        if (name == "--port" || name == "--admin-port") {
            const auto text = value();
            if (!text) {
                return usageError(name + " needs a port number");
            }
            // The upper bound is also the largest value of the 16-bit field, so the cast below
            // loses nothing. Zero is valid and asks for a free port.
            const auto port = parseWhole(*text, 0, 65535);
            if (!port) {
                return usageError("not a port number: " + *text);
            }
            (name == "--port" ? settings.port : settings.adminPort) = static_cast<std::uint16_t>(*port);
        } else if (name == "--data" || name == "--outbox" || name == "--table" || name == "--notifications"
                   || name == "--storage") {
            const auto text = value();
            if (!text || text->empty()) {
                return usageError(name
                                  + (name == "--data" || name == "--outbox" || name == "--storage" ? " needs a folder"
                                                                                                    : " needs a file"));
            }
            // Resolved against the current directory now, so a relative path keeps its meaning if
            // the process changes directory later.
            const std::filesystem::path path = std::filesystem::absolute(*text);
            if (name == "--data") {
                data = path;
            } else if (name == "--outbox") {
                settings.outboxFolder = path;
            } else if (name == "--storage") {
                settings.storageFolder = path;
            } else if (name == "--table") {
                settings.tableFile = path;
            } else {
                settings.notificationsFile = path;
            }
        } else if (name == "--capture-key") {
            const auto text = value();
            // Empty text is refused too, so "--capture-key=" is an error and not a way to accept
            // any key.
            if (!text || text->empty()) {
                return usageError(name + " needs a value");
            }
            settings.captureKey = *text;
        } else if (name == "--anon-key" || name == "--admin-key" || name == "--jwt-secret") {
            const auto text = value();
            if (!text || text->empty()) {
                return usageError(name + " needs a value");
            }
            // The size is counted in bytes: 16 pass, 15 are refused.
            if (name == "--jwt-secret" && text->size() < 16) {
                return usageError("--jwt-secret needs at least 16 characters");
            }
            (name == "--anon-key"    ? settings.anonKey
             : name == "--admin-key" ? settings.adminKey
                                     : settings.jwtSecret) = *text;
        } else if (name == "--password-chars") {
            const auto text = value();
            static const std::map<std::string_view, PasswordCharacters> sets = {
                {"letters_digits", PasswordCharacters::lettersDigits},
                {"lower_upper_letters_digits", PasswordCharacters::lowerUpperLettersDigits},
                {"lower_upper_letters_digits_symbols", PasswordCharacters::lowerUpperLettersDigitsSymbols},
            };
            // A missing value is treated like an unknown name, so both get the message that lists
            // the accepted sets.
            const auto found = text ? sets.find(*text) : sets.end();
            if (found == sets.end()) {
                return usageError("--password-chars needs letters_digits, lower_upper_letters_digits or "
                                  "lower_upper_letters_digits_symbols");
            }
            settings.passwordCharacters = found->second;
        } else if (name == "--site-url" || name == "--redirect-allow") {
            const auto text = value();
            if (!text || text->find("://") == std::string::npos) {
                return usageError(name + " needs a URL with a scheme");
            }
            if (name == "--site-url") {
                settings.siteUrl = *text;
            } else {
                // The first use empties the default list and later ones append. Two uses therefore
                // leave exactly two entries, and the default pattern stays allowed only if it is
                // given again.
                if (!redirectsGiven) {
                    settings.redirectAllowList.clear();
                    redirectsGiven = true;
                }
                settings.redirectAllowList.push_back(*text);
            }
        } else if (name == "--delay") {
            const auto text = value();
            // Zero is accepted and means no wait; the upper limit amounts to ten minutes.
            const auto ms = text ? parseWhole(*text, 0, 600'000) : std::nullopt;
            if (!ms) {
                return usageError("--delay needs milliseconds from 0 to 600000");
            }
            settings.delay = std::chrono::milliseconds(*ms);
        } else if (name == "--fail") {
            const auto text = value();
            const auto failure = text ? parseFailure(*text) : std::nullopt;
            if (!failure) {
                return usageError("--fail needs STATUS[:COUNT[:PREFIX]], e.g. 503:2:/auth/v1/token");
            }
            // Rules are kept in the order given, which matters where one path fits several of them
            // and the first match is taken.
            settings.failures.push_back(*failure);
        } else {
            // Prints the argument as typed, since the name may have lost its "=value" part. The
            // index still points at it because no value was read on this path.
            return usageError("unknown option: " + arguments[i]);
        }
    }
    // Chosen after the loop, so the standard location is looked up only when no --data was given.
    settings.dataFolder = data ? *data : defaultDataFolder();
    return settings;
}

} // namespace backendsim
