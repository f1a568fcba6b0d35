#include <app/tolm/TolmRegistry.h>

namespace quenda::app::tolm {

TolmRegistry& TolmRegistry::shared()
{
    static TolmRegistry* const instance = new TolmRegistry; // lives as long as the process
    return *instance;
}

TolmRegistry::~TolmRegistry() = default;

void TolmRegistry::addFactory(std::string name, TolmFactory factory)
{
    // Assigning over an entry destroys the factory it held, and with it the builder.
    fixtures.insert_or_assign(std::move(name), std::move(factory));
}

std::vector<std::string> TolmRegistry::names() const
{
    std::vector<std::string> result;
    result.reserve(fixtures.size());
    for (const auto& [name, factory] : fixtures) {
        result.push_back(name);
    }
    return result;
}

const TolmFactory* TolmRegistry::factory(const std::string& name) const
{
    const auto found = fixtures.find(name);
    return found == fixtures.end() ? nullptr : &found->second;
}

void TolmRegistry::removeAll()
{
    fixtures.clear();
}

} // namespace quenda::app::tolm
