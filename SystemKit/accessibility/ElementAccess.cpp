#include <SystemKit/accessibility/ElementAccess.h>

#include <SystemKit/accessibility/Backend.h>

namespace sk::ax {

namespace {

// A handle made on no backend (only a tree's stored values hold such) reaches nothing.
Backend* backendOf(const Element& element)
{
    return element.backend().get();
}

} // namespace

Value attributeValue(const Element& element, std::string_view attribute)
{
    auto* backend = backendOf(element);
    if (backend == nullptr) {
        return {};
    }
    auto answer = backend->read(element, attribute, element.effectiveTimeout());
    return answer.ok() ? std::move(answer.value) : Value();
}

std::optional<std::string> textAttribute(const Element& element, std::string_view attribute)
{
    return attributeValue(element, attribute).text();
}

std::optional<double> numberAttribute(const Element& element, std::string_view attribute)
{
    return attributeValue(element, attribute).number();
}

std::optional<bool> boolAttribute(const Element& element, std::string_view attribute)
{
    return attributeValue(element, attribute).boolean();
}

std::optional<Element> elementAttribute(const Element& element, std::string_view attribute)
{
    return attributeValue(element, attribute).element();
}

std::optional<Value::List> listAttribute(const Element& element, std::string_view attribute)
{
    return attributeValue(element, attribute).list();
}

std::optional<std::vector<Element>> elementListAttribute(const Element& element, std::string_view attribute)
{
    return attributeValue(element, attribute).elementList();
}

std::optional<Point> pointAttribute(const Element& element, std::string_view attribute)
{
    return attributeValue(element, attribute).point();
}

std::optional<Size> sizeAttribute(const Element& element, std::string_view attribute)
{
    return attributeValue(element, attribute).size();
}

std::optional<std::vector<Value>> attributeValues(const Element& element, const std::vector<std::string>& attributes)
{
    auto* backend = backendOf(element);
    if (backend == nullptr) {
        return std::nullopt;
    }
    auto answer = backend->readMany(element, attributes, element.effectiveTimeout());
    if (!answer.ok() || answer.value.size() != attributes.size()) {
        return std::nullopt;
    }
    std::vector<Value> values;
    values.reserve(answer.value.size());
    for (auto& slot : answer.value) {
        values.push_back(slot.ok() ? std::move(slot.value) : Value());
    }
    return values;
}

std::vector<std::string> attributeNames(const Element& element)
{
    auto* backend = backendOf(element);
    if (backend == nullptr) {
        return {};
    }
    auto answer = backend->attributeNames(element, element.effectiveTimeout());
    return answer.ok() ? std::move(answer.value) : std::vector<std::string>{};
}

bool isAttributeSettable(const Element& element, std::string_view attribute)
{
    auto* backend = backendOf(element);
    if (backend == nullptr) {
        return false;
    }
    const auto answer = backend->isSettable(element, attribute, element.effectiveTimeout());
    return answer.ok() && answer.value;
}

std::vector<std::string> actionNames(const Element& element)
{
    auto* backend = backendOf(element);
    if (backend == nullptr) {
        return {};
    }
    auto answer = backend->actionNames(element, element.effectiveTimeout());
    return answer.ok() ? std::move(answer.value) : std::vector<std::string>{};
}

bool setAttributeValue(const Element& element, std::string_view attribute, const Value& value)
{
    auto* backend = backendOf(element);
    return backend != nullptr
           && backend->write(element, attribute, value, element.effectiveTimeout()) == Status::success;
}

bool performAction(const Element& element, std::string_view action)
{
    auto* backend = backendOf(element);
    return backend != nullptr && backend->perform(element, action, element.effectiveTimeout()) == Status::success;
}

} // namespace sk::ax
