/*
 * Builds the usual kinds of reply, starting from a default Reply whose header says completed, and
 * the JSON text that failed replies carry.
 */
#include <ProToolsSimulator/ptsl/Reply.h>

#include <nlohmann/json.hpp>

namespace ptsim {

std::string errorPayload(const std::vector<PTSLError>& errors)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const PTSLError& error : errors) {
        list.push_back({{"command_error_type", error.type},
                        {"command_error_message", error.message},
                        {"is_warning", error.isWarning}});
    }
    return nlohmann::ordered_json{{"errors", std::move(list)}}.dump();
}

Reply Reply::completed(std::string body)
{
    Reply reply;
    reply.body = std::move(body);
    return reply;
}

Reply Reply::failed(const std::vector<PTSLError>& errors)
{
    Reply reply;
    // The header can be dereferenced unchecked because a default Reply always has one.
    reply.header->status = taskStatus::failed;
    reply.error = errorPayload(errors);
    return reply;
}

Reply Reply::failedCall(grpc::Status status)
{
    Reply reply;
    // The header still says completed here; StreamController::push looks at callFailure first and
    // sends no message.
    reply.callFailure = std::move(status);
    return reply;
}

} // namespace ptsim
