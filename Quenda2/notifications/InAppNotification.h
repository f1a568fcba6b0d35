#pragma once

#include <SystemKit/coding/EnumCoding.h>

#include <QUrl>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace quenda {

// One announcement from the backend: a plain notice with an optional call to action, or a
// custom page (HTML or Markdown). An immutable value, equal by whole value and identified by
// `id`, a larger id being a newer notification.
struct InAppNotification {
    enum class Delivery { bell, popup };
    enum class CustomFormat { html, markdown };

    struct Standard {
        std::string title; // trimmed; may be empty when `body` is not
        std::string body;  // trimmed; may be empty when `title` is not
        std::optional<std::string> callToActionTitle;
        std::optional<QUrl> callToActionURL;

        // Both call-to-action fields present (their content is not looked at).
        bool hasCallToAction() const { return callToActionTitle.has_value() && callToActionURL.has_value(); }
        bool operator==(const Standard&) const = default;
    };

    struct Custom {
        CustomFormat format = CustomFormat::html;
        std::string source;  // the page text exactly as received
        double width = 480;  // preferred size in points; 320...640 from the wire
        double height = 360; // 200...600 from the wire
        std::optional<QUrl> clickURL;
        std::optional<std::string> title;   // trimmed, never empty when present
        std::optional<std::string> summary; // trimmed, never empty when present

        bool operator==(const Custom&) const = default;
    };

    using Content = std::variant<Standard, Custom>;

    std::int64_t id = 0;
    Delivery delivery = Delivery::bell;
    Content content;

    bool operator==(const InAppNotification&) const = default;

    const Standard* standard() const { return std::get_if<Standard>(&content); }
    const Custom* custom() const { return std::get_if<Custom>(&content); }

    // --- The wire format: decoded only, never written ---

    struct CustomWire {
        std::optional<std::string> format;
        std::optional<std::string> content;
        std::optional<double> width;
        std::optional<double> height;
        std::optional<std::string> clickUrl;
    };

    struct Wire {
        std::int64_t id = 0;
        std::optional<std::string> delivery;
        std::optional<std::string> type;
        std::optional<std::string> title;
        std::optional<std::string> body;
        std::optional<std::string> ctaText;
        std::optional<std::string> ctaUrl;
        std::optional<CustomWire> custom;
    };

    // One element of the list: absent when it did not decode as a notification object.
    struct LossyWire {
        std::optional<Wire> wire;
    };

    struct ListEnvelope {
        std::vector<LossyWire> notifications;
    };

    struct Envelope {
        std::optional<Wire> notification;
    };

    // The valid notifications of a list body, highest id first (equal ids keep their order).
    // Bad elements are left out; throws sk::coding::DecodingError only when the body is not
    // JSON, not an object, or has no "notifications" array.
    static std::vector<InAppNotification> decodeList(std::string_view body);
    // The notification of a single body, none for null or an item the conversion refuses.
    // Throws sk::coding::DecodingError when the body is not JSON, not an object, has no
    // "notification" key, or holds an object that does not decode.
    static std::optional<InAppNotification> decodeSingle(std::string_view body);
    // Validates one wire item; none when it is invalid.
    static std::optional<InAppNotification> fromWire(const Wire& wire);
};

// The wire texts' URL reading: the trimmed text through the strict URL parser; an empty text,
// or one that is no URI reference, gives none. No scheme or host is required.
std::optional<QUrl> parseNotificationURL(std::string_view text);

} // namespace quenda

template <> struct sk::coding::EnumCases<quenda::InAppNotification::Delivery> {
    static constexpr std::string_view typeName = "Delivery";
    static constexpr std::array cases{std::pair{quenda::InAppNotification::Delivery::bell, std::string_view("bell")},
                                      std::pair{quenda::InAppNotification::Delivery::popup, std::string_view("popup")}};
};

template <> struct sk::coding::EnumCases<quenda::InAppNotification::CustomFormat> {
    static constexpr std::string_view typeName = "CustomFormat";
    static constexpr std::array cases{
        std::pair{quenda::InAppNotification::CustomFormat::html, std::string_view("html")},
        std::pair{quenda::InAppNotification::CustomFormat::markdown, std::string_view("markdown")}};
};

// The model's own coded form, distinct from the wire format: keys "source", "clickURL",
// "summary", "callToActionTitle", "callToActionURL"; the content as {"standard": {"_0": ...}}
// or {"custom": {"_0": ...}}. Read as written: no trimming, defaults or clamping.
template <> struct sk::coding::Codec<quenda::InAppNotification::Standard> {
    static constexpr std::string_view typeName = "Standard";
    static Value encode(const quenda::InAppNotification::Standard& standard);
    static quenda::InAppNotification::Standard decode(const Decoder& d);
};

template <> struct sk::coding::Codec<quenda::InAppNotification::Custom> {
    static constexpr std::string_view typeName = "Custom";
    static Value encode(const quenda::InAppNotification::Custom& custom);
    static quenda::InAppNotification::Custom decode(const Decoder& d);
};

template <> struct sk::coding::Codec<quenda::InAppNotification::Content> {
    static constexpr std::string_view typeName = "Content";
    static Value encode(const quenda::InAppNotification::Content& content);
    static quenda::InAppNotification::Content decode(const Decoder& d);
};

template <> struct sk::coding::Codec<quenda::InAppNotification> {
    static constexpr std::string_view typeName = "InAppNotification";
    static Value encode(const quenda::InAppNotification& notification);
    static quenda::InAppNotification decode(const Decoder& d);
};
