#pragma once

#include <Quenda2/notifications/InAppNotificationsFetching.h>

#include <SystemKit/coding/EnumCoding.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quenda {

// A fetcher without network or account: fixed sample notifications covering every kind the
// views render (standard and custom, bell and popup, HTML and Markdown, a long text, a notice
// without an action, several at once). For developers and tests; the application always builds
// the HTTP service.
class FixtureInAppNotificationsService final : public InAppNotificationsFetching {
public:
    enum class Fixture {
        standard,
        standardLong,
        standardPopup,
        standardBare,
        customHTML,
        customMarkdown,
        several,
        bellOnly
    };

    static constexpr std::array allFixtures{Fixture::standard,     Fixture::standardLong, Fixture::standardPopup,
                                            Fixture::standardBare, Fixture::customHTML,   Fixture::customMarkdown,
                                            Fixture::several,      Fixture::bellOnly};

    explicit FixtureInAppNotificationsService(Fixture fixture) : fixture_(fixture) {}

    Fixture fixture() const { return fixture_; }

    // The fixture's notifications, whatever the token; completes at once and never fails.
    QCoro::Task<InAppNotificationsResult> fetchNotifications(std::optional<std::string> accessToken) override;

    // Built anew at each call, in the fixture's order.
    static std::vector<InAppNotification> notifications(Fixture fixture);
    // The fixture's only notification, or the first of its list.
    static InAppNotification sample(Fixture fixture);
    // The fixture whose raw value is exactly `rawValue` ("standard-long", ...), if any.
    static std::optional<Fixture> fixtureNamed(std::string_view rawValue);

    // The sample pages of the custom notifications.
    static std::string sampleHTML();
    static std::string sampleMarkdown();

    // Where the samples' links lead.
    static constexpr std::string_view makerWebSite = "https://velto.ai/";
    static constexpr std::string_view makerDocumentation = "https://docs.velto.ai/";
    static constexpr std::string_view makerContact = "https://velto.ai/contact";

private:
    Fixture fixture_;
};

} // namespace quenda

template <> struct sk::coding::EnumCases<quenda::FixtureInAppNotificationsService::Fixture> {
    using Fixture = quenda::FixtureInAppNotificationsService::Fixture;
    static constexpr std::string_view typeName = "Fixture";
    static constexpr std::array cases{std::pair{Fixture::standard, std::string_view("standard")},
                                      std::pair{Fixture::standardLong, std::string_view("standard-long")},
                                      std::pair{Fixture::standardPopup, std::string_view("standard-popup")},
                                      std::pair{Fixture::standardBare, std::string_view("standard-bare")},
                                      std::pair{Fixture::customHTML, std::string_view("custom-html")},
                                      std::pair{Fixture::customMarkdown, std::string_view("custom-markdown")},
                                      std::pair{Fixture::several, std::string_view("several")},
                                      std::pair{Fixture::bellOnly, std::string_view("bell-only")}};
};
