/*
 * Supplies fixed sample notifications without any network access. A fixture maps to a list of ids,
 * each id maps to one notification built from the shared helpers, and the public functions return
 * the whole list or its first element. Nothing is cached, so every call builds fresh values. A new
 * sample needs an entry in both switches, the one from fixture to ids and the one from id to
 * notification.
 */
#include <Quenda2/notifications/FixtureInAppNotificationsService.h>

#include <utility>

namespace quenda {

namespace {

using SampleFixture = FixtureInAppNotificationsService::Fixture;
using SampleDelivery = InAppNotification::Delivery;

// The length is passed on because a string_view need not end in a null character.
QUrl fixtureLink(std::string_view url)
{
    return QUrl(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())));
}

// Title and link of the action travel as one pair, so a sample has both or neither; nullopt leaves
// both fields as Standard initializes them.
InAppNotification::Standard fixtureStandard(std::string title, std::string body,
                                            std::optional<std::pair<std::string, std::string_view>> action)
{
    InAppNotification::Standard standard;
    standard.title = std::move(title);
    standard.body = std::move(body);
    if (action) {
        standard.callToActionTitle = std::move(action->first);
        standard.callToActionURL = fixtureLink(action->second);
    }
    return standard;
}

// Shared by 9001 and 9003, so the same text can be seen in the bell and as a popup.
InAppNotification::Standard fixtureReleaseNotice()
{
    return fixtureStandard("Quenda 2.4 is here",
                           "Faster imports and a new routing map. Update from Settings when you're ready.",
                           std::pair{std::string("See what's new"), FixtureInAppNotificationsService::makerWebSite});
}

// The three samples built from this page differ only in summary, id and delivery. It sets a click
// URL while its HTML also contains a link, so both ways of leaving the page can be tried.
InAppNotification::Custom fixtureRoutingMapPage(std::string summary)
{
    InAppNotification::Custom custom;
    custom.format = InAppNotification::CustomFormat::html;
    custom.source = FixtureInAppNotificationsService::sampleHTML();
    custom.width = 480;
    custom.height = 360;
    custom.clickURL = fixtureLink(FixtureInAppNotificationsService::makerWebSite);
    custom.title = "Meet the new routing map";
    custom.summary = std::move(summary);
    return custom;
}

// Unlike the routing map page, this one sets no click URL; its only way out is the link in the
// Markdown text.
InAppNotification::Custom fixtureReleaseNotesPage(std::string summary)
{
    InAppNotification::Custom custom;
    custom.format = InAppNotification::CustomFormat::markdown;
    custom.source = FixtureInAppNotificationsService::sampleMarkdown();
    custom.width = 420;
    custom.height = 420;
    custom.title = "Release notes";
    custom.summary = std::move(summary);
    return custom;
}

// The id is written again in each returned value, so a case label and its value have to be changed
// together.
InAppNotification fixtureSampleNotification(std::int64_t id)
{
    switch (id) {
    case 9001:
        return {9001, SampleDelivery::bell, fixtureReleaseNotice()};
    case 9002: {
        std::string body;
        // Eight copies of a sentence of about 107 characters make a body of some 850, enough to
        // test wrapping and scrolling.
        for (int i = 0; i < 8; ++i) {
            body += "Session templates now carry their routing, so a new session opens with every bus already "
                    "where it belongs. ";
        }
        return {9002, SampleDelivery::popup,
                fixtureStandard(
                    "A longer note from the team", std::move(body),
                    std::pair{std::string("Read the guide"), FixtureInAppNotificationsService::makerDocumentation})};
    }
    case 9003:
        return {9003, SampleDelivery::popup, fixtureReleaseNotice()};
    case 9004:
        return {9004, SampleDelivery::bell,
                fixtureStandard("Scheduled maintenance", "Sign-in may be slow on Sunday between 02:00 and 03:00 CET.",
                                std::nullopt)};
    case 9005:
        return {9005, SampleDelivery::popup, fixtureRoutingMapPage("Every bus and its tracks on one page.")};
    case 9006:
        return {9006, SampleDelivery::bell, fixtureReleaseNotesPage("What changed in this version.")};
    case 9012:
        return {9012, SampleDelivery::bell,
                fixtureReleaseNotesPage("What changed in this version, from imports to prints.")};
    case 9013:
        return {
            9013, SampleDelivery::bell,
            fixtureStandard("Quenda 2.5 is here",
                            "Template tracks come into the session with every Import, from the panel too.",
                            std::pair{std::string("See what's new"), FixtureInAppNotificationsService::makerWebSite})};
    case 9014:
        return {9014, SampleDelivery::popup,
                fixtureRoutingMapPage("Every bus and its tracks on one page, with drag and drop between them.")};
    // Also takes any id without a case of its own, which would come back as 9022 with no error; an
    // id added to a fixture list therefore needs its case here.
    default: // 9022
        return {9022, SampleDelivery::bell,
                fixtureRoutingMapPage("Every bus and its tracks on one page. Click to open it.")};
    }
}

