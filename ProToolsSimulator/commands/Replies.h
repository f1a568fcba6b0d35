#pragma once

#include <ProToolsSimulator/commands/Context.h>
#include <ProToolsSimulator/schema/bodies.pb.h>

#include <nlohmann/json.hpp>

#include <string>

namespace ptsim {

using OrderedJson = nlohmann::ordered_json;

// Commands that take no parameters refuse any member in a body that is sent anyway.
void expectNoParameters(const Context& context);

// Reads a "pagination_request" {limit, offset} (limit 0: everything) and applies it to a count:
// the [first, last) range of items to return, and the "pagination_response" to send back.
struct Page {
    std::size_t first = 0;
    std::size_t last = 0;
    OrderedJson response;
};
Page readPage(Body& body, std::size_t total);
Page pageOf(const bodies::PaginationRequest& request, std::size_t total);

// Commands that take no body refuse any member of one sent anyway.
void expectEmptyBody(const Context& context);

} // namespace ptsim
