#include <ProToolsSimulator/host/Commands.h>
#include <ProToolsSimulator/model/SessionFile.h>
#include <ProToolsSimulator/tests/ui/InterfaceFixture.h>
#include <ProToolsSimulator/ui/SessionImportDialog.h>

namespace ptsim::test {
namespace {

// An open session, a template with one track, and the Import command that brings its session data.
class SessionImportDialogTest : public InterfaceTest {
protected:
    SessionImportDialogTest()
    {
        openSession();
        Session layout;
        layout.name = "Band";
        layout.tracks = {makeTrack("Kick")};
        writeSessionFile(layout, templateFile);
    }

    Answer importSessionData()
    {
        return sim.send(ptsl::CId_Import,
                        {{"import_type", "Session"},
                         {"session_path", templateFile.string()},
                         {"session_data",
                          {{"audio_options", "AMOptions_LinkToSourceAudio"},
                           {"audio_handle_size", 0},
                           {"video_options", "VMOptions_LinkToSourceVideo"},
                           {"match_options", "MTOptions_ImportAsNewTrack"},
                           {"playlist_options", "MPOptions_DoNotImport"},
                           {"track_data_to_import", {{"clip_gain", false}, {"clips_and_media", false}}},
                           {"timecode_mapping_units", "TCMOptions_MaintainAbsoluteTimeCodeValues"},
                           {"timecode_mapping_start_time", "00:00:00:00"},
                           {"adjust_session_start_time_to_match_source", false}}}});
    }

    std::filesystem::path templateFile = sim.folder.path() / "Band" / "Band.ptxt";
};

TEST_F(SessionImportDialogTest, ADialogIsLeftUpAfterEachImportThatWentThroughWhileSwitchedOn)
{
    struct Case {
        const char* name;
        bool switchedOn;
        bool importFails;
        std::size_t dialogs;
    };
    const Case cases[] = {
        {"switched on", true, false, 1},
        {"switched on, the import refused", true, true, 0},
        {"switched off again", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN the switch as the case says, and the import refused or not
        leaveDialogAfterSessionImport(*ui,
                                      c.switchedOn ? std::optional<DialogSpec>(sessionImportReport()) : std::nullopt);
        if (c.importFails) {
            sim.proTools.faults().failNthCall(command::importData, 1);
        }
        // WHEN the template's session data is imported
        EXPECT_EQ(importSessionData().ok(), !c.importFails);
        // THEN the dialog is up only after an import that went through
        const std::vector<ax::ElementId> open = ui->openDialogs();
        ASSERT_EQ(open.size(), c.dialogs);
        if (open.empty()) {
            continue;
        }
        // AND it is a dialog titled as Pro Tools titles it, which its Cancel button closes
        const ax::Element dialog = element(open.front());
        EXPECT_EQ(ax::textAttribute(dialog, ax::attribute::subrole), "AXDialog");
        EXPECT_EQ(ax::textAttribute(dialog, ax::attribute::title), "Import Session Data");
        const auto cancel = ax::elementAttribute(dialog, "AXCancelButton");
        ASSERT_TRUE(cancel);
        ax::performAction(*cancel, ax::action::press);
        EXPECT_TRUE(ui->openDialogs().empty());
    }
}

} // namespace
} // namespace ptsim::test
