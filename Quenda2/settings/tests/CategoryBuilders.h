/*
 * Builds small InstrumentType and ImportCategoryDefault values for tests, with one word as both id
 * and name of an instrument, so a match on either sees the same text.
 */
#pragma once

// Small import categories for the resolution and vocabulary tests.

#include <Quenda2/settings/ImportCategoryDefault.h>

#include <string>
#include <utility>
#include <vector>

namespace quenda::test {

inline InstrumentType builtIn(std::string word)
{
    return {word, word, false};
}

inline InstrumentType custom(std::string word)
{
    return {word, word, true};
}

inline ImportCategoryDefault category(std::string id, std::string name, std::vector<InstrumentType> instruments = {})
{
    // Fields not set here keep the type's own defaults.
    ImportCategoryDefault c;
    c.id = std::move(id);
    c.name = std::move(name);
    c.instruments = std::move(instruments);
    return c;
}

} // namespace quenda::test
