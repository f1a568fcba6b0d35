/*
 * Checks how a notification is written to JSON, read back and compared, without any service or
 * store. Two fully filled samples, one of each content kind, are the starting point: they are
 * turned into JSON and parsed again, or changed in one field at a time to test equality. The coded
 * form is a strict one of its own: it stores values exactly as they are and refuses unknown or
 * missing parts with a definite kind of error. Cleaning up or limiting values is no part of it.
 */
#include <Quenda2/notifications/InAppNotification.h>

#include "NotificationTestSupport.h"

#include <SystemKit/coding/Codec.h>

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using quenda::InAppNotification;

// Sets both optional fields, so the tests that write it cover each key a standard content can
// have.
InAppNotification codedStandardSample()
{
    return {
        7, InAppNotification::Delivery::popup,
        InAppNotification::Standard{"Quenda 2.4", "Faster imports.", "See what's new", QUrl("https://velto.ai/news")}};
}

// The line breaks around the source and the spaces around the title are deliberate: trimming
// anywhere in the coding would make the comparisons fail.
InAppNotification codedCustomSample()
{
    return {8, InAppNotification::Delivery::bell,
            InAppNotification::Custom{InAppNotification::CustomFormat::markdown, "\n# Notes\n", 100, 900,
                                      QUrl("https://velto.ai/notes?x=1"), " Title ", "Summary"}};
}

// Parses the written text again so that tests compare structure and not spacing. It does not use
// the notification decoder, so a mistake made alike in writing and reading would still show.
sk::coding::Value codedTree(const InAppNotification& notification)
{
    return sk::coding::readJson(sk::coding::toJson(notification));
}

TEST(InAppNotificationCoding, WritesItsOwnKeysAndNesting)
{
    // The content is an object whose single key names the kind, with the fields one level deeper
    // under "_0". Renaming a key or dropping that level breaks reading of JSON already written in
    // this form.
    EXPECT_EQ(codedTree(codedStandardSample()), sk::coding::readJson(R"({"id": 7, "delivery": "popup",
        "content": {"standard": {"_0": {"title": "Quenda 2.4", "body": "Faster imports.",
            "callToActionTitle": "See what's new", "callToActionURL": "https://velto.ai/news"}}}})"));
    EXPECT_EQ(codedTree(codedCustomSample()), sk::coding::readJson(R"({"id": 8, "delivery": "bell",
        "content": {"custom": {"_0": {"format": "markdown", "source": "\n# Notes\n", "width": 100, "height": 900,
            "clickURL": "https://velto.ai/notes?x=1", "title": " Title ", "summary": "Summary"}}}})"));
    // Absent optionals are left out.
    const InAppNotification bare{1, InAppNotification::Delivery::bell, InAppNotification::Standard{"T", "", {}, {}}};
    // The keys must be missing altogether; a null written in their place would give a different
    // tree.
    EXPECT_EQ(codedTree(bare), sk::coding::readJson(R"({"id": 1, "delivery": "bell",
        "content": {"standard": {"_0": {"title": "T", "body": ""}}}})"));
}

// Whatever the type can hold must come back equal, including an empty title and an id of 0 or
// below.
TEST(InAppNotificationCoding, RoundTripsWithoutTheWireRules)
{
    const InAppNotification bare{0, InAppNotification::Delivery::bell, InAppNotification::Standard{"", "", {}, {}}};
    InAppNotification highest = codedStandardSample();
    // The largest 64-bit id would not survive a detour through a double, which rounds
    // 9223372036854775807 up to 9223372036854775808.
    highest.id = std::numeric_limits<std::int64_t>::max();
    InAppNotification lowest = codedCustomSample();
    lowest.id = std::numeric_limits<std::int64_t>::min();
    for (const InAppNotification& notification : {codedStandardSample(), codedCustomSample(), bare, highest, lowest}) {
        EXPECT_EQ(sk::coding::fromJson<InAppNotification>(sk::coding::toJson(notification)), notification);
    }
    // Read as written: untrimmed, unclamped, no defaults.
    const auto read = sk::coding::fromJson<InAppNotification>(R"({"id": 3, "delivery": "popup", "content":
        {"custom": {"_0": {"format": "html", "source": " x ", "width": 10, "height": 2000, "title": "  ",
                           "clickURL": null}}}})");
    // The accessor gives a null pointer when the content is of the other kind, so this must stop
    // the test before the pointer is followed.
    ASSERT_NE(read.custom(), nullptr);
    // Width 10 and height 2000 come back as they are, and the title of two spaces is neither
    // trimmed nor treated as absent. A null clickURL and a missing summary both read as empty
    // optionals.
    EXPECT_EQ(*read.custom(),
              (InAppNotification::Custom{InAppNotification::CustomFormat::html, " x ", 10, 2000, {}, "  ", {}}));
}

