#pragma once

// A registered client over a scripted Pro Tools of one version, for the tests of the command
// operations: what each operation sends, and what it makes of the replies.

#include <VeltoProToolsKit/client/GRPCPTSLClient.h>

#include "tests/fakes/FakePTSLTransport.h"

#include <SystemKit/logging/Logger.h>
#include <SystemKit/time/VirtualTime.h>
#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace opstest {

using ptk::FakePTSLTransport;
using ptk::PTSLCommand;
using ptk::PTSLVersion;
using quenda::test::runTask;

using HostVersion = std::optional<PTSLVersion>;
inline HostVersion host(int major, int minor, int revision)
{
    return PTSLVersion{major, minor, revision};
}
inline const HostVersion unknownHost = std::nullopt;
inline const HostVersion olderHost = host(2025, 5, 9);
inline const HostVersion host2025_6 = host(2025, 6, 0);
inline const HostVersion host2025_10 = host(2025, 10, 0);

// The four hosts whose words differ: unknown, older than 2025.6, 2025.6 and 2025.10.
struct NamedHost {
    const char* label;
    HostVersion version;
};
inline const std::vector<NamedHost> fourHosts{
    {"unknown", unknownHost}, {"2025.5.9", olderHost}, {"2025.6.0", host2025_6}, {"2025.10.0", host2025_10}};

class Operations {
public:
    // Registers as the program does; `version` is what Pro Tools reports (none: it says nothing).
    explicit Operations(HostVersion version)
    {
        transport->reply(PTSLCommand::registerConnection, FakePTSLTransport::registered("conn-1", version));
        runTask(client.connect("Test Co", "Client Tests"));
        EXPECT_EQ(client.hostVersion(), version);
        registration_ = transport->sent().size();
    }

    std::shared_ptr<FakePTSLTransport> transport = std::make_shared<FakePTSLTransport>();
    sk::VirtualTime time;
    ptk::GRPCPTSLClient client{"127.0.0.1",
                               31416,
                               transport,
                               "",
                               ptk::PTSLHeaderVersion::v2025_10,
                               ptk::RegistrationIdentity{"Test Co", "Client Tests"},
                               time};

    void answer(PTSLCommand command, std::string body)
    {
        transport->reply(command, FakePTSLTransport::ok(std::move(body)));
    }

    // The commands the operations sent, after the registration.
    std::vector<PTSLCommand> commands() const
    {
        std::vector<PTSLCommand> sent;
        for (std::size_t i = registration_; i < transport->sent().size(); ++i) {
            sent.push_back(transport->sent()[i].request.command);
        }
        return sent;
    }
    // Their body texts, in the order sent.
    std::vector<std::string> bodies() const
    {
        std::vector<std::string> sent;
        for (std::size_t i = registration_; i < transport->sent().size(); ++i) {
            sent.push_back(transport->sent()[i].request.bodyJSON);
        }
        return sent;
    }
    std::string body(PTSLCommand command) const { return transport->last(command).request.bodyJSON; }

private:
    std::size_t registration_ = 0;
};

// The library's log lines, each as "<level> <message>".
inline std::vector<std::string> logLines(sk::log::ScopedCapture& capture)
{
    std::vector<std::string> lines;
    for (const sk::log::Entry& entry : capture.sink().entries()) {
        if (entry.subsystem == "com.velto.VeltoProToolsKit") {
            lines.push_back(std::string(sk::log::levelName(entry.level)) + " " + entry.message(false));
        }
    }
    return lines;
}

// The error of type E that the task ends with; fails the test when it ends otherwise.
template <class E, class T> std::optional<E> errorOf(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
        ADD_FAILURE() << "the operation succeeded";
    } catch (const E& error) {
        return error;
    } catch (const std::exception& other) {
        ADD_FAILURE() << "another error: " << other.what();
    }
    return std::nullopt;
}

// The commandFailed text that a task ends with.
template <class T> std::string commandFailure(QCoro::Task<T> task)
{
    const std::optional<ptk::PTSLError> error = errorOf<ptk::PTSLError>(std::move(task));
    if (!error) {
        return "(no PTSLError)";
    }
    EXPECT_EQ(error->kind(), ptk::PTSLError::Case::commandFailed);
    return error->text();
}

} // namespace opstest
