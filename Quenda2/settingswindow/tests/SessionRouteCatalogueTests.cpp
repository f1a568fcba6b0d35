/*
 * Tests where the catalogue gets its routes, when it reads them and which changes it ignores. A
 * world joins a session manager, a fake discovery that counts its reads and a list of template
 * routes; the test sets these up, makes the catalogue, triggers it by refresh or by changing the
 * session, and settles the fake time before looking at state and routes. Template routes come
 * first, then the open session's.
 */
#include "SettingsWindowFakes.h"
#include "session/tests/SessionFakes.h"

#include <Quenda2/settingswindow/SessionRouteCatalogue.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quenda::test {
namespace {

using RouteState = SessionRouteCatalogue::State;

RouteOutput bus(std::string name)
{
    return RouteOutput{std::move(name), RouteOutputType::bus, std::nullopt};
}

// The catalogue is declared last and so destroyed first, while the manager, the discovery and the
// template list it was given still exist.
struct CatalogueWorld {
    SessionManagerFixture session;
    HeldRouteDiscovery discovery;
    std::vector<RouteOutput> templateRoutes;
    std::unique_ptr<SessionRouteCatalogue> catalogue;

    SessionRouteCatalogue& make()
    {
        // The callback reads templateRoutes at the time it is called, so a test may change the
        // list after make().
        catalogue = std::make_unique<SessionRouteCatalogue>(&session.manager, discovery, [this] { return templateRoutes; });
        return *catalogue;
    }
    void open(const std::string& name)
    {
        // The path follows from the name alone: "Song" gives /sessions/Song/Song.ptx each time, so
        // opening the same name twice sets the same session file.
        session.manager.setCurrentSession(sessionNamed(name, "/sessions/" + name + "/" + name + ".ptx"));
    }
    void settle() { session.time.runUntilIdle(); }
};

TEST(SessionRouteCatalogue, aNewCatalogueIsIdleAndHasAskedNothing)
{
    CatalogueWorld w;
    w.open("Song");
    SessionRouteCatalogue& catalogue = w.make();
    // Lets a read that was started by mistake run, so that the zero count below means something.
    w.settle();
    EXPECT_EQ(catalogue.state(), RouteState::of(RouteState::Kind::idle));
    EXPECT_TRUE(catalogue.routes().empty());
    EXPECT_EQ(w.discovery.reads, 0);
}

TEST(SessionRouteCatalogue, whereTheRoutesComeFrom)
{
    struct Case {
        const char* name;
        std::vector<RouteOutput> templateRoutes;
        bool sessionOpen;
        std::vector<RouteOutput> sessionRoutes;
        RouteState state;
        std::size_t routes;
        int reads;
    };
    const std::vector<Case> cases{
        {"the template's routes win over the open session", {bus("A"), bus("B")}, true, {bus("X")},
         RouteState::usingTemplate(2), 2, 0},
        {"no template and no session", {}, false, {bus("X")}, RouteState::of(RouteState::Kind::noSession), 0, 0},
        {"a session without routes", {}, true, {}, RouteState::of(RouteState::Kind::sessionWithoutRoutes), 0, 1},
        {"the open session's routes", {}, true, {bus("X"), bus("Y"), bus("Z")}, RouteState::live(3), 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CatalogueWorld w;
        w.templateRoutes = c.templateRoutes;
        // One answer, which the fake repeats however often it is read.
        w.discovery.answers = {c.sessionRoutes};
        if (c.sessionOpen) {
            w.open("Song");
        }
        SessionRouteCatalogue& catalogue = w.make();
        catalogue.refresh();
        w.settle();
        EXPECT_EQ(catalogue.state(), c.state);
        EXPECT_EQ(catalogue.routes().size(), c.routes);
        // The template row expects 0 reads although a session with a route is open: the session is
        // not asked at all.
        EXPECT_EQ(w.discovery.reads, c.reads);
        // The flag starts as true and only a read can clear it, so it says something just for the
        // rows that expect a read.
        EXPECT_TRUE(w.discovery.gateWasHeld);
    }
}

TEST(SessionRouteCatalogue, anotherSessionCancelsTheRunningReadWhichPublishesNothing)
{
    CatalogueWorld w;
    w.discovery.holds = true;
    // Answers go by order of reading: the first read gets "Old", the second the two new buses.
    w.discovery.answers = {{bus("Old")}, {bus("New 1"), bus("New 2")}};
    w.open("First");
    SessionRouteCatalogue& catalogue = w.make();
    catalogue.refresh();
    w.settle();
    EXPECT_EQ(catalogue.state(), RouteState::of(RouteState::Kind::reading));

    // The session changes while the first read is still held, and no refresh is called: the change
    // alone must start the second read.
    w.open("Second");
    w.discovery.release(); // the first read ends now; the second waits for the gate behind it
    w.settle();
    // The second read made its latch only after the first release, so it needs a release of its
    // own.
    w.discovery.release();
    w.settle();
    EXPECT_EQ(w.discovery.reads, 2);
    // live(2) can only come from the second answer; "Old" would have given live(1).
    EXPECT_EQ(catalogue.state(), RouteState::live(2));
    EXPECT_EQ(catalogue.routes()[0].name, "New 1");
}

TEST(SessionRouteCatalogue, onlyAChangeOfTheSessionFileRefreshes)
{
    CatalogueWorld w;
    w.discovery.answers = {{bus("X")}};
    w.open("Song");
    SessionRouteCatalogue& catalogue = w.make();
    ptk::SessionInfo renamed = *w.session.manager.currentSession();
    // The sample rate differs but the file does not, so this counts as the same session, as does
    // opening "Song" again below.
    renamed.sampleRate = 96000;
    w.session.manager.setCurrentSession(renamed);
    w.open("Song");
    w.settle();
    EXPECT_EQ(w.discovery.reads, 0);
    EXPECT_EQ(catalogue.state(), RouteState::of(RouteState::Kind::idle));

    // Closing the session is a change of file too: the state becomes noSession without a refresh
    // and without a read.
    w.session.manager.setCurrentSession(std::nullopt);
    w.settle();
    EXPECT_EQ(catalogue.state(), RouteState::of(RouteState::Kind::noSession));
    w.open("Song");
    w.settle();
    EXPECT_EQ(w.discovery.reads, 1);
    EXPECT_EQ(catalogue.state(), RouteState::live(1));
}

TEST(SessionRouteCatalogue, aSuspendedCatalogueIgnoresRefreshesAndSessionChanges)
{
    CatalogueWorld w;
    w.discovery.answers = {{bus("X")}};
    SessionRouteCatalogue& catalogue = w.make();
    catalogue.setSuspended(true);
    catalogue.refresh();
    // The session opened during suspension causes no read, then or after the settle; the refresh
    // after resuming picks it up.
    w.open("Song");
    w.settle();
    EXPECT_EQ(catalogue.state(), RouteState::of(RouteState::Kind::idle));
    EXPECT_EQ(w.discovery.reads, 0);
    catalogue.setSuspended(false);
    catalogue.refresh();
    w.settle();
    EXPECT_EQ(catalogue.state(), RouteState::live(1));
}

TEST(SessionRouteCatalogue, optionsNameALiveRouteOnceAndAreCachedByName)
{
    CatalogueWorld w;
    w.discovery.answers = {{RouteOutput{"drum bus", RouteOutputType::bus, std::nullopt}}};
    w.open("Song");
    SessionRouteCatalogue& catalogue = w.make();
    catalogue.refresh();
    w.settle();
    ImportCategoryDefault drums;
    drums.id = "drums";
    // Differs from the live route "drum bus" only in case, so the two must become one option.
    drums.route = "Drum Bus";
    ImportCategoryDefault vox;
    vox.id = "vox";
    vox.route = "Vox Bus";
    const std::vector<RouteOutput> options = catalogue.options({drums, vox}, {bus("Template Bus")});
    // Four names go in and three options come out. The category's route that is not live leads,
    // then the live route in the session's spelling, then the template's.
    ASSERT_EQ(options.size(), 3U);
    EXPECT_EQ(options[0].name, "Vox Bus");
    EXPECT_EQ(options[1].name, "drum bus");
    EXPECT_EQ(options[2].name, "Template Bus");

    // Same names, another type: the cached list answers.
    const std::vector<RouteOutput> again =
        catalogue.options({drums, vox}, {RouteOutput{"Template Bus", RouteOutputType::output, std::nullopt}});
    // The call passed output and gets bus back, because only the names are compared when the
    // cached list is looked up.
    EXPECT_EQ(again[2].type, RouteOutputType::bus);
}

} // namespace
} // namespace quenda::test
