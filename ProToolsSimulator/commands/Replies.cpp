/*
 * Turns pagination requests into index ranges and refuses bodies on commands that take none.
 */
#include <ProToolsSimulator/commands/Replies.h>

#include <google/protobuf/empty.pb.h>

#include <algorithm>

namespace ptsim {

Page pageOf(const bodies::PaginationRequest& request, std::size_t total)
{
    const long long limit = request.limit();
    const long long offset = request.offset();
    if (limit < 0 || offset < 0) {
        throw invalidParameter("The pagination limit and offset must not be negative");
    }
    Page page;
    // An offset past the end gives an empty range: total 10, offset 25 and limit 5 set first and
    // last to 10, while the response repeats the values sent.
    page.first = std::min(total, static_cast<std::size_t>(offset));
    page.last = limit == 0 ? total : std::min(total, page.first + static_cast<std::size_t>(limit));
    page.response = {{"total", total}, {"limit", limit}, {"offset", offset}};
    return page;
}

void expectEmptyBody(const Context& context)
{
    context.request<google::protobuf::Empty>();
}

} // namespace ptsim
