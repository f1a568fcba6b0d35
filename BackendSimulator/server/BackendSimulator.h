#pragma once

// The whole stand-in: the services behind one HTTP listener, the gateway's key check in front
// of the authentication and table APIs, the fault controls and the admin routes under /_sim.
//
// One origin serves everything: "http://127.0.0.1:<port>" is both the backend's address
// (SUPABASE_URL: /auth/v1, /rest/v1) and the web origin of the notifications (/api/app/...).
// The analytics capture endpoints (/batch/, /i/v0/e/ and their older names) take events as the
// analytics service does, without the gateway's key check: their key is in the body.

#include <BackendSimulator/auth/AccountStore.h>
#include <BackendSimulator/auth/AuthService.h>
#include <BackendSimulator/auth/Outbox.h>
#include <BackendSimulator/capture/CaptureService.h>
#include <BackendSimulator/forms/HostedForms.h>
#include <BackendSimulator/control/FaultControls.h>
#include <BackendSimulator/core/DataFiles.h>
#include <BackendSimulator/core/Settings.h>
#include <BackendSimulator/core/SimClock.h>
#include <BackendSimulator/http/HttpListener.h>
#include <BackendSimulator/notifications/NotificationService.h>
#include <BackendSimulator/storage/StorageService.h>
#include <BackendSimulator/table/TableService.h>

#include <SystemKit/time/Clock.h>

#include <QObject>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace backendsim {

class BackendSimulator final : public QObject {
    Q_OBJECT
public:
    using LogLine = std::function<void(const std::string&)>;

    // Reads the data folder and the files named in the settings; throws std::runtime_error
    // when one cannot be read.
    BackendSimulator(Settings settings, const sk::Clock& clock, LogLine log);
    ~BackendSimulator() override;

    // Listens on both ports; throws ListenError.
    void start();
    std::uint16_t port() const { return listener_->mainPort(); }
    std::uint16_t adminPort() const { return listener_->adminPort(); }
    std::string baseUrl() const;
    const Secrets& secrets() const { return secrets_; }
    const std::filesystem::path& outboxFolder() const { return outbox_->folder(); }

    // The services' answer to a request of the main port, and the admin routes' to one of
    // the admin port; public so that tests can call them without a socket.
    HttpResponse handle(const HttpRequest& request);
    HttpResponse handleAdmin(const HttpRequest& request);

private:
    HttpResponse route(const HttpRequest& request);
    HttpResponse failureResponse(const HttpRequest& request, const FailureRule& rule) const;
    HttpResponse adminRoute(const HttpRequest& request);
    void applyRefusal(Refusal refusal);
    void record(const HttpRequest& request, const HttpResponse& response);

    Settings settings_;
    SimClock clock_;
    LogLine log_;
    Secrets secrets_;
    std::unique_ptr<AccountStore> store_;
    std::unique_ptr<Outbox> outbox_;
    std::unique_ptr<AuthService> auth_;
    std::unique_ptr<TableService> tables_;
    std::unique_ptr<NotificationService> notifications_;
    std::unique_ptr<CaptureService> captures_;
    HostedForms forms_;
    std::unique_ptr<StorageService> storage_;
    FaultControls faults_;
    std::unique_ptr<HttpListener> listener_;
    std::deque<Json> journal_;
};

} // namespace backendsim
