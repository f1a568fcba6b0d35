/*
 * Keeps one process-wide tally per ProToolsState address, with a single mutex around both the
 * increment and the read. A state that was never counted reads as 0 and gains no entry by being
 * asked.
 */
#include <ProToolsSimulator/commands/SessionDataImports.h>

#include <map>
#include <mutex>

namespace ptsim {

namespace {

std::mutex countsMutex;
std::map<const ProToolsState*, std::size_t>& counts()
{
    static std::map<const ProToolsState*, std::size_t> byState;
    return byState;
}

} // namespace

void countSessionDataImport(const ProToolsState& state)
{
    std::lock_guard lock(countsMutex);
    ++counts()[&state];
}

std::size_t sessionDataImports(const ProToolsState& state)
{
    std::lock_guard lock(countsMutex);
    const auto found = counts().find(&state);
    return found == counts().end() ? 0 : found->second;
}

} // namespace ptsim
