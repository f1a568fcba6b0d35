/*
 * Pins down the built-in sample notifications and how a store treats them. The first tests read
 * the samples directly and through the service's fetch, checking ids, order, names and content.
 * The last ones put a fixture behind a real store with in-memory defaults and virtual time, so no
 * reading state survives from one test to the next. There a refresh has to finish before a popup
 * is asked for, because the store can present only what it has received. Coroutines are run to
 * their end by the test helper, which hands back their result.
 */
#include <Quenda2/notifications/FixtureInAppNotificationsService.h>
#include <Quenda2/notifications/InAppNotificationStore.h>

#include "NotificationTestSupport.h"

#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/time/VirtualTime.h>

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using quenda::FixtureInAppNotificationsService;
using quenda::InAppNotification;
using quenda::InAppNotificationStore;
using quenda::notificationtest::idsOf;
using NotificationFixture = FixtureInAppNotificationsService::Fixture;

// A store over one fixture, with nothing stored.
struct NotificationFixtureStoreWorld {
    // The token function yields no token, which makes no difference here because the fixture
    // service answers every token alike.
    explicit NotificationFixtureStoreWorld(NotificationFixture fixture)
        : store(
            std::make_shared<FixtureInAppNotificationsService>(fixture),
            []() -> QCoro::Task<std::optional<std::string>> { co_return std::nullopt; }, *defaults, time)
    {
    }
    sk::VirtualTime time;
    // The store keeps references to the clock and to these defaults, so both are declared before
    // it: they are built first and destroyed last.
    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
    InAppNotificationStore store;
};

TEST(FixtureInAppNotificationsService, EachFixtureGivesItsNotificationsInOrder)
{
    // The ids run from highest to lowest, the order in which the store keeps them. Some samples
    // belong to several fixtures: 9001 appears in three of them and 9004 in two.
    const struct {
        NotificationFixture fixture;
        const char* rawValue;
        std::vector<std::int64_t> ids;
    } cases[] = {
        {NotificationFixture::standard, "standard", {9001}},
        {NotificationFixture::standardLong, "standard-long", {9002}},
        {NotificationFixture::standardPopup, "standard-popup", {9003}},
        {NotificationFixture::standardBare, "standard-bare", {9004}},
        {NotificationFixture::customHTML, "custom-html", {9005}},
        {NotificationFixture::customMarkdown, "custom-markdown", {9006}},
        {NotificationFixture::several, "several", {9014, 9013, 9012, 9004, 9001}},
        {NotificationFixture::bellOnly, "bell-only", {9022, 9001}},
    };
    // Stops the test before the loop could index past the end of the list, and fails when a
    // fixture is added without a row here.
    ASSERT_EQ(FixtureInAppNotificationsService::allFixtures.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        // The position counts too: the rows must follow the order of the service's own list.
        EXPECT_EQ(FixtureInAppNotificationsService::allFixtures[i], c.fixture) << c.rawValue;
        EXPECT_EQ(sk::coding::rawValue(c.fixture), c.rawValue);
        EXPECT_EQ(FixtureInAppNotificationsService::fixtureNamed(c.rawValue), c.fixture);
        EXPECT_EQ(idsOf(FixtureInAppNotificationsService::notifications(c.fixture)), c.ids) << c.rawValue;
        // The single sample of a fixture is the first of its list, so for the fixture with five
        // notifications it is 9014.
        EXPECT_EQ(FixtureInAppNotificationsService::sample(c.fixture).id, c.ids.front()) << c.rawValue;

        FixtureInAppNotificationsService service(c.fixture);
        EXPECT_EQ(service.fixture(), c.fixture);
        const quenda::InAppNotificationsResult result = quenda::test::runTask(service.fetchNotifications(std::nullopt));
        // A failed result also reads as an empty list, so success is checked first to show the
        // real cause.
        ASSERT_TRUE(result.succeeded());
        EXPECT_EQ(result.notifications(), FixtureInAppNotificationsService::notifications(c.fixture)) << c.rawValue;
    }
}

TEST(FixtureInAppNotificationsService, ANameMustMatchARawValueExactly)
{
    // The comparison does not fold case, trim spaces or accept the enumerator's spelling:
    // "bell-only" is a name, while "bellOnly" and "bell_only" are not.
    for (const char* name :
         {"Standard", "STANDARD", " standard", "standard ", "bellOnly", "bell_only", "customHTML", ""}) {
        EXPECT_EQ(FixtureInAppNotificationsService::fixtureNamed(name), std::nullopt) << '"' << name << '"';
    }
}

