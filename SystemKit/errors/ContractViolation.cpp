#include <SystemKit/errors/ContractViolation.h>

#include <SystemKit/internal/Loggers.h>

#include <cstdio>
#include <exception>

namespace sk {

namespace {

std::string faultText(std::string_view where, std::string_view what)
{
    std::string text(where);
    text += ": ";
    text += what;
    return text;
}

} // namespace

void throwContractViolation(std::string_view where, std::string_view what)
{
    std::string text = faultText(where, what);
    contractLogger().fault("contract broken: ", log::pub(text));
    throw ContractViolation(std::move(text));
}

void terminateOnContractViolation(std::string_view where, std::string_view what)
{
    const std::string text = faultText(where, what);
    contractLogger().fault("contract broken, ending the process: ", log::pub(text));
    // Written here as well: the console sink may be switched off, and this is the last word.
    std::fprintf(stderr, "fatal: contract broken: %s\n", text.c_str());
    std::fflush(stderr);
    std::terminate();
}

} // namespace sk
