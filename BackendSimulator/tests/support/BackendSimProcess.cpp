/*
 * Runs backendsim as a child process and steers it over HTTP. Starting it passes a port, a data
 * folder and an admin key, then reads its standard output until the start-up lines are complete
 * and takes the two ports and the anon key from them. Ordinary requests go to the main port and
 * every control goes through admin() to the admin port, so controls still get through while the
 * main port refuses connections. Mails and the signing secret are read straight from files in the
 * data folder, which outlives a restart.
 */
#include <BackendSimulator/tests/support/BackendSimProcess.h>

#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QRandomGenerator>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>

namespace backendsim::test {

namespace {

// Applied twice in start(), once to launching the program and once to its start-up lines.
constexpr int startTimeoutMs = 20'000;
constexpr int stopTimeoutMs = 10'000;

// Joins four random 64-bit numbers as hex. Each is padded to 16 digits, so the key is 64
// characters long even when a number starts with zeros.
std::string randomKey()
{
    std::string key;
    for (int i = 0; i < 4; ++i) {
        key += QString::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, '0').toStdString();
    }
    return key;
}

// Gives an empty string when the file cannot be opened, so standardError() works before anything
// is logged.
std::string readText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Headers end at the first blank line and the rest is the text; without a blank line the whole
// file counts as headers and the text stays empty. Fields whose header is absent stay empty too.
SimMail readMail(const std::filesystem::path& file)
{
    SimMail mail;
    mail.file = file;
    const std::string content = readText(file);
    const std::size_t end = content.find("\n\n");
    std::istringstream headers(content.substr(0, end));
    mail.text = end == std::string::npos ? std::string() : content.substr(end + 2);
    std::string line;
    while (std::getline(headers, line)) {
        // Splits at the first colon followed by a space, so the colons inside a link stay in its
        // value.
        const std::size_t colon = line.find(": ");
        if (colon == std::string::npos) {
            continue;
        }
        const std::string name = line.substr(0, colon);
        const std::string value = line.substr(colon + 2);
        if (name == "To") {
            mail.to = value;
        } else if (name == "Subject") {
            mail.subject = value;
        } else if (name == "X-Backendsim-Type") {
            mail.type = value;
        } else if (name == "X-Backendsim-Code") {
            mail.code = value;
        } else if (name == "X-Backendsim-Link") {
            mail.link = value;
        }
    }
    return mail;
}

} // namespace

BackendSimProcess::BackendSimProcess(QStringList arguments) : BackendSimProcess(Options{std::move(arguments), false}) {}

// The admin key is made once here, not in start(), so it stays the same over restarts. Port 0 lets
// the system choose a free one.
BackendSimProcess::BackendSimProcess(Options options)
    : options_(std::move(options))
    , folder_(std::make_unique<QTemporaryDir>())
    , adminKey_(randomKey())
{
    if (!folder_->isValid()) {
        throw std::runtime_error("BackendSimProcess: cannot make a temporary folder");
    }
    start(0);
}

BackendSimProcess::~BackendSimProcess()
{
    stop();
}

std::string BackendSimProcess::baseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(port_);
}

std::string BackendSimProcess::authUrl() const
{
    return baseUrl() + "/auth/v1";
}

std::string BackendSimProcess::restUrl() const
{
    return baseUrl() + "/rest/v1";
}

std::filesystem::path BackendSimProcess::dataFolder() const
{
    // A subfolder, so that stderr.log lies beside the server's data and not in it.
    return std::filesystem::path(folder_->path().toStdString()) / "data";
}

std::filesystem::path BackendSimProcess::outboxFolder() const
{
    return dataFolder() / "outbox";
}

std::string BackendSimProcess::jwtSecret() const
{
    return nlohmann::json::parse(readText(dataFolder() / "secrets.json")).at("jwt_secret").get<std::string>();
}

std::string BackendSimProcess::standardError() const
{
    return readText(std::filesystem::path(folder_->path().toStdString()) / "stderr.log");
}