// No path returns an empty list, and sample() depends on that. The order given here is the order
// in which the notifications are delivered.
std::vector<std::int64_t> fixtureNotificationIDs(SampleFixture fixture)
{
    switch (fixture) {
    case SampleFixture::standard:
        return {9001};
    case SampleFixture::standardLong:
        return {9002};
    case SampleFixture::standardPopup:
        return {9003};
    case SampleFixture::standardBare:
        return {9004};
    case SampleFixture::customHTML:
        return {9005};
    case SampleFixture::customMarkdown:
        return {9006};
    case SampleFixture::several:
        // Ids run downwards, with one popup first and four bell entries after it.
        return {9014, 9013, 9012, 9004, 9001};
    case SampleFixture::bellOnly:
        // Both entries have bell delivery, so this fixture brings several notifications and no
        // popup.
        return {9022, 9001};
    }
    // Covers a value outside the enumerators and keeps the list from being empty.
    return {9001};
}

} // namespace

QCoro::Task<InAppNotificationsResult> FixtureInAppNotificationsService::fetchNotifications(std::optional<std::string>)
{
    co_return InAppNotificationsResult(notifications(fixture_));
}

std::vector<InAppNotification> FixtureInAppNotificationsService::notifications(Fixture fixture)
{
    std::vector<InAppNotification> result;
    for (std::int64_t id : fixtureNotificationIDs(fixture)) {
        result.push_back(fixtureSampleNotification(id));
    }
    return result;
}

InAppNotification FixtureInAppNotificationsService::sample(Fixture fixture)
{
    // front() needs a list with at least one id. The temporary list lives until the end of the
    // full expression, so the id is read before the list is destroyed.
    return fixtureSampleNotification(fixtureNotificationIDs(fixture).front());
}

std::optional<FixtureInAppNotificationsService::Fixture>
FixtureInAppNotificationsService::fixtureNamed(std::string_view rawValue)
{
    // Matches against the names in the EnumCases specialization, not the enumerator spellings:
    // "standard-long" gives standardLong, while "standardLong" gives nothing.
    return sk::coding::fromRawValue<Fixture>(rawValue);
}

std::string FixtureInAppNotificationsService::sampleHTML()
{
    // The text starts right after the opening parenthesis, so the doctype comes first with no line
    // feed before it. The page brings its own style and fixed dark colours, because HTML content
    // does not get the style sheet of the Markdown page.
    return R"(<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<style>
  body { margin: 0; font-family: system-ui, sans-serif; background: #15151a; color: #f4f4f6; }
  .hero { height: 170px; display: flex; align-items: center; justify-content: center;
          background: linear-gradient(135deg, #ff5f2e 0%, #b93cf6 100%); font-size: 30px; font-weight: 700; }
  .copy { padding: 22px 26px 26px; }
  .copy h1 { font-size: 20px; margin: 0 0 6px; }
  .copy p { font-size: 14px; line-height: 1.5; margin: 0; color: #c9c9d1; }
  a { color: #ff8a62; }
</style>
</head>
<body>
<div class="hero">Session templates</div>
<div class="copy">
<h1>Start every session already routed</h1>
<p>Templates now carry their buses and folders. <a href="https://docs.velto.ai/">Read how</a>.</p>
</div>
</body>
</html>
)";
}

std::string FixtureInAppNotificationsService::sampleMarkdown()
{
    // Covers two heading levels, bold text, a bulleted and a numbered list and a link. The blank
    // lines separate the blocks: without the one after the numbered list, the closing question
    // would continue its last item.
    return "# What's new in Quenda 2.4\n"
           "\n"
           "A short tour of the changes since the last release.\n"
           "\n"
           "## Import\n"
           "- **Faster analysis** on long sessions.\n"
           "- Stereo pairs are detected from the audio, not only from the names.\n"
           "\n"
           "## Export\n"
           "1. A new routing map shows every print at a glance.\n"
           "2. Presets can be shared as a single file.\n"
           "\n"
           "Questions? Write to [support](https://velto.ai/contact).";
}

} // namespace quenda
