#pragma once

// Bodies as any client of the published schema writes and reads them.

#include <google/protobuf/message.h>
#include <google/protobuf/util/json_util.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <memory>
#include <string>

namespace ptsim::test {

// A body with every member named in its lowerCamelCase JSON form, at any depth.
inline nlohmann::json camelCased(const nlohmann::json& body)
{
    if (body.is_array()) {
        nlohmann::json elements = nlohmann::json::array();
        for (const nlohmann::json& element : body) {
            elements.push_back(camelCased(element));
        }
        return elements;
    }
    if (!body.is_object()) {
        return body;
    }
    nlohmann::json members = nlohmann::json::object();
    for (const auto& [key, value] : body.items()) {
        std::string name;
        bool upper = false;
        for (const char c : key) {
            if (c == '_') {
                upper = true;
                continue;
            }
            name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            upper = false;
        }
        members[name] = camelCased(value);
    }
    return members;
}

// A reply text reads strictly as the published message of the prototype's type, as a reader
// generated from the schema reads it: a member or a word the message lacks fails. The empty text
// is the empty message.
inline void expectPublished(const google::protobuf::Message& prototype, const std::string& text)
{
    if (text.empty()) {
        return;
    }
    const std::unique_ptr<google::protobuf::Message> message(prototype.New());
    const auto status = google::protobuf::util::JsonStringToMessage(text, message.get());
    EXPECT_TRUE(status.ok()) << prototype.GetTypeName() << ": " << status.message() << " in " << text;
}

template <class Message> void expectPublished(const nlohmann::json& reply)
{
    expectPublished(Message::default_instance(), reply.dump());
}

} // namespace ptsim::test
