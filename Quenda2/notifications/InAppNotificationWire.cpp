// The backend's JSON for in-app notifications, and the conversion that validates each item.
// Keys are matched exactly; unknown keys are ignored; null reads as absent; a value of the wrong
// JSON type fails the object holding it, and with it the list element or the single body.

#include <Quenda2/notifications/InAppNotification.h>

#include <SystemKit/coding/Codec.h>
#include <SystemKit/text/Text.h>

#include <algorithm>

using quenda::InAppNotification;

namespace sk::coding {

template <> struct Codec<InAppNotification::CustomWire> {
    static constexpr std::string_view typeName = "CustomWire";
    static InAppNotification::CustomWire decode(const Decoder& d)
    {
        const ObjectDecoder o = d.object();
        return {o.optional<std::string>("format"), o.optional<std::string>("content"), o.optional<double>("width"),
                o.optional<double>("height"), o.optional<std::string>("clickUrl")};
    }
};

template <> struct Codec<InAppNotification::Wire> {
    static constexpr std::string_view typeName = "Wire";
    static InAppNotification::Wire decode(const Decoder& d)
    {
        const ObjectDecoder o = d.object();
        InAppNotification::Wire wire;
        wire.id = o.required<std::int64_t>("id");
        wire.delivery = o.optional<std::string>("delivery");
        wire.type = o.optional<std::string>("type");
        wire.title = o.optional<std::string>("title");
        wire.body = o.optional<std::string>("body");
        wire.ctaText = o.optional<std::string>("ctaText");
        wire.ctaUrl = o.optional<std::string>("ctaUrl");
        wire.custom = o.optional<InAppNotification::CustomWire>("custom");
        return wire;
    }
};

// An element that does not decode as a notification object is kept as an empty slot, so that
// one bad element never fails the list.
template <> struct Codec<InAppNotification::LossyWire> {
    static constexpr std::string_view typeName = "LossyWire";
    static InAppNotification::LossyWire decode(const Decoder& d)
    {
        try {
            return {d.decode<InAppNotification::Wire>()};
        } catch (const DecodingError&) {
            return {std::nullopt};
        }
    }
};

template <> struct Codec<InAppNotification::ListEnvelope> {
    static constexpr std::string_view typeName = "ListEnvelope";
    static InAppNotification::ListEnvelope decode(const Decoder& d)
    {
        return {d.object().required<std::vector<InAppNotification::LossyWire>>("notifications")};
    }
};

// "notification" must be there; its null means that there is none.
template <> struct Codec<InAppNotification::Envelope> {
    static constexpr std::string_view typeName = "Envelope";
    static InAppNotification::Envelope decode(const Decoder& d)
    {
        const ObjectDecoder o = d.object();
        if (!o.contains("notification")) {
            d.keyNotFound("notification");
        }
        return {o.optional<InAppNotification::Wire>("notification")};
    }
};

} // namespace sk::coding

namespace quenda {

namespace {

std::string trimmedWireText(const std::optional<std::string>& text)
{
    return text ? sk::text::trimmingWhitespaceAndNewlines(*text) : std::string();
}

std::optional<std::string> nonEmptyTrimmedWireText(const std::optional<std::string>& text)
{
    std::string trimmed = trimmedWireText(text);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    return trimmed;
}

std::optional<InAppNotification::Standard> standardFromWire(const InAppNotification::Wire& wire)
{
    InAppNotification::Standard standard;
    standard.title = trimmedWireText(wire.title);
    standard.body = trimmedWireText(wire.body);
    if (standard.title.empty() && standard.body.empty()) {
        return std::nullopt;
    }
    // The action comes as a pair or not at all: a label without a usable URL, or a URL
    // without a label, is dropped.
    std::string label = trimmedWireText(wire.ctaText);
    std::optional<QUrl> url = wire.ctaUrl ? parseNotificationURL(*wire.ctaUrl) : std::nullopt;
    if (!label.empty() && url) {
        standard.callToActionTitle = std::move(label);
        standard.callToActionURL = std::move(url);
    }
    return standard;
}

std::optional<InAppNotification::Custom> customFromWire(const InAppNotification::Wire& wire)
{
    if (!wire.custom) {
        return std::nullopt;
    }
    const InAppNotification::CustomWire& custom = *wire.custom;
    const std::optional<InAppNotification::CustomFormat> format =
        sk::coding::fromRawValue<InAppNotification::CustomFormat>(custom.format.value_or(""));
    if (!format) {
        return std::nullopt;
    }
    if (!custom.content || sk::text::trimmingWhitespaceAndNewlines(*custom.content).empty()) {
        return std::nullopt;
    }
    InAppNotification::Custom result;
    result.format = *format;
    result.source = *custom.content;
    result.title = nonEmptyTrimmedWireText(wire.title);
    result.summary = nonEmptyTrimmedWireText(wire.body);
    // The lower bound first, then the upper one.
    result.width = std::min(640.0, std::max(320.0, custom.width.value_or(480.0)));
    result.height = std::min(600.0, std::max(200.0, custom.height.value_or(360.0)));
    result.clickURL = custom.clickUrl ? parseNotificationURL(*custom.clickUrl) : std::nullopt;
    return result;
}

} // namespace

std::optional<InAppNotification> InAppNotification::fromWire(const Wire& wire)
{
    // Delivery and type are compared exactly: untrimmed and case-sensitive.
    const std::optional<Delivery> delivery = sk::coding::fromRawValue<Delivery>(wire.delivery.value_or(""));
    if (!delivery) {
        return std::nullopt;
    }
    std::optional<Content> content;
    if (wire.type == "standard") {
        if (auto standard = standardFromWire(wire)) {
            content = std::move(*standard);
        }
    } else if (wire.type == "custom") {
        if (auto custom = customFromWire(wire)) {
            content = std::move(*custom);
        }
    }
    if (!content) {
        return std::nullopt;
    }
    return InAppNotification{wire.id, *delivery, std::move(*content)};
}

std::vector<InAppNotification> InAppNotification::decodeList(std::string_view body)
{
    const auto envelope = sk::coding::fromJson<ListEnvelope>(body);
    std::vector<InAppNotification> notifications;
    notifications.reserve(envelope.notifications.size());
    for (const LossyWire& element : envelope.notifications) {
        if (!element.wire) {
            continue;
        }
        if (std::optional<InAppNotification> notification = fromWire(*element.wire)) {
            notifications.push_back(std::move(*notification));
        }
    }
    std::stable_sort(notifications.begin(), notifications.end(),
                     [](const InAppNotification& a, const InAppNotification& b) { return a.id > b.id; });
    return notifications;
}

std::optional<InAppNotification> InAppNotification::decodeSingle(std::string_view body)
{
    const auto envelope = sk::coding::fromJson<Envelope>(body);
    if (!envelope.notification) {
        return std::nullopt;
    }
    return fromWire(*envelope.notification);
}

} // namespace quenda
