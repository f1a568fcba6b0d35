#pragma once

#include <SystemKit/accessibility/Element.h>

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace sk::ax {

struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// An attribute's value as an application answers it. Absent stands for "no value": an
// attribute without one, and every failed read once the element API has folded it.
class Value {
public:
    using List = std::vector<Value>;

    Value() = default;
    Value(std::string text) : data_(std::move(text)) {}
    Value(const char* text) : data_(std::string(text)) {}
    Value(double number) : data_(number) {}
    Value(int number) : data_(static_cast<double>(number)) {}
    Value(bool flag) : data_(flag) {}
    Value(Element element) : data_(std::move(element)) {}
    Value(List list) : data_(std::move(list)) {}
    Value(Point point) : data_(point) {}
    Value(Size size) : data_(size) {}
    // A list of elements, as "AXChildren" or "AXWindows" answer.
    static Value elements(const std::vector<Element>& elements);

    bool isAbsent() const { return std::holds_alternative<std::monostate>(data_); }
    // Each reading is absent unless the value is of that kind; a number is not text and text
    // is not parsed as a number.
    std::optional<std::string> text() const;
    std::optional<double> number() const;
    std::optional<bool> boolean() const;
    std::optional<Element> element() const;
    std::optional<List> list() const;
    // A list whose every item is an element (an empty list included).
    std::optional<std::vector<Element>> elementList() const;
    std::optional<Point> point() const;
    std::optional<Size> size() const;

    // The same value with every element in it (at any depth of lists) made again on `backend`,
    // which may be null; a value without elements comes back as it is.
    Value madeOn(const std::shared_ptr<Backend>& backend) const;

    friend bool operator==(const Value&, const Value&) = default;

private:
    std::variant<std::monostate, std::string, double, bool, Element, List, Point, Size> data_;
};

// Readable in test failures and logs, e.g. `"Edit"`, `3.5`, `[element 12 of 4242, true]`.
std::ostream& operator<<(std::ostream& out, const Value& value);

} // namespace sk::ax
