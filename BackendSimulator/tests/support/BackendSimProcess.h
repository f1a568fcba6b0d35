#pragma once

// backendsim as a process of a test: started on a free loopback port with a fresh data folder,
// stopped when the object goes (also when the test fails; and the process ends with the test
// process should that die). Everything the real backend would be reached through is here:
//
//   // CMakeLists.txt of the module whose tests use it (builds backendsim first):
//   //   target_link_libraries(<tests> PRIVATE BackendSimTestSupport)
//   #include <BackendSimulator/tests/support/BackendSimProcess.h>
//
//   backendsim::test::BackendSimProcess backend;              // or ({"--autoconfirm", ...})
//   configure(backend.baseUrl(), backend.anonKey());          // SUPABASE_URL, SUPABASE_ANON_KEY;
//                                                             // also the notifications' origin
//   ... the client signs up "ada@example.com" ...
//   const std::string code = backend.latestCode("ada@example.com");   // the e-mailed code
//   const std::string link = backend.latestLink("ada@example.com");   // its link
//   backend.failNext(503, 1, "/auth/v1/token");               // the next refresh answers 503
//   backend.refuseConnections();                              // nothing listens any more
//   backend.acceptConnections();
//   backend.expireAllTokens();                                // access tokens signed so far expire
//   backend.advanceClock(std::chrono::seconds(3601));         // the server's time jumps
//   backend.restart();                                        // same data folder and port
//   const nlohmann::json events = backend.captures();         // what the analytics client sent
//
// Options are backendsim's (`backendsim --help`); --fast-hash is added unless the arguments say
// otherwise with `slowHashing`. Controls throw std::runtime_error when backendsim refuses them.

#include <BackendSimulator/tests/support/SimHttpClient.h>

#include <nlohmann/json.hpp>

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace backendsim::test {

// One mail of the outbox.
struct SimMail {
    std::filesystem::path file;
    std::string to;
    std::string type; // "signup", "recovery", "email_change"
    std::string subject;
    std::string code; // the six-digit (or longer) code
    std::string link; // the verification link, on this server
    std::string text;
};

enum class RefusalMode {
    stopListening,   // connections are refused (ECONNREFUSED)
    dropConnections, // connections are accepted and closed at once, without an answer
};

class BackendSimProcess {
public:
    struct Options {
        QStringList arguments;
        bool slowHashing = false; // the normal password hashing cost instead of --fast-hash
    };

    // Starts backendsim and waits until it listens; throws std::runtime_error when it does not.
    explicit BackendSimProcess(QStringList arguments = {});
    explicit BackendSimProcess(Options options);
    ~BackendSimProcess();
    BackendSimProcess(const BackendSimProcess&) = delete;
    BackendSimProcess& operator=(const BackendSimProcess&) = delete;

    // --- Where it is -----------------------------------------------------------------------
    std::uint16_t port() const { return port_; }
    std::uint16_t adminPort() const { return adminPort_; }
    std::string baseUrl() const; // "http://127.0.0.1:<port>"
    std::string authUrl() const; // baseUrl() + "/auth/v1"
    std::string restUrl() const; // baseUrl() + "/rest/v1"
    const std::string& anonKey() const { return anonKey_; }
    const std::string& adminKey() const { return adminKey_; }
    // The secret that signs access tokens (kept in the data folder).
    std::string jwtSecret() const;
    std::filesystem::path dataFolder() const;
    std::filesystem::path outboxFolder() const;
    // What it printed to standard error so far.
    std::string standardError() const;

    // --- Its outbox ------------------------------------------------------------------------
    std::vector<SimMail> mails() const; // oldest first
    // The newest mail, to the address when one is given.
    std::optional<SimMail> latestMail(const std::string& to = {}) const;
    // The newest mail's code and link to the address; throw std::runtime_error when there is none.
    std::string latestCode(const std::string& to) const;
    std::string latestLink(const std::string& to) const;

    // --- Its analytics captures ------------------------------------------------------------
    // The events the capture endpoints took, oldest first: each {"event", "distinct_id",
    // "properties", "api_key", "path"} and, when sent, "timestamp", "uuid", "sent_at".
    nlohmann::json captures() const;
    void clearCaptures();

    // --- Requests --------------------------------------------------------------------------
    // A raw request to the main port; nothing is added but Host, Connection and Content-Length.
    SimResponse request(const std::string& method, const std::string& target, const Headers& headers = {},
                        const std::string& body = {}) const;
    // A request to the test controls (`/_sim/...`); throws std::runtime_error unless it gives 200.
    nlohmann::json admin(const std::string& method, const std::string& route,
                         const nlohmann::json& body = nlohmann::json::object()) const;

    // --- Faults ----------------------------------------------------------------------------
    // Each answer whose path starts with the prefix waits this long (0 removes the delay).
    void setDelay(std::chrono::milliseconds delay, const std::string& pathPrefix = {});
    // The next `count` requests whose path starts with the prefix answer `status`, in the
    // service's error form; `details` may give "error_code", "message" or a whole "body".
    void failNext(int status, int count = 1, const std::string& pathPrefix = {},
                  const nlohmann::json& details = nlohmann::json::object());
    void refuseConnections(RefusalMode mode = RefusalMode::stopListening);
    void acceptConnections();
    void expireAllTokens();
    void revokeAllSessions();
    void advanceClock(std::chrono::seconds seconds);
    void setNotificationsListMissing(bool missing);
    void setNotifications(const nlohmann::json& listBody);
    void setTables(const nlohmann::json& tables);
    void resetFaults();

    // --- Life ------------------------------------------------------------------------------
    // Stops it and starts it again on the same data folder and, when it is still free, the same
    // port; new arguments replace the old ones when given.
    void restart(std::optional<QStringList> arguments = std::nullopt);
    void stop();
    bool isRunning() const;

private:
    void start(std::uint16_t port);

    Options options_;
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<QProcess> process_;
    std::uint16_t port_ = 0;
    std::uint16_t adminPort_ = 0;
    std::string anonKey_;
    std::string adminKey_;
};

} // namespace backendsim::test
