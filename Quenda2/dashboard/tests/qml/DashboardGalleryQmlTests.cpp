// Each gallery fixture of the dashboard loads without a warning and shows the components it is
// there to show.
#include "support/QmlFixture.h"

#include <gtest/gtest.h>

#include <QQuickItem>

#include <string>
#include <vector>

using quenda::ui::test::QmlFixture;

// The check is one-way: a component missing from a fixture fails the test, while a type that no
// row lists passes unnoticed.
TEST(DashboardGalleryQmlTests, EachFixtureShowsItsComponents)
{
    // The fixture name is both the file's base name and the trace label; it is read as Latin-1, so
    // keep it ASCII.
    struct Case {
        const char* fixture;
        std::vector<std::string> components;
    };
    // These eight types are expected in each HomeView fixture, whatever its state or size, so a
    // name added here is demanded of all eight of those rows.
    const std::vector<std::string> screen = {"HomeView",      "StartWorkflowSection",       "DashboardDivider",
                                             "ImportFilesRowView", "CurrentSessionAction",       "RowHomeView",
                                             "DashboardCardBody",  "ProToolsStatusRefreshButton"};
    // Takes its list by value and appends the shared names to that copy, leaving the shared list
    // unchanged: one extra name, as for HomeView-sessionWithoutPath, gives nine to look for.
    auto with = [&screen](std::vector<std::string> more) {
        more.insert(more.end(), screen.begin(), screen.end());
        return more;
    };
    const Case cases[] = {
        {"HomeView-session", with({"RecentSessionsShelf", "RecentsProjectsRowView", "SessionStatusDot"})},
        {"HomeView-sessionWithoutPath", with({"SessionStatusDot"})},
        {"HomeView-noSession", with({"ConnectionCheckLabel"})},
        {"HomeView-notConnected", screen},
        {"HomeView-loading", screen},
        {"HomeView-opening", screen},
        {"HomeView-compact", screen},
        {"HomeView-narrow", screen},
        {"CurrentSessionAction-live", {"CurrentSessionAction", "DashboardCardBody", "SessionStatusDot"}},
        {"CurrentSessionAction-notLive", {"CurrentSessionAction", "DashboardCardBody"}},
        {"CurrentSessionAction-mini", {"CurrentSessionAction", "DashboardCardBody"}},
        {"RowHomeView-enabled", {"RowHomeView", "DashboardCardBody"}},
        {"RowHomeView-disabled", {"RowHomeView", "DashboardCardBody"}},
        {"ImportFilesRowView-idle", {"ImportFilesRowView"}},
        {"ImportFilesRowView-targeted", {"ImportFilesRowView"}},
        {"ImportFilesRowView-dropped", {"ImportFilesRowView"}},
        {"RecentSessionsShelf-empty", {"RecentSessionsShelf"}},
        {"RecentSessionsShelf-full", {"RecentSessionsShelf", "RecentsProjectsRowView"}},
        {"RecentSessionsShelf-namesakes", {"RecentSessionsShelf", "RecentsProjectsRowView"}},
        {"ProToolsStatusRefreshButton-live", {"ProToolsStatusRefreshButton"}},
        {"ProToolsStatusRefreshButton-notLive", {"ProToolsStatusRefreshButton"}},
        {"StartWorkflowSection-organize", {"StartWorkflowSection"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        // A new fixture for each case keeps one screen's items out of the next one's type lookup.
        QmlFixture qml;
        // "HomeView-compact" becomes qrc:/quenda/gallery/HomeView-compact.qml.
        QQuickItem* root = qml.load(QUrl(QStringLiteral("qrc:/quenda/gallery/%1.qml").arg(QLatin1String(c.fixture))));
        // A null root ends the whole test here, so the cases after it do not run.
        ASSERT_NE(root, nullptr);
        const auto types = QmlFixture::qmlTypesBelow(root);
        for (const std::string& component : c.components) {
            // Unlike the root check, this carries on after a failure, so one run names each
            // missing component of a fixture.
            EXPECT_TRUE(types.contains(component)) << component;
        }
    }
}
