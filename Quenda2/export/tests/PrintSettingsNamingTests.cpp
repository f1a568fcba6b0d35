// The base file name typed on the print settings page is stored as typed and becomes part of a
// bounced file's name only through the bounce naming, which makes it one safe path component.
#include <Quenda2/export/PrintSettingsModel.h>

#include <Quenda2/automation/export/ProToolsExport.h>

#include <gtest/gtest.h>

namespace quenda::exportscreens {
namespace {

TEST(PrintSettingsNamingTests, TypedBaseNamesReachTheBouncedFileOnlyAsOnePathComponent)
{
    struct Case {
        const char* typed;
        const char* fileName;
    };
    const std::vector<Case> cases{
        {"../Escape", "___Escape_Mix"},     {"..", "___Mix"},
        {".hidden", "_hidden_Mix"},         {"Album/Side A", "Album_Side A_Mix"},
        {"/etc/passwd", "_etc_passwd_Mix"}, {"  Song", "  Song_Mix"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ProToolsExportSessionViewModel model;
        PrintSettingsModel page;
        page.setModel(&model);
        page.setNamingStyle(static_cast<int>(NamingStyle::none));

        page.setBaseFileName(QString::fromUtf8(c.typed));

        // Stored as typed, and handed to the job unchanged.
        EXPECT_EQ(model.settings().baseFileName, c.typed);
        Print mix;
        mix.id = QUuid::createUuid();
        mix.name = "Mix";
        const ExportData data = model.makeExportData({mix});
        EXPECT_EQ(data.baseFileName, c.typed);

        const std::string name = ProToolsExport::bounceFileName(data.baseFileName, data.fileSuffixes, data.namingStyle,
                                                                data.prints.front(), std::nullopt, "");
        EXPECT_EQ(name, c.fileName);
        EXPECT_EQ(name.find('/'), std::string::npos);
        EXPECT_FALSE(name.starts_with('.'));
    }
}

} // namespace
} // namespace quenda::exportscreens
