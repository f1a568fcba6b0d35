/*
 * Reads, rebuilds and prints the variant behind an attribute value. The typed readings share one
 * helper that copies out the alternative asked for if it is the one held, so none of them converts
 * between kinds. Rebinding to a backend builds a new value, descending through nested lists, and
 * leaves the source untouched. Printing tries the typed readings in turn and treats what remains
 * as a list.
 */
#include <SystemKit/accessibility/Value.h>

#include <ostream>

namespace sk::ax {

namespace {

// Matches the exact alternative: a value made from the int 3 holds a double, so asking for a bool
// gives nothing.
template <typename T, typename Variant> std::optional<T> held(const Variant& data)
{
    if (const auto* found = std::get_if<T>(&data)) {
        return *found;
    }
    return std::nullopt;
}

} // namespace

Value Value::elements(const std::vector<Element>& elements)
{
    List list;
    list.reserve(elements.size());
    for (const auto& element : elements) {
        list.emplace_back(element);
    }
    return Value(std::move(list));
}

std::optional<std::string> Value::text() const
{
    return held<std::string>(data_);
}
std::optional<double> Value::number() const
{
    return held<double>(data_);
}
std::optional<bool> Value::boolean() const
{
    return held<bool>(data_);
}
std::optional<Element> Value::element() const
{
    return held<Element>(data_);
}
std::optional<Value::List> Value::list() const
{
    return held<List>(data_);
}
std::optional<Point> Value::point() const
{
    return held<Point>(data_);
}
std::optional<Size> Value::size() const
{
    return held<Size>(data_);
}

Value Value::madeOn(const std::shared_ptr<Backend>& backend) const
{
    if (const auto* element = std::get_if<Element>(&data_)) {
        // Pid and id carry over, so the new handle names the same element through another backend.
        return Value(Element(backend, element->pid(), element->id()));
    }
    if (const auto* list = std::get_if<List>(&data_)) {
        List items;
        items.reserve(list->size());
        for (const auto& item : *list) {
            items.push_back(item.madeOn(backend));
        }
        return Value(std::move(items));
    }
    return *this;
}

std::optional<std::vector<Element>> Value::elementList() const
{
    // Looks into the variant directly, since list() would copy every item first.
    const auto* list = std::get_if<List>(&data_);
    if (list == nullptr) {
        return std::nullopt;
    }
    std::vector<Element> elements;
    elements.reserve(list->size());
    for (const auto& item : *list) {
        const auto* element = std::get_if<Element>(&item.data_);
        if (element == nullptr) {
            // One item of another kind fails the whole list: [element, true] gives nothing, not
            // one element.
            return std::nullopt;
        }
        elements.push_back(*element);
    }
    return elements;
}

std::ostream& operator<<(std::ostream& out, const Value& value)
{
    if (value.isAbsent()) {
        return out << "absent";
    }
    if (const auto text = value.text()) {
        return out << '"' << *text << '"';
    }
    if (const auto number = value.number()) {
        return out << *number;
    }
    if (const auto flag = value.boolean()) {
        return out << (*flag ? "true" : "false");
    }
    if (const auto element = value.element()) {
        return out << *element;
    }
    if (const auto point = value.point()) {
        return out << "point (" << point->x << ", " << point->y << ")";
    }
    if (const auto size = value.size()) {
        return out << "size (" << size->width << " x " << size->height << ")";
    }
    // Every other alternative has returned by now. A kind added to the variant needs its own
    // branch above, or it would print as [].
    out << '[';
    const auto list = value.list().value_or(Value::List{});
    for (std::size_t i = 0; i < list.size(); ++i) {
        out << (i == 0 ? "" : ", ") << list[i];
    }
    return out << ']';
}

} // namespace sk::ax
