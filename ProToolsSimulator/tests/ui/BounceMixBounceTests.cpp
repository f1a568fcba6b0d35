/*
 * Drives the bounce dialog through accessibility calls and keys, then checks the audio files that
 * the render leaves in the session's Bounced Files folder. The first test runs a table of cases in
 * one session, so each case sets its behaviour, settings and selection again before opening the
 * dialog. The second leaves a setting behind in a cancelled dialog and bounces through PTSL
 * instead. Renders end only when the test advances the manual scheduler, so file checks come after
 * the advance.
 */
#include <ProToolsSimulator/tests/ui/BounceFixture.h>
#include <ProToolsSimulator/tests/ui/TimeOperationsFixture.h>

#include <future>

namespace ptsim::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using BounceMixBounceTest = BounceTest;

TEST_F(BounceMixBounceTest, ConfirmingClosesTheDialogAndBouncesTheSelectionWithItsSettings)
{
    struct Case {
        const char* name;
        BounceConfirmButton confirm;
        bool selectAll;                   // else 0 to 0.5 s is selected through PTSL
        std::vector<std::string> choices; // pop-up items chosen
        std::vector<std::string> ticked;  // checkboxes ticked
        // The 0.5 s selection takes 500 ms, while the case that ticks Offline renders 3 s in 200
        // ms.
        std::chrono::milliseconds render; // how long the render takes
        std::vector<std::string> files;   // written when it ends
        int channels;
        int sampleRate;
        // Selection length times the output rate: 0.5 s gives 22050 frames at 44.1 kHz and 24000
        // at 48 kHz.
        long long frames;
        double level; // of the soloed track's tone: its insert halves it unless bypassed
    };
    // clang-format off
    const std::vector<Case> cases{
        {"Pressed", BounceConfirmButton::bounceDefault, false, {"AIFF", "Mono", "16 Bit", "44.1 kHz"}, {},
         500ms, {"Pressed.aiff"}, 1, 44100, 22050, 0.1},
        {"Returned", BounceConfirmButton::bounceDefault, true, {"WAV", "Interleaved"}, {"Offline", "Bypass Effects"},
         200ms, {"Returned.wav"}, 2, 48000, 3 * rate, 0.2},
        {"OKed", BounceConfirmButton::okWithoutDefault, false, {"WAV", "Multiple mono", "24 Bit"}, {},
         500ms, {"OKed.L.wav", "OKed.R.wav"}, 1, 48000, 24000, 0.1},
        {"Copied", BounceConfirmButton::okDefault, false, {"WAV", "Interleaved"}, {"Add MP3"},
         500ms, {"Copied.wav", "Copied.mp3"}, 2, 48000, 24000, 0.1},
    };
    // clang-format on
    openMixSession(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the dialog's settings and the selection
        setBounceMixBehaviour(*ui, with<BounceMixBehaviour>([&](auto& b) { b.confirm = c.confirm; }));
        // A press on a checkbox toggles it, so ticking works only from a known unticked state;
        // settings left by an earlier case would be turned off instead.
        BounceMixSettings fresh;
        sim.proTools.bounces().setDialogSettings(fresh);
        sim.expectOk(ptsl::CId_SetTimelineSelection, {{"play_start_marker_time", "0"},
                                                      {"in_time", "0"},
                                                      {"out_time", "24000"},
                                                      {"location_type", "TLType_Samples"}});
        if (c.selectAll) {
            ASSERT_TRUE(pressPath(selectAllPath));
        }
        ASSERT_TRUE(pressPath(bounceMixPath));
        ASSERT_TRUE(ax::setAttributeValue(*field(), ax::attribute::value, c.name));
        // A choice doesn't say which pop-up it belongs to, so each is opened in turn until one
        // lists it. "Mono" is not in the file type menu, so that menu is closed and the next one
        // tried.
        for (const std::string& choice : c.choices) {
            bool chosen = false;
            for (const ax::Element& popUp : all(*dialog(), "AXPopUpButton")) {
                ax::performAction(popUp, ax::action::press);
                const auto menu = menuOf(popUp);
                const auto item = menu ? childTitled(*menu, choice) : std::nullopt;
                if (item) {
                    chosen = ax::performAction(*item, ax::action::press);
                    break;
                }
                // Escape closes just the open menu and leaves the dialog up for the next pop-up.
                press(sk::keyCode::escape);
            }
            ASSERT_TRUE(chosen) << choice;
        }
        for (const std::string& title : c.ticked) {
            ASSERT_TRUE(ax::performAction(*checkBox(title), ax::action::press));
        }
        // WHEN it is confirmed (Return presses only a default button)
        press(sk::keyCode::returnKey);
        if (c.confirm == BounceConfirmButton::okWithoutDefault) {
            EXPECT_TRUE(dialog());
            ASSERT_TRUE(ax::performAction(*button(*dialog(), "OK"), ax::action::press));
        }
        // THEN the dialog is gone and the render runs its time, then its files are there
        EXPECT_FALSE(dialog());
        EXPECT_TRUE(sim.proTools.bounces().running());
        // Stopping 1 ms short pins the duration from both sides: at 499 ms the first file must be
        // absent, at 500 ms all must exist.
        scheduler.advance(c.render - 1ms);
        EXPECT_FALSE(fs::exists(bounced(c.files.front())));
        scheduler.advance(1ms);
        EXPECT_FALSE(sim.proTools.bounces().running());
        for (const std::string& file : c.files) {
            EXPECT_TRUE(fs::exists(bounced(file))) << file;
        }
        // Only the first file is measured: the left channel for multiple mono, the WAV rather than
        // its MP3 copy.
        const quenda::test::WrittenAudio audio = quenda::test::readWritten(bounced(c.files.front()));
        EXPECT_EQ(audio.info.channels, c.channels);
        EXPECT_EQ(audio.info.samplerate, c.sampleRate);
        EXPECT_EQ(audio.info.frames, c.frames);
        // 440 Hz is Mid's tone. The 0.01 tolerance keeps the halved level 0.1 well apart from the
        // bypassed 0.2.
        EXPECT_NEAR(quenda::test::toneAmplitude(audio, 0, 440.0), c.level, 0.01);
    }
}

