#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace sk {

// A caller broke a rule of an interface it uses (two next() at once on one channel consumer,
// a second identity for the process). Such rules are checked in every build: a broken one
// would otherwise hang or race far from its cause.
class ContractViolation : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Logs "<where>: <what>" as a fault and throws ContractViolation with that text: for rules
// whose caller can still be told.
[[noreturn]] void throwContractViolation(std::string_view where, std::string_view what);

// Logs the fault, writes it to stderr and ends the process (std::terminate): for rules broken
// where nobody can be told, such as a main-thread-only call made on another thread.
[[noreturn]] void terminateOnContractViolation(std::string_view where, std::string_view what);

} // namespace sk