TEST(InAppNotificationCoding, RefusesWhatTheFormDoesNotAllow)
{
    // The kind of error depends on what is wrong: a required key that is missing gives
    // keyNotFound, a value of the wrong JSON type or a wrong number of content keys gives
    // typeMismatch, and a string that fits no allowed value gives dataCorrupted. Names are
    // case-sensitive, so "Popup" and "HTML" are unknown. Unknown content keys are not counted,
    // which is why "banner" alone gives the same message as two known keys.
    const struct {
        const char* name;
        const char* json;
        sk::coding::DecodingError::Kind kind;
        const char* description; // nullptr: not checked
    } cases[] = {
        {"both content keys",
         R"({"id": 1, "delivery": "bell", "content": {"standard": {"_0": {"title": "", "body": ""}},
            "custom": {"_0": {"format": "html", "source": "", "width": 1, "height": 1}}}})",
         sk::coding::DecodingError::Kind::typeMismatch, "Invalid number of keys found, expected one."},
        {"no known content key", R"({"id": 1, "delivery": "bell", "content": {"banner": {}}})",
         sk::coding::DecodingError::Kind::typeMismatch, "Invalid number of keys found, expected one."},
        {"an unknown delivery",
         R"({"id": 1, "delivery": "Popup", "content": {"standard": {"_0": {"title": "", "body": ""}}}})",
         sk::coding::DecodingError::Kind::dataCorrupted, nullptr},
        {"an unknown format", R"({"id": 1, "delivery": "bell", "content": {"custom": {"_0": {"format": "HTML",
            "source": "", "width": 1, "height": 1}}}})",
         sk::coding::DecodingError::Kind::dataCorrupted, nullptr},
        {"no id", R"({"delivery": "bell", "content": {"standard": {"_0": {"title": "", "body": ""}}}})",
         sk::coding::DecodingError::Kind::keyNotFound, nullptr},
        {"a custom without its size", R"({"id": 1, "delivery": "bell", "content": {"custom": {"_0": {"format": "html",
            "source": ""}}}})",
         sk::coding::DecodingError::Kind::keyNotFound, nullptr},
        {"a URL that is no URL",
         R"({"id": 1, "delivery": "bell", "content": {"standard": {"_0": {"title": "", "body": "",
            "callToActionTitle": "Go", "callToActionURL": "http://a b"}}}})",
         sk::coding::DecodingError::Kind::dataCorrupted, nullptr},
        {"a body of the wrong type", R"({"id": 1, "delivery": "bell", "content": {"standard": {"_0": {"title": "",
            "body": 3}}}})",
         sk::coding::DecodingError::Kind::typeMismatch, nullptr},
    };
    for (const auto& c : cases) {
        try {
            (void)sk::coding::fromJson<InAppNotification>(c.json);
            // Reached only when decoding did not throw. It records the failure and lets the
            // remaining rows run, which a fatal assertion would not.
            ADD_FAILURE() << c.name << " was read";
        } catch (const sk::coding::DecodingError& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.name;
            if (c.description) {
                EXPECT_EQ(error.debugDescription(), c.description) << c.name;
            }
        }
    }
}

TEST(InAppNotificationCoding, EqualityIsByWholeValue)
{
    const InAppNotification standard = codedStandardSample();
    const InAppNotification custom = codedCustomSample();
    std::vector<InAppNotification> different;
    // The base is taken by value, so each change starts from an untouched sample and the result
    // differs from it in one respect only.
    auto changed = [&](InAppNotification base, auto change) {
        change(base);
        different.push_back(base);
    };
    changed(standard, [](InAppNotification& n) { n.id = 70; });
    changed(standard, [](InAppNotification& n) { n.delivery = InAppNotification::Delivery::bell; });
    // Index 0 of the content is the standard kind and index 1 the custom kind. Asking for the
    // wrong one throws, so the index must match the sample being changed.
    changed(standard, [](InAppNotification& n) { std::get<0>(n.content).title += " "; });
    changed(standard, [](InAppNotification& n) { std::get<0>(n.content).body = "Other"; });
    changed(standard, [](InAppNotification& n) { std::get<0>(n.content).callToActionTitle.reset(); });
    changed(standard,
            [](InAppNotification& n) { std::get<0>(n.content).callToActionURL = QUrl("https://velto.ai/old"); });
    // Id and delivery stay 7 and popup, so only the content can make this one unequal.
    changed(standard, [&](InAppNotification& n) { n.content = custom.content; });
    for (const InAppNotification& other : different) {
        EXPECT_NE(other, standard) << testing::PrintToString(other);
    }
    // The list must be emptied first: leftover standard variants would differ from the custom
    // sample anyway and prove nothing.
    different.clear();
    changed(custom,
            [](InAppNotification& n) { std::get<1>(n.content).format = InAppNotification::CustomFormat::html; });
    changed(custom, [](InAppNotification& n) { std::get<1>(n.content).source = "# Notes"; });
    // Half a unit is enough to make a difference, so the width must not be compared as a whole
    // number.
    changed(custom, [](InAppNotification& n) { std::get<1>(n.content).width = 100.5; });
    changed(custom, [](InAppNotification& n) { std::get<1>(n.content).height = 901; });
    changed(custom, [](InAppNotification& n) { std::get<1>(n.content).clickURL.reset(); });
    changed(custom, [](InAppNotification& n) { std::get<1>(n.content).title = "Title"; });
    changed(custom, [](InAppNotification& n) { std::get<1>(n.content).summary.reset(); });
    for (const InAppNotification& other : different) {
        EXPECT_NE(other, custom) << testing::PrintToString(other);
    }
    // Freshly built samples are equal to the earlier ones, which shows that equality goes by value
    // and that the changes above left the originals alone.
    EXPECT_EQ(codedStandardSample(), standard);
    EXPECT_EQ(codedCustomSample(), custom);
}

// Both title and URL must be present, but what they hold is not judged: an empty title with the
// relative URL "x" counts, while "Go" without a URL does not.
TEST(InAppNotificationCoding, HasCallToActionChecksPresenceOnly)
{
    EXPECT_TRUE((InAppNotification::Standard{"T", "", "", QUrl("x")}.hasCallToAction()));
    EXPECT_FALSE((InAppNotification::Standard{"T", "", "Go", {}}.hasCallToAction()));
    EXPECT_FALSE((InAppNotification::Standard{"T", "", {}, QUrl("https://velto.ai")}.hasCallToAction()));
}

} // namespace
