#pragma once

// Small knowledge bases written inline as JSON, built without the cache. Each entry is one JSON
// object: smallKnowledgeBase({R"({"category":"DRUMS","instrument":"Kick","keep":"kick"})"}). Forms match as
// written, so they are written in lower case.

#include <VeltoRenameKit/knowledge/KnowledgeBase.h>

#include "tests/knowledge/KnowledgeBaseTestSupport.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace vrk::test {

// The whole JSON document.
inline std::shared_ptr<const KnowledgeBase> knowledgeBaseFromJson(std::string_view json)
{
    return std::make_shared<const KnowledgeBase>(knowledgeBaseOf(json));
}

// Version 1 with these instrument and general-information objects, in this order.
inline std::shared_ptr<const KnowledgeBase> smallKnowledgeBase(std::initializer_list<std::string_view> instruments,
                                                               std::initializer_list<std::string_view> generalInfo = {})
{
    const auto array = [](std::initializer_list<std::string_view> objects) {
        std::string out = "[";
        for (std::string_view object : objects) {
            if (out.size() > 1) {
                out += ',';
            }
            out += object;
        }
        return out + "]";
    };
    return knowledgeBaseFromJson(R"({"version":1,"instruments":)" + array(instruments) + R"(,"generalInfo":)"
                                 + array(generalInfo) + "}");
}

} // namespace vrk::test