TEST_F(BounceMixBounceTest, AddMp3LeftTickedInTheDialogMakesExportMixWriteTheMp3CopyToo)
{
    openMixSession();
    // GIVEN Add MP3 ticked and the dialog cancelled
    ASSERT_TRUE(pressPath(bounceMixPath));
    ASSERT_TRUE(ax::performAction(*checkBox("Add MP3"), ax::action::press));
    // Cancel keeps what was ticked, which is what carries the setting over to the export.
    ASSERT_TRUE(ax::performAction(*button(*dialog(), "Cancel"), ax::action::press));
    // WHEN ExportMix bounces a WAV
    const Json body = exportBody("Exported", "EM_WAV", "EF_Interleaved", "Bit24", "SR_48000");
    // The call waits on its own thread because this one must advance the time that lets the render
    // finish. The request is built in the capture, so still on the test's thread.
    auto reply = std::async(std::launch::async, [this, request = sim.request(ptsl::CId_ExportMix, body)] {
        ptsl::Response response;
        sim.client.send(request, response);
        return toAnswer(response);
    });
    // Advancing before the render has queued its work would leave it waiting for time already
    // spent.
    ASSERT_TRUE(scheduler.waitForWaiting(1));
    scheduler.advance(200ms);
    EXPECT_TRUE(reply.get().ok());
    // THEN the MP3 copy is written beside it
    EXPECT_TRUE(fs::exists(bounced("Exported.wav")));
    EXPECT_TRUE(fs::exists(bounced("Exported.mp3")));
}

} // namespace
} // namespace ptsim::test