TEST(FixtureInAppNotificationsService, TheSamplesHoldTheirContent)
{
    using Delivery = InAppNotification::Delivery;
    // Gathers the samples of all fixtures in one list. Running the lambda on the spot lets the
    // list be constant, so the references handed out below stay valid.
    const std::vector<InAppNotification> all = [] {
        std::vector<InAppNotification> samples;
        for (NotificationFixture fixture : FixtureInAppNotificationsService::allFixtures) {
            for (InAppNotification& n : FixtureInAppNotificationsService::notifications(fixture)) {
                samples.push_back(std::move(n));
            }
        }
        return samples;
    }();
    // Returns the first match. A sample shared by several fixtures is in the list more than once,
    // and only its first copy is examined.
    auto byID = [&](std::int64_t id) -> const InAppNotification& {
        for (const InAppNotification& n : all) {
            if (n.id == id) {
                return n;
            }
        }
        // There is no notification to refer to here; the exception ends the test and names the
        // missing id.
        throw std::runtime_error("no sample " + std::to_string(id));
    };

    const struct {
        std::int64_t id;
        Delivery delivery;
        const char* title;
        const char* body;
        const char* action; // nullptr: none
    } standards[] = {
        {9001, Delivery::bell, "Quenda 2.4 is here",
         "Faster imports and a new routing map. Update from Settings when you're ready.", "See what's new"},
        {9003, Delivery::popup, "Quenda 2.4 is here",
         "Faster imports and a new routing map. Update from Settings when you're ready.", "See what's new"},
        {9004, Delivery::bell, "Scheduled maintenance", "Sign-in may be slow on Sunday between 02:00 and 03:00 CET.",
         nullptr},
        {9013, Delivery::bell, "Quenda 2.5 is here",
         "Template tracks come into the session with every Import, from the panel too.", "See what's new"},
    };
    for (const auto& s : standards) {
        const InAppNotification& n = byID(s.id);
        EXPECT_EQ(n.delivery, s.delivery) << s.id;
        // The pointer is null for a notification with custom content, so the test must stop here
        // before the lines below read through it.
        ASSERT_NE(n.standard(), nullptr) << s.id;
        EXPECT_EQ(n.standard()->title, s.title) << s.id;
        EXPECT_EQ(n.standard()->body, s.body) << s.id;
        EXPECT_EQ(n.standard()->hasCallToAction(), s.action != nullptr) << s.id;
        // The label and the address of the action come together or not at all, as they do for
        // notifications read from JSON.
        EXPECT_EQ(n.standard()->callToActionURL.has_value(), n.standard()->callToActionTitle.has_value()) << s.id;
        if (s.action) {
            EXPECT_EQ(*n.standard()->callToActionTitle, s.action) << s.id;
            EXPECT_EQ(*n.standard()->callToActionURL,
                      QUrl(QString(FixtureInAppNotificationsService::makerWebSite.data())));
        }
    }
    // The two samples differ only in id and delivery, so one text can be viewed both in the bell
    // list and as a popup.
    EXPECT_EQ(byID(9003).content, byID(9001).content);

    const InAppNotification& longNote = byID(9002);
    EXPECT_EQ(longNote.delivery, Delivery::popup);
    ASSERT_NE(longNote.standard(), nullptr);
    EXPECT_EQ(longNote.standard()->title, "A longer note from the team");
    const std::string sentence =
        "Session templates now carry their routing, so a new session opens with every bus already where it belongs. ";
    std::string eightTimes;
    // The sentence has 107 characters with its final space, and eight of them make the 856 checked
    // below. The last space stays in the body; the JSON conversion would have trimmed it and left
    // 855.
    for (int i = 0; i < 8; ++i) {
        eightTimes += sentence;
    }
    EXPECT_EQ(longNote.standard()->body, eightTimes);
    EXPECT_EQ(longNote.standard()->body.size(), 856u);
    EXPECT_EQ(longNote.standard()->callToActionTitle, "Read the guide");
    EXPECT_EQ(longNote.standard()->callToActionURL,
              QUrl(QString(FixtureInAppNotificationsService::makerDocumentation.data())));

    // All three HTML samples have a click URL and neither Markdown sample has one.
    const struct {
        std::int64_t id;
        Delivery delivery;
        InAppNotification::CustomFormat format;
        double width, height;
        bool clicks;
        const char* title;
        const char* summary;
    } customs[] = {
        {9005, Delivery::popup, InAppNotification::CustomFormat::html, 480, 360, true, "Meet the new routing map",
         "Every bus and its tracks on one page."},
        {9006, Delivery::bell, InAppNotification::CustomFormat::markdown, 420, 420, false, "Release notes",
         "What changed in this version."},
        {9012, Delivery::bell, InAppNotification::CustomFormat::markdown, 420, 420, false, "Release notes",
         "What changed in this version, from imports to prints."},
        {9014, Delivery::popup, InAppNotification::CustomFormat::html, 480, 360, true, "Meet the new routing map",
         "Every bus and its tracks on one page, with drag and drop between them."},
        {9022, Delivery::bell, InAppNotification::CustomFormat::html, 480, 360, true, "Meet the new routing map",
         "Every bus and its tracks on one page. Click to open it."},
    };
    for (const auto& c : customs) {
        const InAppNotification& n = byID(c.id);
        EXPECT_EQ(n.delivery, c.delivery) << c.id;
        // The pointer is null for standard content, so the test stops before it is read.
        ASSERT_NE(n.custom(), nullptr) << c.id;
        EXPECT_EQ(n.custom()->format, c.format) << c.id;
        // Samples of one format share one source text, so the HTML ones and the Markdown ones are
        // told apart by id, delivery, title and summary.
        EXPECT_EQ(n.custom()->source, c.format == InAppNotification::CustomFormat::html
                                          ? FixtureInAppNotificationsService::sampleHTML()
                                          : FixtureInAppNotificationsService::sampleMarkdown())
            << c.id;
        // The sizes lie within the limits that the JSON conversion enforces, 320 to 640 wide and
        // 200 to 600 high, so a sample never shows a size the backend could not produce.
        EXPECT_EQ(n.custom()->width, c.width) << c.id;
        EXPECT_EQ(n.custom()->height, c.height) << c.id;
        EXPECT_EQ(n.custom()->clickURL.has_value(), c.clicks) << c.id;
        EXPECT_EQ(n.custom()->title, c.title) << c.id;
        EXPECT_EQ(n.custom()->summary, c.summary) << c.id;
    }
}

