#pragma once

#include <SystemKit/accessibility/Element.h>
#include <SystemKit/accessibility/Value.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The calls the program makes on an element. Each is one synchronous message bounded by the
// element's effective time-out, safe from any thread. None throws or logs: every failure (an
// error, a time-out, a gone element, an untrusted process, a value of another kind than the
// reader asks for) gives the empty answer, and the caller decides what that means.
namespace sk::ax {

Value attributeValue(const Element& element, std::string_view attribute);
std::optional<std::string> textAttribute(const Element& element, std::string_view attribute);
std::optional<double> numberAttribute(const Element& element, std::string_view attribute);
std::optional<bool> boolAttribute(const Element& element, std::string_view attribute);
std::optional<Element> elementAttribute(const Element& element, std::string_view attribute);
std::optional<Value::List> listAttribute(const Element& element, std::string_view attribute);
std::optional<std::vector<Element>> elementListAttribute(const Element& element, std::string_view attribute);
std::optional<Point> pointAttribute(const Element& element, std::string_view attribute);
std::optional<Size> sizeAttribute(const Element& element, std::string_view attribute);

// Several attributes in one message: one value per name, in order, a failed slot absent.
// Absent altogether when the call itself fails.
std::optional<std::vector<Value>> attributeValues(const Element& element, const std::vector<std::string>& attributes);

std::vector<std::string> attributeNames(const Element& element);
bool isAttributeSettable(const Element& element, std::string_view attribute);
std::vector<std::string> actionNames(const Element& element);

// True when the application took the value or performed the action.
bool setAttributeValue(const Element& element, std::string_view attribute, const Value& value);
bool performAction(const Element& element, std::string_view action);

} // namespace sk::ax