// Launches the process and returns only when its start-up lines have been read. It throws when the
// program cannot be launched, ends early or stays silent too long.
void BackendSimProcess::start(std::uint16_t port)
{
    QStringList arguments = {"--port", QString::number(port), "--data", QString::fromStdString(dataFolder().string())};
    if (!options_.slowHashing) {
        arguments << "--fast-hash";
    }
    arguments << options_.arguments;

    process_ = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Keys travel in the environment, not in the process list.
    environment.insert("BACKENDSIM_ADMIN_KEY", QString::fromStdString(adminKey_));
    process_->setProcessEnvironment(environment);
    // Appending keeps the output of earlier runs, so after a restart standardError() covers them
    // all.
    process_->setStandardErrorFile(folder_->path() + "/stderr.log", QIODevice::Append);
    // It goes when the test process goes, however that ends.
    process_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process_->start(QStringLiteral(BACKENDSIM_EXECUTABLE), arguments);
    if (!process_->waitForStarted(startTimeoutMs)) {
        throw std::runtime_error("BackendSimProcess: cannot start " BACKENDSIM_EXECUTABLE ": "
                                 + process_->errorString().toStdString());
    }
    // It says where it listens, then its key and outbox; the outbox line is the last.
    std::string seen;
    // The final newline matters: output may arrive in pieces, and a half-received outbox line must
    // not count as the end. back() is reached only after the search succeeds, so never on an empty
    // string.
    const auto complete = [&] { return seen.find("\noutbox ") != std::string::npos && seen.back() == '\n'; };
    QDeadlineTimer deadline(startTimeoutMs);
    while (true) {
        // What has arrived already first: waiting only reports data that comes later.
        seen += process_->readAllStandardOutput().toStdString();
        if (complete()) {
            break;
        }
        if (deadline.hasExpired() || process_->state() != QProcess::Running
            || !process_->waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            // The process may have written its last lines just before the wait failed, so the
            // output is read once more before giving up.
            seen += process_->readAllStandardOutput().toStdString();
            if (complete()) {
                break;
            }
            process_->kill();
            process_->waitForFinished(stopTimeoutMs);
            throw std::runtime_error("BackendSimProcess: backendsim did not start: " + seen + standardError());
        }
    }
    std::istringstream lines(seen);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.starts_with("listening on http://127.0.0.1:")) {
            port_ = static_cast<std::uint16_t>(std::stoi(line.substr(line.rfind(':') + 1)));
        } else if (line.starts_with("admin on http://127.0.0.1:")) {
            adminPort_ = static_cast<std::uint16_t>(std::stoi(line.substr(line.rfind(':') + 1)));
        } else if (line.starts_with("anon key ")) {
            anonKey_ = line.substr(9);
        }
    }
    if (port_ == 0 || adminPort_ == 0 || anonKey_.empty()) {
        throw std::runtime_error("BackendSimProcess: unexpected start-up lines: " + seen);
    }
}

// Asks the process to end, and kills it if it has not done so within ten seconds. Calling it
// again, or after the process ended by itself, does no harm. The ports and keys keep their last
// values.
void BackendSimProcess::stop()
{
    if (!process_) {
        return;
    }
    if (process_->state() != QProcess::NotRunning) {
        process_->terminate();
        if (!process_->waitForFinished(stopTimeoutMs)) {
            process_->kill();
            process_->waitForFinished(stopTimeoutMs);
        }
    }
    process_.reset();
}

bool BackendSimProcess::isRunning() const
{
    return process_ && process_->state() == QProcess::Running;
}

// New arguments are stored, so later restarts use them too. The second attempt follows any failed
// start, not only a taken port; if the arguments are at fault it fails as well and its exception
// reaches the caller.
void BackendSimProcess::restart(std::optional<QStringList> arguments)
{
    const std::uint16_t previous = port_;
    stop();
    if (arguments) {
        options_.arguments = *arguments;
    }
    try {
        start(previous);
    } catch (const std::runtime_error&) {
        // Someone took the port in between: any free one will do.
        stop();
        start(0);
    }
}

// A missing outbox gives an empty list, because the error code keeps the iterator from throwing
// when it opens the folder. The order comes from sorting the paths, so it depends on file names
// that sort by time of sending.
std::vector<SimMail> BackendSimProcess::mails() const
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(outboxFolder(), error)) {
        if (entry.path().extension() == ".eml") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    std::vector<SimMail> out;
    for (const auto& file : files) {
        out.push_back(readMail(file));
    }
    return out;
}

