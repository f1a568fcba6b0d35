/*
 * Checks the progress panel that is up while a bounce renders: when it shows, what it reads, and
 * what stops the render. startBounce starts a bounce by the dialog or by an ExportMix request,
 * then the test steps the scheduler and looks at the panel, the running bounce and the WAV file.
 * Each test opens one session and runs its cases in it one after another, so a case has to end its
 * render before the next begins. Case names double as file names, which keeps one case's file from
 * answering another's check.
 */
#include <ProToolsSimulator/tests/ui/BounceFixture.h>
#include <ProToolsSimulator/tests/ui/TimeOperationsFixture.h>

#include <future>

namespace ptsim::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class BounceProgressTest : public BounceTest {
protected:
    // A one-second bounce of the session from the start, as ExportMix asks for it (answered on
    // another thread) or through the dialog.
    void startBounce(bool byExportMix, bool offline, const std::string& name)
    {
        // The dialog route needs no second thread: the press returns with the render still to run,
        // so no entry is added to replies.
        if (!byExportMix) {
            BounceMixSettings settings;
            settings.fileName = name;
            settings.offline = offline;
            sim.proTools.bounces().setDialogSettings(settings);
            ASSERT_TRUE(pressPath(bounceMixPath));
            ASSERT_TRUE(ax::performAction(*button(*dialog(), "Bounce"), ax::action::press));
            return;
        }
        const Json body =
            exportBody(name, "EM_WAV", "EF_Interleaved", "Bit24", "SR_48000", offline ? "TB_True" : "TB_False");
        // The send gets its own thread because its answer comes when the render ends, and this
        // thread has to advance the scheduler to get there. The request is built here and moved
        // into the task, so it outlives this call.
        replies.push_back(std::async(std::launch::async, [this, request = sim.request(ptsl::CId_ExportMix, body)] {
            ptsl::Response response;
            sim.client.send(request, response);
            return toAnswer(response);
        }));
        // Holds the test until the request's thread is waiting on the scheduler. Without it, a
        // test could look for the panel, or advance time, before the render had begun.
        ASSERT_TRUE(scheduler.waitForWaiting(1));
    }

    // Whether a static text of the window reads `text`.
    static bool shows(const ax::Element& window, const std::string& text)
    {
        return find(window, 3,
                    [&](const ax::Element& element) {
                        return ax::textAttribute(element, ax::attribute::role) == "AXStaticText"
                               && ax::textAttribute(element, ax::attribute::value) == text;
                    })
            .has_value();
    }

    // One future per ExportMix bounce, in starting order. A future from std::async waits for its
    // task when destroyed, and this member goes before the base fixture the task uses.
    std::vector<std::future<Answer>> replies;
};

TEST_F(BounceProgressTest, ThePanelIsUpWhileTheRenderRunsOnEitherRoute)
{
    struct Case {
        const char* name;
        bool byExportMix;
        bool offline;
        // How long the one-second bounce takes on the scheduler: 1000 ms online, 200 ms offline.
        std::chrono::milliseconds render;
    };
    const std::vector<Case> cases{
        {"dialog online", false, false, 1000ms},
        {"dialog offline", false, true, 200ms},
        {"ExportMix online", true, false, 1000ms},
        {"ExportMix offline", true, true, 200ms},
    };
    openMixSession();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // WHEN a bounce starts
        startBounce(c.byExportMix, c.offline, c.name);
        // THEN a panel in front shows it, its title without "Bounce", with a Cancel button
        ASSERT_TRUE(panel());
        EXPECT_EQ(ax::textAttribute(*panel(), ax::attribute::title), "Pro Tools");
        EXPECT_EQ(ax::textAttribute(*panel(), ax::attribute::subrole), "AXDialog");
        EXPECT_TRUE(shows(*panel(), "Bouncing\u2026"));
        EXPECT_TRUE(button(*panel(), "Cancel"));
        EXPECT_EQ(ax::elementAttribute(app(), "AXFocusedWindow"), *panel());
        // AND it stays until the render ends, when the file is written
        scheduler.advance(c.render - 1ms);
        EXPECT_TRUE(panel());
        EXPECT_FALSE(fs::exists(bounced(std::string(c.name) + ".wav")));
        // Pins the end to the millisecond: offline, the panel is still up at 199 ms and gone at
        // 200 ms, with the file there.
        scheduler.advance(1ms);
        EXPECT_FALSE(panel());
        EXPECT_FALSE(windowTitled("Pro Tools"));
        EXPECT_TRUE(fs::exists(bounced(std::string(c.name) + ".wav")));
    }
    // Read after the loop, when both ExportMix renders have ended; get() during a render would
    // block the thread that moves time.
    for (auto& reply : replies) {
        EXPECT_TRUE(reply.get().ok());
    }
}