TEST(FixtureInAppNotificationsService, TheSampleHTMLIsOneStyledPage)
{
    const std::string html = FixtureInAppNotificationsService::sampleHTML();
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test that does not scan the page.
    EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
    const std::size_t styleStart = html.find("<style>");
    const std::size_t headEnd = html.find("</head>");
    // A missing style tag gives the largest possible position and fails here. This also keeps the
    // subtraction on the next line from wrapping around.
    ASSERT_LT(styleStart, headEnd);
    const std::string style = html.substr(styleStart, headEnd - styleStart);
    // The rules are looked up in the style part alone, so the same text elsewhere in the page
    // would not count. Each must appear exactly as written, spaces included.
    for (const char* rule :
         {"body { margin: 0; font-family: system-ui, sans-serif; background: #15151a; color: #f4f4f6; }",
          "height: 170px; display: flex; align-items: center; justify-content: center;",
          "background: linear-gradient(135deg, #ff5f2e 0%, #b93cf6 100%); font-size: 30px; font-weight: 700;",
          ".copy { padding: 22px 26px 26px; }", ".copy h1 { font-size: 20px; margin: 0 0 6px; }",
          ".copy p { font-size: 14px; line-height: 1.5; margin: 0; color: #c9c9d1; }", "a { color: #ff8a62; }"}) {
        EXPECT_NE(style.find(rule), std::string::npos) << rule;
    }
    // Starts at the closing head tag, so nothing in the style sheet can satisfy the searches
    // below.
    const std::string body = html.substr(headEnd);
    EXPECT_NE(body.find("<div class=\"hero\">Session templates</div>"), std::string::npos);
    EXPECT_NE(body.find("<h1>Start every session already routed</h1>"), std::string::npos);
    EXPECT_NE(body.find("<p>Templates now carry their buses and folders. <a href=\""
                        + std::string(FixtureInAppNotificationsService::makerDocumentation) + "\">Read how</a>.</p>"),
              std::string::npos);
    // The coloured banner has to come before the text block.
    EXPECT_LT(body.find("class=\"hero\""), body.find("class=\"copy\""));
}

