#pragma once

#include <ProToolsSimulator/commands/Context.h>
#include <ProToolsSimulator/schema/bodies.pb.h>

#include <nlohmann/json.hpp>

#include <string>

namespace ptsim {

using OrderedJson = nlohmann::ordered_json;

// A "pagination_request" {limit, offset} (limit 0: everything) applied to a count:
// the [first, last) range of items to return, and the "pagination_response" to send back.
struct Page {
    std::size_t first = 0;
    std::size_t last = 0;
    OrderedJson response;
};
Page pageOf(const bodies::PaginationRequest& request, std::size_t total);

// Commands that take no body refuse any member of one sent anyway.
void expectEmptyBody(const Context& context);

} // namespace ptsim
