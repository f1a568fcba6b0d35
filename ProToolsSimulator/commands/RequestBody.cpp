/*
 * Parses a request's JSON text into a protobuf message, then walks the JSON beside the message's
 * descriptor to refuse what the host's release does not know. The second pass needs the JSON
 * because the filled message no longer tells which name of an enumeration value was sent.
 * checkObject and checkValue call each other to descend into nested messages, extending the path
 * used in errors.
 */
#include <ProToolsSimulator/commands/RequestBody.h>

#include <ProToolsSimulator/commands/CommandError.h>
#include <ProToolsSimulator/host/Vocabulary.h>

#include <google/protobuf/util/json_util.h>

namespace ptsim {

namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;

// The member a JSON key names: its own name or its lowerCamelCase JSON name.
const FieldDescriptor* memberNamed(const Descriptor& type, const std::string& key)
{
    if (const FieldDescriptor* field = type.FindFieldByName(key)) {
        return field;
    }
    for (int i = 0; i < type.field_count(); ++i) {
        if (type.field(i)->json_name() == key) {
            return type.field(i);
        }
    }
    return nullptr;
}

void checkObject(const nlohmann::json& object, const Descriptor& type, const HostPersonality& host,
                 const std::string& prefix);

// One value of a member (an element, for a repeated one).
void checkValue(const nlohmann::json& value, const FieldDescriptor& field, const HostPersonality& host,
                const std::string& path)
{
    // Only names are checked against the release; a number passes. The lookup finds the exact name
    // sent, so aliases of one number are judged separately.
    if (field.type() == FieldDescriptor::TYPE_ENUM && value.is_string()) {
        const std::string name = value.get<std::string>();
        const auto* word = field.enum_type()->FindValueByName(name);
        if (word != nullptr && !knowsWord(host, *word)) {
            throw invalidParameter("Invalid value '" + name + "' for parameter '" + path + "'");
        }
    } else if (field.type() == FieldDescriptor::TYPE_MESSAGE && value.is_object()) {
        checkObject(value, *field.message_type(), host, path + (field.is_repeated() ? "[]." : "."));
    }
}

void checkObject(const nlohmann::json& object, const Descriptor& type, const HostPersonality& host,
                 const std::string& prefix)
{
    for (const auto& [key, value] : object.items()) {
        const FieldDescriptor* field = memberNamed(type, key);
        if (field == nullptr) {
            continue; // the parser has taken it (protobuf's JSON reading is laxer on some keys)
        }
        // The path uses the schema's name, so a key sent as "sessionName" is reported as
        // "session_name".
        const std::string path = prefix + field->name();
        if (!knowsMember(host, *field)) {
            throw invalidParameter("Unknown parameter '" + path + "'");
        }
        // A repeated member sent as null is no array; it goes to checkValue, which lets it
        // through.
        if (field->is_repeated() && value.is_array()) {
            for (const nlohmann::json& element : value) {
                checkValue(element, *field, host, path);
            }
        } else {
            checkValue(value, *field, host, path);
        }
    }
}

} // namespace

void readRequestBody(const CallRecord& call, const HostPersonality& host, google::protobuf::Message& message)
{
    // Clearing first makes an empty body yield default values rather than the message's earlier
    // contents.
    message.Clear();
    if (call.rawBody.empty()) {
        return;
    }
    google::protobuf::util::JsonParseOptions options;
    options.ignore_unknown_fields = false;
    const auto status = google::protobuf::util::JsonStringToMessage(call.rawBody, &message, options);
    if (!status.ok()) {
        throw invalidParameter(std::string(status.message()));
    }
    if (call.body.is_object()) {
        checkObject(call.body, *message.GetDescriptor(), host, "");
    }
}

} // namespace ptsim
