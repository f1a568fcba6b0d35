#include <Quenda2/notifications/InAppNotification.h>

#include "NotificationTestSupport.h"

#include <SystemKit/coding/CodingError.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using quenda::InAppNotification;
using quenda::notificationtest::idsOf;
using WireDelivery = InAppNotification::Delivery;
using WireFormat = InAppNotification::CustomFormat;

std::string wireListOf(const std::string& elements)
{
    return R"({"notifications": [)" + elements + "]}";
}

// The one notification a list of one element gives, or none when it was left out.
std::optional<InAppNotification> wireItem(const std::string& element)
{
    std::vector<InAppNotification> notifications = InAppNotification::decodeList(wireListOf(element));
    EXPECT_LE(notifications.size(), 1u) << element;
    if (notifications.empty()) {
        return std::nullopt;
    }
    return notifications.front();
}

std::string wireStandardItem(int id, const std::string& title)
{
    return R"({"id": )" + std::to_string(id) + R"(, "delivery": "bell", "type": "standard", "title": ")" + title
           + R"("})";
}

bool wireListFails(const std::string& body)
{
    try {
        (void)InAppNotification::decodeList(body);
    } catch (const sk::coding::DecodingError&) {
        return true;
    }
    return false;
}

TEST(InAppNotificationWire, ListBodiesOfTheWrongShapeFailWhole)
{
    for (const char* body :
         {"{}", R"({"notifications": null})", R"({"notifications": {}})", R"({"notifications": "none"})", "[]",
          R"([{"notifications": []}])", "42", "not json", R"({"notification": null})", ""}) {
        EXPECT_TRUE(wireListFails(body)) << body;
    }
    EXPECT_FALSE(wireListFails(R"({"notifications": []})"));
    EXPECT_TRUE(InAppNotification::decodeList(R"({"notifications": [], "next": 3})").empty());
}