// Walks the sorted list from its end and takes the first match. The address must match the To
// header exactly; an empty one matches any mail.
std::optional<SimMail> BackendSimProcess::latestMail(const std::string& to) const
{
    const std::vector<SimMail> all = mails();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (to.empty() || it->to == to) {
            return *it;
        }
    }
    return std::nullopt;
}

std::string BackendSimProcess::latestCode(const std::string& to) const
{
    const auto mail = latestMail(to);
    if (!mail) {
        throw std::runtime_error("BackendSimProcess: no mail to " + to);
    }
    return mail->code;
}

std::string BackendSimProcess::latestLink(const std::string& to) const
{
    const auto mail = latestMail(to);
    if (!mail) {
        throw std::runtime_error("BackendSimProcess: no mail to " + to);
    }
    return mail->link;
}

SimResponse BackendSimProcess::request(const std::string& method, const std::string& target, const Headers& headers,
                                       const std::string& body) const
{
    return sendHttp(port_, SimRequest{method, target, headers, body});
}

// The default body is an empty object, so "{}" is sent even with GET; a null body is sent as no
// body at all. The exception text carries the status and the answer, so a failed test shows why
// the control was refused.
nlohmann::json BackendSimProcess::admin(const std::string& method, const std::string& route,
                                        const nlohmann::json& body) const
{
    const SimResponse response =
        sendHttp(adminPort_, SimRequest{method,
                                        "/_sim" + route,
                                        {{"X-Sim-Admin", adminKey_}, {"Content-Type", "application/json"}},
                                        body.is_null() ? std::string() : body.dump()});
    if (response.status != 200) {
        throw std::runtime_error("BackendSimProcess: " + method + " /_sim" + route + " gave "
                                 + std::to_string(response.status) + " " + response.body + response.error);
    }
    return response.json();
}

void BackendSimProcess::setDelay(std::chrono::milliseconds delay, const std::string& pathPrefix)
{
    admin("POST", "/delay", {{"ms", delay.count()}, {"path_prefix", pathPrefix}});
}

// The three fixed fields are written after the details and so win over entries of the same name.
// Details that are not an object are ignored. failNext(503, 1, "/auth/v1/token") sends status 503,
// count 1 and that prefix.
void BackendSimProcess::failNext(int status, int count, const std::string& pathPrefix, const nlohmann::json& details)
{
    nlohmann::json body = details.is_object() ? details : nlohmann::json::object();
    body["status"] = status;
    body["count"] = count;
    body["path_prefix"] = pathPrefix;
    admin("POST", "/fail", body);
}

void BackendSimProcess::refuseConnections(RefusalMode mode)
{
    admin("POST", "/refuse", {{"mode", mode == RefusalMode::stopListening ? "stop-listening" : "drop"}});
}

void BackendSimProcess::acceptConnections()
{
    admin("POST", "/accept");
}

void BackendSimProcess::expireAllTokens()
{
    admin("POST", "/tokens/expire");
}

void BackendSimProcess::revokeAllSessions()
{
    admin("POST", "/sessions/revoke");
}

void BackendSimProcess::advanceClock(std::chrono::seconds seconds)
{
    admin("POST", "/clock/advance", {{"seconds", seconds.count()}});
}

void BackendSimProcess::setNotificationsListMissing(bool missing)
{
    admin("POST", "/notifications/list", {{"missing", missing}});
}

void BackendSimProcess::setNotifications(const nlohmann::json& listBody)
{
    admin("PUT", "/notifications", listBody);
}

void BackendSimProcess::setTables(const nlohmann::json& tables)
{
    admin("PUT", "/tables", tables);
}

// Unwraps the list, so callers can index the events directly.
nlohmann::json BackendSimProcess::captures() const
{
    return admin("GET", "/captures")["captures"];
}

void BackendSimProcess::clearCaptures()
{
    admin("DELETE", "/captures");
}

void BackendSimProcess::resetFaults()
{
    admin("POST", "/reset");
}

} // namespace backendsim::test