TEST_F(BounceProgressTest, CancelOrEscapeWhileThePanelIsInFrontStopsTheRender)
{
    struct Case {
        const char* name;
        // Run in mid-render, so the lambdas look the panel up when called; no panel exists yet
        // when the table is built.
        std::function<void()> stop;
        bool stops;
    };
    const std::vector<Case> cases{
        {"Cancel", [this] { EXPECT_TRUE(ax::performAction(*button(*panel(), "Cancel"), ax::action::press)); }, true},
        {"Escape", [this] { press(sk::keyCode::escape); }, true},
        {"Escape behind",
         [this] {
             // With the edit window in front, Escape does not reach the panel, so this render runs
             // to its end.
             ui->raiseWindow(*ui->window(SessionWindows::Kind::edit));
             press(sk::keyCode::escape);
         },
         false},
    };
    openMixSession();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a render half way
        startBounce(false, false, c.name);
        scheduler.advance(500ms);
        ASSERT_TRUE(panel());
        // WHEN it is stopped THEN the panel goes and nothing is written (or it runs on)
        c.stop();
        EXPECT_EQ(panel().has_value(), !c.stops);
        EXPECT_EQ(sim.proTools.bounces().running().has_value(), !c.stops);
        // Completes the 1000 ms. A stopped render thus gets the chance to write late and must not,
        // while the one left running finishes and writes.
        scheduler.advance(500ms);
        EXPECT_FALSE(panel());
        EXPECT_EQ(fs::exists(bounced(std::string(c.name) + ".wav")), !c.stops);
    }
}

TEST_F(BounceProgressTest, ThePanelShowsWithAGapNeverOrWithItsVariantsAsTheBehaviourSays)
{
    struct Case {
        const char* name;
        BounceProgressBehaviour behaviour;
        // For "gap", the panel is up at 499 ms, down at 500 ms and back by 999 ms.
        std::vector<bool> upAt; // at 0, 499, 500, 999 ms of a one-second render
    };
    const std::vector<Case> cases{
        {"gap",
         with<BounceProgressBehaviour>([](auto& b) {
             b.panel = ProgressPanelShown::gapOnce;
             b.gap = 300ms;
         }),
         {true, true, false, true}},
        {"never",
         with<BounceProgressBehaviour>([](auto& b) { b.panel = ProgressPanelShown::never; }),
         {false, false, false, false}},
        {"floating",
         with<BounceProgressBehaviour>([](auto& b) {
             b.subrole = "AXFloatingWindow";
             b.text = "Time Remaining 0:05";
         }),
         {true, true, true, true}},
    };
    openMixSession();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setBounceProgressBehaviour(*ui, c.behaviour);
        startBounce(false, false, c.name);
        // THEN the panel is up when the behaviour says, as it says
        std::vector<bool> upAt;
        // These are steps, not times: 0, 499, 1 and 499 add up to 0, 499, 500 and 999 ms.
        for (const auto step : {0ms, 499ms, 1ms, 499ms}) {
            scheduler.advance(step);
            upAt.push_back(panel().has_value());
            if (panel()) {
                EXPECT_EQ(ax::textAttribute(*panel(), ax::attribute::subrole), c.behaviour.subrole);
                EXPECT_TRUE(shows(*panel(), c.behaviour.text));
            }
        }
        EXPECT_EQ(upAt, c.upAt);
        // AND the render takes its time whatever shows
        EXPECT_FALSE(fs::exists(bounced(std::string(c.name) + ".wav")));
        scheduler.advance(1ms);
        EXPECT_FALSE(panel());
        EXPECT_TRUE(fs::exists(bounced(std::string(c.name) + ".wav")));
    }
}

TEST_F(BounceProgressTest, AnIgnoredOrRefusedCancelLeavesOnlyEscapeToStopTheRender)
{
    struct Case {
        const char* name;
        ProgressCancel cancel;
        // What the press reports, not what it does: "ignored" reports success although the render
        // goes on.
        bool pressTaken;
    };
    const std::vector<Case> cases{
        {"ignored", ProgressCancel::ignored, true},
        {"refused", ProgressCancel::refused, false},
    };
    openMixSession();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setBounceProgressBehaviour(*ui, with<BounceProgressBehaviour>([&](auto& b) { b.cancel = c.cancel; }));
        // Goes by ExportMix so that the stopped bounce also has a reply to check.
        startBounce(true, false, c.name);
        // WHEN Cancel is pressed THEN the press is taken or refused, and the render runs on
        EXPECT_EQ(ax::performAction(*button(*panel(), "Cancel"), ax::action::press), c.pressTaken);
        EXPECT_TRUE(sim.proTools.bounces().running());
        // WHEN Escape reaches the panel in front THEN it stops
        press(sk::keyCode::escape);
        EXPECT_FALSE(panel());
        // The reply is due as soon as Escape stops the render, with no time advanced; back() is
        // this case's, the latest one started.
        EXPECT_EQ(replies.back().get().errorType(), "PT_UnknownError");
        // Covers the full 1000 ms render, so a file written despite the stop would show.
        scheduler.advance(1s);
        EXPECT_FALSE(fs::exists(bounced(std::string(c.name) + ".wav")));
    }
}

TEST_F(BounceProgressTest, TheMixWindowSaysBouncingWhileTheRenderRunsWhenTheBehaviourSays)
{
    openMixSession();
    for (const bool said : {false, true}) {
        SCOPED_TRACE(said ? "said" : "not said");
        setBounceProgressBehaviour(*ui, with<BounceProgressBehaviour>([&](auto& b) { b.mixWindowText = said; }));
        // Taken before the bounce and read again during and after it, so the same window is
        // compared in all three states.
        const ax::Element mix = element(*ui->window(SessionWindows::Kind::mix));
        EXPECT_EQ(ax::textAttribute(mix, ax::attribute::title), "Mix: Mix");
        startBounce(false, true, said ? "said" : "quiet");
        EXPECT_EQ(shows(mix, "Bouncing"), said);
        scheduler.advance(200ms);
        EXPECT_FALSE(shows(mix, "Bouncing"));
    }
}

} // namespace
} // namespace ptsim::test