TEST(InAppNotificationWire, BadElementsAreSkippedAndTheRestComeHighestIdFirst)
{
    const struct {
        const char* name;
        std::string elements;
        std::vector<std::int64_t> ids;
    } cases[] = {
        {"an id given as a text",
         wireStandardItem(3, "a") + R"(, {"id": "2", "delivery": "bell", "type": "standard", "title": "b"}, )"
             + wireStandardItem(9, "c"),
         {9, 3}},
        {"out of order",
         wireStandardItem(3, "a") + ", " + wireStandardItem(9, "b") + ", " + wireStandardItem(5, "c"),
         {9, 5, 3}},
        {"a number, a text, null, an array", R"(1, "two", null, [], )" + wireStandardItem(4, "a"), {4}},
        {"no id", R"({"delivery": "bell", "type": "standard", "title": "a"}, )" + wireStandardItem(1, "b"), {1}},
        {"a fractional id", R"({"id": 7.5, "delivery": "bell", "type": "standard", "title": "a"})", {}},
        {"a whole id written with a fraction",
         R"({"id": 7.0, "delivery": "bell", "type": "standard", "title": "a"})",
         {7}},
        {"an id beyond 64 bits",
         R"({"id": 9223372036854775808, "delivery": "bell", "type": "standard", "title": "a"})",
         {}},
        {"the largest id",
         R"({"id": 9223372036854775807, "delivery": "bell", "type": "standard", "title": "a"})",
         {9223372036854775807}},
        {"a title of the wrong type", R"({"id": 2, "delivery": "bell", "type": "standard", "title": 5})", {}},
        {"a delivery of the wrong type", R"({"id": 2, "delivery": true, "type": "standard", "title": "a"})", {}},
        {"a wrong type inside custom, on a standard item",
         R"({"id": 2, "delivery": "bell", "type": "standard", "title": "a", "custom": {"width": "wide"}})",
         {}},
        {"custom that is not an object",
         R"({"id": 2, "delivery": "bell", "type": "custom", "custom": "html"}, )" + wireStandardItem(1, "b"),
         {1}},
        {"an item the conversion refuses",
         R"({"id": 6, "delivery": "Popup", "type": "standard", "title": "a"}, )" + wireStandardItem(2, "b"),
         {2}},
        {"zero and negative ids", wireStandardItem(0, "a") + ", " + wireStandardItem(-5, "b"), {0, -5}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(idsOf(InAppNotification::decodeList(wireListOf(c.elements))), c.ids) << c.name;
    }
}

TEST(InAppNotificationWire, EqualIdsKeepTheirOrderInTheResponse)
{
    const std::vector<InAppNotification> notifications = InAppNotification::decodeList(wireListOf(
        wireStandardItem(4, "first") + ", " + wireStandardItem(8, "top") + ", " + wireStandardItem(4, "second")));
    ASSERT_EQ(idsOf(notifications), (std::vector<std::int64_t>{8, 4, 4}));
    EXPECT_EQ(notifications[1].standard()->title, "first");
    EXPECT_EQ(notifications[2].standard()->title, "second");
}

TEST(InAppNotificationWire, DeliveryAndTypeMustMatchExactly)
{
    const struct {
        const char* delivery; // nullptr: no key
        const char* type;
        std::optional<WireDelivery> expected;
    } cases[] = {
        {"bell", "standard", WireDelivery::bell}, {"popup", "standard", WireDelivery::popup},
        {nullptr, "standard", std::nullopt},      {"Popup", "standard", std::nullopt},
        {" bell", "standard", std::nullopt},      {"bell ", "standard", std::nullopt},
        {"", "standard", std::nullopt},           {"banner", "standard", std::nullopt},
        {"bell", nullptr, std::nullopt},          {"bell", "Standard", std::nullopt},
        {"bell", "announcement", std::nullopt},   {"bell", " custom", std::nullopt},
    };
    for (const auto& c : cases) {
        std::string element = R"({"id": 1, "title": "Hi")";
        if (c.delivery) {
            element += R"(, "delivery": ")" + std::string(c.delivery) + "\"";
        }
        if (c.type) {
            element += R"(, "type": ")" + std::string(c.type) + "\"";
        }
        element += "}";
        const std::optional<InAppNotification> item = wireItem(element);
        EXPECT_EQ(item.has_value(), c.expected.has_value()) << element;
        if (item && c.expected) {
            EXPECT_EQ(item->delivery, *c.expected) << element;
        }
    }
}

