#pragma once

// The test as a PTSL client of a running ProTools: raw requests through the generated stub, with
// bodies built as nlohmann JSON, never the program's client code.

#include <ProToolsSimulator/simulator/ProTools.h>
#include <ProToolsSimulator/tests/support/TempFolder.h>
#include <ProToolsSimulator/tests/support/TestClient.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ostream>
#include <string>

namespace ptsim {

// Test names and messages show a host as "2025.10.0".
inline void PrintTo(const HostVersion& version, std::ostream* out)
{
    *out << versionText(version);
}

} // namespace ptsim

namespace ptsim::test {

using Json = nlohmann::json;

struct HeaderVersion {
    int major = 2025;
    int minor = 10;
    int revision = 0;
};

// The status, the parsed body and the first error entry of one reply.
struct Answer {
    ptsl::Response response;
    int status = -1;
    Json body;   // null when the body is empty
    Json errors; // the "errors" list; empty when there is no error payload

    bool ok() const { return status == ptsl::TStatus_Completed && errors.empty(); }
    std::string errorType() const { return errors.empty() ? std::string() : errors[0].value("command_error_type", ""); }
    std::string errorMessage() const
    {
        return errors.empty() ? std::string() : errors[0].value("command_error_message", "");
    }
};

inline Answer toAnswer(const ptsl::Response& response)
{
    Answer answer;
    answer.response = response;
    answer.status = response.has_header() ? static_cast<int>(response.header().status()) : -1;
    if (!response.response_body_json().empty()) {
        answer.body = Json::parse(response.response_body_json());
    }
    answer.errors = Json::array();
    if (!response.response_error_json().empty()) {
        answer.errors = Json::parse(response.response_error_json()).at("errors");
    }
    return answer;
}

inline std::string describe(const Answer& answer)
{
    return "status " + std::to_string(answer.status) + " body " + answer.response.response_body_json() + " error "
           + answer.response.response_error_json();
}

// A running simulated Pro Tools of one release, with a sessions folder of its own.
class Simulator {
public:
    explicit Simulator(HostVersion host = {2025, 10, 0})
        : proTools(optionsFor(host, folder.path()))
        , client(proTools.server().start(0))
    {
    }

    ptsl::Request request(int command, const Json& body) const
    {
        ptsl::Request request =
            makeRequest(command, body.is_null() ? std::string() : body.dump(), std::to_string(++taskCounter));
        request.mutable_header()->set_version(header.major);
        request.mutable_header()->set_version_minor(header.minor);
        request.mutable_header()->set_version_revision(header.revision);
        request.mutable_header()->set_session_id(connectionId);
        return request;
    }

    // One unary command; a failed gRPC call fails the test.
    Answer send(int command, const Json& body = nullptr)
    {
        ptsl::Response response;
        const grpc::Status status = client.send(request(command, body), response);
        EXPECT_TRUE(status.ok()) << status.error_message();
        return toAnswer(response);
    }

    // Sends and expects success; returns the parsed body.
    Json expectOk(int command, const Json& body = nullptr)
    {
        const Answer answer = send(command, body);
        EXPECT_TRUE(answer.ok()) << "command " << command << ": " << describe(answer);
        return answer.body;
    }

    std::string registerConnection()
    {
        const Json reply =
            expectOk(ptsl::CId_RegisterConnection, {{"company_name", "Velto!"}, {"application_name", "Quenda 2"}});
        connectionId = reply.value("session_id", "");
        return connectionId;
    }

    std::filesystem::path sessionsFolder() const { return folder.path() / "Sessions"; }

    // CreateSession through PTSL, in the body the host's vocabulary needs (the same for all).
    Answer createSession(const std::string& name, const std::string& sampleRate = "SR_48000",
                         const std::string& bitDepth = "Bit24")
    {
        return send(ptsl::CId_CreateSession, {{"session_name", name},
                                              {"session_location", sessionsFolder().string()},
                                              {"file_type", "FT_WAVE"},
                                              {"sample_rate", sampleRate},
                                              {"bit_depth", bitDepth},
                                              {"input_output_settings", "IO_Last"},
                                              {"is_interleaved", true},
                                              {"is_cloud_project", false},
                                              {"create_from_template", false},
                                              {"template_group", ""},
                                              {"template_name", ""}});
    }

    TempFolder folder;
    ProTools proTools;
    TestClient client;
    HeaderVersion header;
    std::string connectionId;
    mutable long long taskCounter = 0;

private:
    static ProToolsOptions optionsFor(HostVersion host, const std::filesystem::path& root)
    {
        ProToolsOptions options;
        options.host = host;
        options.templatesFolder = root / "Session Templates";
        options.volumeName = "Macintosh HD";
        return options;
    }
};

inline NewSession newSession(const std::string& name, const std::filesystem::path& location)
{
    NewSession wanted;
    wanted.name = name;
    wanted.location = location;
    return wanted;
}

inline constexpr HostVersion olderHost{2024, 10, 0};
inline constexpr HostVersion host2025_6{2025, 6, 0};
inline constexpr HostVersion host2025_10{2025, 10, 0};

} // namespace ptsim::test
