#pragma once

#include <ProToolsSimulator/ptsl/CallScript.h>

#include <memory>
#include <stdexcept>

namespace grpc {
class Server;
}

namespace ptsim {

namespace internal {
class PTSLService;
}

class PTSLServerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The simulated Pro Tools' PTSL service (ptsl.PTSL) over plaintext HTTP/2 on 127.0.0.1.
// Calls are served on gRPC's threads and answered as its call script says.
class PTSLServer : public CallScript {
public:
    explicit PTSLServer(HostVersion host = {});
    ~PTSLServer();
    PTSLServer(const PTSLServer&) = delete;
    PTSLServer& operator=(const PTSLServer&) = delete;

    // Listens on 127.0.0.1:port (0: an ephemeral port) and returns the port; throws
    // PTSLServerError when it cannot listen (the port is taken). Already running: returns the
    // port it listens on. start, stop and restart are called from one thread (the test's).
    int start(int port = 0);
    // Chooses a free port on 127.0.0.1 for a later start(port()), without listening: a Pro Tools
    // that is still starting, whose port refuses connections until it listens. Returns the port;
    // while running, the port it listens on. Throws PTSLServerError when no port can be had.
    int reservePort();
    // Drops the listener and every open call (clients see the connection go).
    void stop();
    // Stops, then listens again on the same port.
    int restart();
    bool isRunning() const;
    int port() const; // the last port listened on; 0 before the first start

private:
    std::unique_ptr<internal::PTSLService> service_;
    std::unique_ptr<grpc::Server> server_;
    int port_ = 0;
};

} // namespace ptsim