TEST(InAppNotificationWire, StandardItemsAreTrimmedAndTheirActionComesAsAPair)
{
    const struct {
        const char* name;
        std::string fields; // after id, delivery and type
        std::optional<InAppNotification::Standard> expected;
    } cases[] = {
        {"title and body", R"("title": "Hello", "body": "World")", {{"Hello", "World", {}, {}}}},
        {"a title of spaces beside a body", R"("title": "   ", "body": "Hi")", {{"", "Hi", {}, {}}}},
        {"a title alone", R"("title": "Hi")", {{"Hi", "", {}, {}}}},
        {"neither title nor body", R"("ctaText": "Go", "ctaUrl": "https://velto.ai")", std::nullopt},
        {"title and body of white space only", R"("title": " \n\t", "body": "\u2028\u00a0")", std::nullopt},
        {"nulls read as absent",
         R"("title": "Hi", "body": null, "ctaText": null, "ctaUrl": null, "custom": null)",
         {{"Hi", "", {}, {}}}},
        {"every trimmed character",
         R"("title": "\t\n\u000b\f\r\u0085\u00a0\u2028\u2029\u3000 Hello \u2003", "body": "x")",
         {{"Hello", "x", {}, {}}}},
        {"a label without a URL", R"("title": "Hi", "ctaText": "Go")", {{"Hi", "", {}, {}}}},
        {"a URL without a label",
         R"("title": "Hi", "ctaText": "", "ctaUrl": "https://velto.ai")",
         {{"Hi", "", {}, {}}}},
        {"a label of spaces", R"("title": "Hi", "ctaText": "  ", "ctaUrl": "https://velto.ai")", {{"Hi", "", {}, {}}}},
        {"a URL that does not parse",
         R"("title": "Hi", "ctaText": "Go", "ctaUrl": "https://exa mple.com")",
         {{"Hi", "", {}, {}}}},
        {"an empty URL", R"("title": "Hi", "ctaText": "Go", "ctaUrl": "   ")", {{"Hi", "", {}, {}}}},
        {"label and URL padded with spaces and line breaks",
         R"("title": "Hi", "ctaText": " \n Open \n", "ctaUrl": "\n  https://velto.ai/news  \n")",
         {{"Hi", "", "Open", QUrl("https://velto.ai/news")}}},
        {"a relative URL is a URL",
         R"("title": "Hi", "ctaText": "Open", "ctaUrl": "news/today")",
         {{"Hi", "", "Open", QUrl("news/today")}}},
        {"custom is ignored", R"("title": "Hi", "custom": {"format": "bogus"})", {{"Hi", "", {}, {}}}},
        {"unknown keys are ignored",
         R"("title": "Hi", "priority": 3, "cta_text": "Go", "ctaURL": "https://x.y")",
         {{"Hi", "", {}, {}}}},
    };
    for (const auto& c : cases) {
        const std::optional<InAppNotification> item =
            wireItem(R"({"id": 11, "delivery": "bell", "type": "standard", )" + c.fields + "}");
        ASSERT_EQ(item.has_value(), c.expected.has_value()) << c.name;
        if (item) {
            ASSERT_NE(item->standard(), nullptr) << c.name;
            EXPECT_EQ(*item->standard(), *c.expected) << c.name;
            EXPECT_EQ(item->standard()->hasCallToAction(), c.expected->callToActionTitle.has_value()) << c.name;
        }
    }
}

TEST(InAppNotificationWire, CustomItemsNeedAKnownFormatAndContentAndGetAClampedSize)
{
    const struct {
        const char* name;
        std::string fields; // after id, delivery and type
        std::optional<InAppNotification::Custom> expected;
    } cases[] = {
        {"no custom object", R"("title": "Hi")", std::nullopt},
        {"a format in capitals", R"("custom": {"format": "HTML", "content": "<p>x</p>"})", std::nullopt},
        {"no format", R"("custom": {"content": "<p>x</p>"})", std::nullopt},
        {"no content", R"("custom": {"format": "html"})", std::nullopt},
        {"content of spaces and line breaks", R"("custom": {"format": "markdown", "content": " \n \r\n "})",
         std::nullopt},
        {"the defaults",
         R"("custom": {"format": "html", "content": "<p>x</p>"})",
         {{WireFormat::html, "<p>x</p>", 480, 360, {}, {}, {}}}},
        {"content keeps its line breaks",
         R"("custom": {"format": "markdown", "content": "\n# Hi\n\n"})",
         {{WireFormat::markdown, "\n# Hi\n\n", 480, 360, {}, {}, {}}}},
        {"too narrow and too low",
         R"("custom": {"format": "html", "content": "x", "width": 100, "height": 100})",
         {{WireFormat::html, "x", 320, 200, {}, {}, {}}}},
        {"too wide and too high",
         R"("custom": {"format": "html", "content": "x", "width": 5000, "height": 1000})",
         {{WireFormat::html, "x", 640, 600, {}, {}, {}}}},
        {"a width alone",
         R"("custom": {"format": "html", "content": "x", "width": 500})",
         {{WireFormat::html, "x", 500, 360, {}, {}, {}}}},
        {"a fractional height alone",
         R"("custom": {"format": "html", "content": "x", "height": 250.5})",
         {{WireFormat::html, "x", 480, 250.5, {}, {}, {}}}},
        {"negative sizes",
         R"("custom": {"format": "html", "content": "x", "width": -1, "height": -1})",
         {{WireFormat::html, "x", 320, 200, {}, {}, {}}}},
        {"title and body trimmed",
         R"("title": "  Routing map ", "body": "\nEvery bus.\n", "custom": {"format": "html", "content": "x"})",
         {{WireFormat::html, "x", 480, 360, {}, "Routing map", "Every bus."}}},
        {"an empty title is none, the body is the summary",
         R"("title": " \t ", "body": "Summary", "custom": {"format": "html", "content": "x"})",
         {{WireFormat::html, "x", 480, 360, {}, {}, "Summary"}}},
        {"a click URL",
         R"("custom": {"format": "html", "content": "x", "clickUrl": " https://velto.ai/map "})",
         {{WireFormat::html, "x", 480, 360, QUrl("https://velto.ai/map"), {}, {}}}},
        {"a click URL that does not parse",
         R"("custom": {"format": "html", "content": "x", "clickUrl": "http://a b"})",
         {{WireFormat::html, "x", 480, 360, {}, {}, {}}}},
        {"the call to action is ignored",
         R"("ctaText": "Go", "ctaUrl": "https://velto.ai", "custom": {"format": "html", "content": "x"})",
         {{WireFormat::html, "x", 480, 360, {}, {}, {}}}},
    };
    for (const auto& c : cases) {
        const std::optional<InAppNotification> item =
            wireItem(R"({"id": 12, "delivery": "popup", "type": "custom", )" + c.fields + "}");
        ASSERT_EQ(item.has_value(), c.expected.has_value()) << c.name;
        if (item) {
            ASSERT_NE(item->custom(), nullptr) << c.name;
            EXPECT_EQ(*item->custom(), *c.expected) << c.name;
            EXPECT_EQ(item->delivery, WireDelivery::popup) << c.name;
        }
    }
}

TEST(InAppNotificationWire, FromWireKeepsTheIdAndFailsAtTheFirstBrokenRule)
{
    InAppNotification::Wire wire;
    wire.id = -3;
    wire.delivery = "popup";
    wire.type = "custom";
    wire.custom = InAppNotification::CustomWire{"markdown", "# Hi", std::nullopt, 700.0, std::nullopt};
    const std::optional<InAppNotification> item = InAppNotification::fromWire(wire);
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(*item,
              (InAppNotification{-3, WireDelivery::popup,
                                 InAppNotification::Custom{WireFormat::markdown, "# Hi", 480, 600, {}, {}, {}}}));

    wire.type = "standard"; // no title or body
    EXPECT_FALSE(InAppNotification::fromWire(wire).has_value());
    wire.body = "Now with a body";
    wire.delivery.reset();
    EXPECT_FALSE(InAppNotification::fromWire(wire).has_value());
}

TEST(InAppNotificationWire, SingleBodies)
{
    const struct {
        const char* name;
        std::string body;
        bool fails;
        std::optional<std::int64_t> id;
    } cases[] = {
        {"null", R"({"notification": null})", false, std::nullopt},
        {"a valid notification", R"({"notification": )" + wireStandardItem(21, "Hi") + "}", false, 21},
        {"a notification the conversion refuses",
         R"({"notification": {"id": 4, "delivery": "bell", "type": "standard"}})", false, std::nullopt},
        {"a notification without id", R"({"notification": {"delivery": "bell", "type": "standard", "title": "Hi"}})",
         true, std::nullopt},
        {"a notification with a key of the wrong type",
         R"({"notification": {"id": 4, "delivery": "bell", "type": "standard", "title": ["Hi"]}})", true, std::nullopt},
        {"a notification that is a number", R"({"notification": 4})", true, std::nullopt},
        {"no notification key", R"({"notifications": []})", true, std::nullopt},
        {"an empty object", "{}", true, std::nullopt},
        {"an array", "[]", true, std::nullopt},
        {"not JSON", "<html>", true, std::nullopt},
    };
    for (const auto& c : cases) {
        try {
            const std::optional<InAppNotification> item = InAppNotification::decodeSingle(c.body);
            EXPECT_FALSE(c.fails) << c.name;
            EXPECT_EQ(item ? std::optional(item->id) : std::nullopt, c.id) << c.name;
        } catch (const sk::coding::DecodingError&) {
            EXPECT_TRUE(c.fails) << c.name;
        }
    }
}

} // namespace
