// What the desktop's open panel is told: the caller's starting folder and name filters, else
// the panel's own choice and the allowed types' patterns.
#include <Quenda2/ui/FileImportModel.h>

#include <gtest/gtest.h>

#include <QObject>
#include <QUrl>

using namespace quenda::ui;
using quenda::uikit::ContentType;

TEST(FileImportDialogTests, TheRequestsFolderAndFiltersWinOverTheDefaults)
{
    struct Case {
        const char* name;
        FileImportRequest request;
        QStringList filters;
        QVariant folder; // invalid: the panel keeps its own
        int fileMode;
    };
    const QStringList audioFilters = FileDialogImportPicker::nameFilters({ContentType::audio()});
    ASSERT_FALSE(audioFilters.isEmpty());
    const QStringList session{QStringLiteral("Pro Tools Session (*.ptx)")};
    const Case cases[] = {
        {"defaults", {{ContentType::audio()}, true, nullptr, std::nullopt, {}}, audioFilters, QVariant(), 1},
        {"the caller's filters",
         {{ContentType::item()}, false, nullptr, std::nullopt, session},
         session,
         QVariant(),
         0},
        {"a starting folder",
         {{ContentType::audio()}, false, nullptr, std::filesystem::path("/Volumes/Audio/Stems"), {}},
         audioFilters,
         QUrl::fromLocalFile(QStringLiteral("/Volumes/Audio/Stems")),
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QObject dialog; // stands in for the FileDialog: the values land as dynamic properties
        FileDialogImportPicker::configure(dialog, c.request);
        EXPECT_EQ(dialog.property("nameFilters").toStringList(), c.filters);
        EXPECT_EQ(dialog.property("currentFolder"), c.folder);
        EXPECT_EQ(dialog.property("fileMode").toInt(), c.fileMode);
    }
}
