/*
 * Reads URLs from text and converts notifications to and from their own coded form. The codecs
 * nest: the notification codec hands the content to the Content codec, which picks the Standard or
 * Custom one by case name. URLs pass through two helpers shared by both content codecs, and a bad
 * URL fails the whole decode. The key strings are the format itself, so encode and decode must
 * change together.
 */
#include <Quenda2/notifications/InAppNotification.h>

#include <SystemKit/text/Text.h>

namespace quenda {

// The lenient reader: a bad text costs only the URL, not the notification. Relative references
// pass, so "/help" gives a URL without scheme or host.
std::optional<QUrl> parseNotificationURL(std::string_view text)
{
    const std::string trimmed = sk::text::trimmingWhitespaceAndNewlines(text);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    QUrl url(QString::fromStdString(trimmed), QUrl::StrictMode);
    if (!url.isValid()) {
        return std::nullopt;
    }
    return url;
}

} // namespace quenda

namespace {

// The coded form writes a URL as its text and reads it back strictly: a text that is no URL
// fails the record, as the platform's URL decoding does.
std::optional<std::string> notificationURLText(const std::optional<QUrl>& url)
{
    if (!url) {
        return std::nullopt;
    }
    // Fully encoded, so that spaces and non-ASCII characters are written as percent escapes that
    // the strict parser accepts when the text is read back.
    return url->toString(QUrl::FullyEncoded).toStdString();
}

// An absent value gives none, while a text that is present but empty or unparsable is an error.
// Unlike parseNotificationURL, it does not trim first.
std::optional<QUrl> decodeNotificationURL(const sk::coding::ObjectDecoder& object, std::string_view key)
{
    const std::optional<std::string> text = object.optional<std::string>(key);
    if (!text) {
        return std::nullopt;
    }
    QUrl url(QString::fromStdString(*text), QUrl::StrictMode);
    if (text->empty() || !url.isValid()) {
        // The lookup finds the member, because a text was just read under the same key. The
        // decoder is built for that member so that the error concerns the field and not the
        // enclosing object.
        const sk::coding::Value* member = object.members().find(key);
        sk::coding::Decoder(*member, object.decoder(), key).dataCorrupted("Invalid URL string.");
    }
    return url;
}

} // namespace

namespace sk::coding {

using quenda::InAppNotification;

Value Codec<InAppNotification::Standard>::encode(const InAppNotification::Standard& standard)
{
    return ObjectEncoder()
        .set("title", standard.title)
        .set("body", standard.body)
        .set("callToActionTitle", standard.callToActionTitle)
        .set("callToActionURL", notificationURLText(standard.callToActionURL))
        .finish();
}

InAppNotification::Standard Codec<InAppNotification::Standard>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    InAppNotification::Standard standard;
    standard.title = o.required<std::string>("title");
    standard.body = o.required<std::string>("body");
    standard.callToActionTitle = o.optional<std::string>("callToActionTitle");
    standard.callToActionURL = decodeNotificationURL(o, "callToActionURL");
    return standard;
}

Value Codec<InAppNotification::Custom>::encode(const InAppNotification::Custom& custom)
{
    return ObjectEncoder()
        .set("format", custom.format)
        .set("source", custom.source)
        .set("width", custom.width)
        .set("height", custom.height)
        .set("clickURL", notificationURLText(custom.clickURL))
        .set("title", custom.title)
        .set("summary", custom.summary)
        .finish();
}

InAppNotification::Custom Codec<InAppNotification::Custom>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    InAppNotification::Custom custom;
    custom.format = o.required<InAppNotification::CustomFormat>("format");
    custom.source = o.required<std::string>("source");
    // Sizes are taken as they stand: a stored width of 2000 stays 2000, although the wire format
    // limits it to 640. Being required, a missing width does not fall back to the struct's 480.
    custom.width = o.required<double>("width");
    custom.height = o.required<double>("height");
    custom.clickURL = decodeNotificationURL(o, "clickURL");
    custom.title = o.optional<std::string>("title");
    custom.summary = o.optional<std::string>("summary");
    return custom;
}

Value Codec<InAppNotification::Content>::encode(const InAppNotification::Content& content)
{
    if (const auto* standard = std::get_if<InAppNotification::Standard>(&content)) {
        return encodeCase("standard", *standard);
    }
    // With two alternatives, what is not Standard must be Custom. A third one would make std::get
    // throw here, so it needs its own branch, here and in decode.
    return encodeCase("custom", std::get<InAppNotification::Custom>(content));
}

InAppNotification::Content Codec<InAppNotification::Content>::decode(const Decoder& d)
{
    // The decoder is given the two known case names, which is why the code below can treat
    // anything but "standard" as "custom".
    const CaseDecoder c(d, {"standard", "custom"});
    if (c.is("standard")) {
        return c.value<InAppNotification::Standard>();
    }
    return c.value<InAppNotification::Custom>();
}

Value Codec<InAppNotification>::encode(const InAppNotification& notification)
{
    return ObjectEncoder()
        .set("id", notification.id)
        .set("delivery", notification.delivery)
        .set("content", notification.content)
        .finish();
}

InAppNotification Codec<InAppNotification>::decode(const Decoder& d)
{
    const ObjectDecoder o = d.object();
    InAppNotification notification;
    notification.id = o.required<std::int64_t>("id");
    // Written as the names listed in EnumCases, "bell" or "popup", so reordering the enumerators
    // does not change stored data.
    notification.delivery = o.required<InAppNotification::Delivery>("delivery");
    notification.content = o.required<InAppNotification::Content>("content");
    return notification;
}

} // namespace sk::coding