TEST(FixtureInAppNotificationsService, TheSampleMarkdownHasFiveGroups)
{
    const std::string markdown = FixtureInAppNotificationsService::sampleMarkdown();
    std::vector<std::string> groups;
    std::size_t start = 0;
    while (true) {
        // A blank line, meaning two line feeds in a row, separates the groups. A single line feed
        // stays inside its group, so a heading and the list under it count as one.
        const std::size_t end = markdown.find("\n\n", start);
        // Without a further blank line the rest of the text is the last group. For "a", a blank
        // line and "b", the first pass takes "a" and moves on to position 3, and the second takes
        // "b" and leaves the loop.
        groups.push_back(markdown.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 2;
    }
    EXPECT_EQ(groups,
              (std::vector<std::string>{
                  "# What's new in Quenda 2.4",
                  "A short tour of the changes since the last release.",
                  "## Import\n- **Faster analysis** on long sessions.\n"
                  "- Stereo pairs are detected from the audio, not only from the names.",
                  "## Export\n1. A new routing map shows every print at a glance.\n"
                  "2. Presets can be shared as a single file.",
                  "Questions? Write to [support](" + std::string(FixtureInAppNotificationsService::makerContact) + ").",
              }));
    EXPECT_NE(markdown.back(), '\n');
}

TEST(FixtureInAppNotificationsService, AnyTokenGivesTheSameNotifications)
{
    FixtureInAppNotificationsService service(NotificationFixture::several);
    const auto none = quenda::test::runTask(service.fetchNotifications(std::nullopt));
    // An empty token is a token that is present, which is not the same as none, so it is tried
    // separately from an ordinary one.
    for (std::optional<std::string> token : {std::optional<std::string>(""), std::optional<std::string>("abc.def")}) {
        EXPECT_EQ(quenda::test::runTask(service.fetchNotifications(token)), none);
    }
}

TEST(FixtureInAppNotificationsService, SeveralThroughTheStorePresentsItsOnlyPopup)
{
    NotificationFixtureStoreWorld world(NotificationFixture::several);
    // Passing false asks for a fetch whatever the age of the last one.
    quenda::test::runTask(world.store.refresh(false));
    EXPECT_EQ(idsOf(world.store.visibleNotifications()), (std::vector<std::int64_t>{9014, 9013, 9012, 9004, 9001}));
    world.store.presentNextPopup();
    ASSERT_TRUE(world.store.presentedPopup().has_value());
    // The other four notifications are delivered to the bell only, so the newest popup is also the
    // only one.
    EXPECT_EQ(world.store.presentedPopup()->id, 9014);

    // A second fetch brings equal notifications: nothing is published.
    QSignalSpy received(&world.store, &quenda::InAppNotificationsManaging::receivedChanged);
    // The virtual clock has not moved, so a refresh limited to stale data would skip the fetch and
    // prove nothing. The spy was attached after the first refresh, whose change it therefore does
    // not count.
    quenda::test::runTask(world.store.refresh(false));
    EXPECT_EQ(received.count(), 0);
}

TEST(FixtureInAppNotificationsService, BellOnlyGivesNoPopupButIsUnreadUntilSeen)
{
    NotificationFixtureStoreWorld world(NotificationFixture::bellOnly);
    quenda::test::runTask(world.store.refresh(false));
    world.store.presentNextPopup();
    EXPECT_FALSE(world.store.presentedPopup().has_value());
    // Asking for a popup does not mark anything as seen. The newest id, 9022, is still above the
    // last seen one, which is 0 in a new store.
    EXPECT_TRUE(world.store.hasUnread());
    world.store.markAllSeen();
    EXPECT_FALSE(world.store.hasUnread());
}

TEST(FixtureInAppNotificationsService, OnlyStandardPopupIsPresentedAndOnlyOnce)
{
    NotificationFixtureStoreWorld popup(NotificationFixture::standardPopup);
    quenda::test::runTask(popup.store.refresh(false));
    popup.store.presentNextPopup();
    ASSERT_TRUE(popup.store.presentedPopup().has_value());
    EXPECT_EQ(popup.store.presentedPopup()->id, 9003);
    // Closing the popup takes it off the screen, but the notification is still among those
    // received. The next request must remember that it was already shown and present nothing.
    popup.store.dismissPopup();
    popup.store.presentNextPopup();
    EXPECT_FALSE(popup.store.presentedPopup().has_value());

    // This fixture has the same text as the popup one, so only its bell delivery can keep it from
    // being presented.
    NotificationFixtureStoreWorld bell(NotificationFixture::standard);
    quenda::test::runTask(bell.store.refresh(false));
    bell.store.presentNextPopup();
    EXPECT_FALSE(bell.store.presentedPopup().has_value());
}

} // namespace
