/*
 * Drives the settings window's preset bar against real files in a temporary folder, then reads
 * back the bar's message, its failure flag, the folder its panels open in and the store. A
 * successful save leaves the message empty while a successful load fills it with a summary, so
 * after a load only messageIsFailure tells the two outcomes apart. The first two tests follow
 * saves and loads that work; the last two run tables of failed saves and refused loads.
 */
#include "SettingsWindowWorld.h"

#include <Quenda2/settings/SettingsStore.h>
#include <Quenda2/settingswindow/PresetBarModel.h>
#include <Quenda2/settingswindow/TemplateLoader.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace quenda::test {
namespace {

using settingswindow::PresetBarModel;

// The folder is deleted with the world, and as a member of the derived struct it goes before the
// model in the base does.
struct PresetWorld : WindowWorld {
    QTemporaryDir folder;
    PresetBarModel& bar() { return *model.presetBar(); }
    QUrl file(const QString& name) const { return QUrl::fromLocalFile(folder.filePath(name)); }
    void write(const QString& name, const std::string& bytes) const
    {
        // The unnamed stream closes at the end of this statement, so the bytes are on disk before
        // the test calls load. Nothing reports a failed write, so a subfolder must exist first.
        std::ofstream(folder.filePath(name).toStdString(), std::ios::binary) << bytes;
    }
};

TEST(PresetBarModel, aSavedPresetLoadsBackWithItsSummary)
{
    PresetWorld w;
    w.model.store()->setExportCategorySourceMode(ExportCategorySourceMode::folders);
    w.bar().save(w.file("Quenda Preset.vbus"));
    EXPECT_TRUE(w.bar().message().isEmpty());
    ASSERT_TRUE(QFile::exists(w.folder.filePath("Quenda Preset.vbus")));

    // Both values are moved away from what was saved; otherwise the last two expectations would
    // hold even if load restored nothing.
    w.model.store()->setExportCategories({});
    w.model.store()->setExportCategorySourceMode(ExportCategorySourceMode::routing);
    w.bar().load(w.file("Quenda Preset.vbus"));
    EXPECT_FALSE(w.bar().messageIsFailure());
    const auto imports = w.model.store()->importDefaults().categories.size();
    EXPECT_EQ(w.bar().message(),
              QStringLiteral("Loaded “Quenda Preset” — %1 import, 2 export categories.").arg(imports));
    EXPECT_EQ(w.model.store()->exportCategories().size(), 2U);
    EXPECT_EQ(w.model.store()->exportCategorySourceMode(), ExportCategorySourceMode::folders);
}

// Qt's own dialogs hand a typed name back as an address without a scheme; the bar saves there all
// the same, and both of its panels open next in the folder of the preset saved or loaded last
// (before any, where each panel opens by itself).
TEST(PresetBarModel, aPresetIsSavedWhereThePanelSaysAndBothPanelsOpenThereNext)
{
    PresetWorld w;
    EXPECT_EQ(w.bar().panelFolder(), QUrl());
    QDir(w.folder.path()).mkdir("Saved");
    QDir(w.folder.path()).mkdir("Loaded");

    const QString typed = w.folder.filePath("Saved/Live Set.vbus");
    for (const QUrl& chosen : {QUrl(typed), QUrl::fromLocalFile(typed)}) {
        SCOPED_TRACE(chosen.toString().toStdString());
        // Without this the second pass would find the first pass's file and prove nothing about
        // its own save.
        QFile::remove(typed);
        w.bar().save(chosen);
        EXPECT_TRUE(w.bar().message().isEmpty());
        EXPECT_TRUE(QFile::exists(typed));
        EXPECT_EQ(w.bar().panelFolder(), QUrl::fromLocalFile(w.folder.filePath("Saved")));
    }

    w.write("Loaded/Band.ptxt", "template");
    w.bar().load(w.file("Loaded/Band.ptxt"));
    EXPECT_EQ(w.bar().panelFolder(), QUrl::fromLocalFile(w.folder.filePath("Loaded")));
}

TEST(PresetBarModel, aFailedSaveNamesItsCause)
{
    struct Case {
        QUrl chosen;
        QString cause;
    };
    PresetWorld w;
    const QString missing = w.folder.filePath("Gone");
    const std::vector<Case> cases{
        {QUrl::fromLocalFile(missing + "/Live Set.vbus"), " (" + missing + ")."},
        {QUrl(QStringLiteral("https://example.com/Live Set.vbus")),
         "“https://example.com/Live Set.vbus” is not a file on this computer."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.toString().toStdString());
        w.bar().save(c.chosen);
        EXPECT_TRUE(w.bar().messageIsFailure());
        EXPECT_TRUE(w.bar().message().startsWith(QStringLiteral("Couldn’t save the preset: ")));
        EXPECT_TRUE(w.bar().message().endsWith(c.cause)) << w.bar().message().toStdString();
        EXPECT_FALSE(w.bar().message().contains(QStringLiteral("Unknown error")));
        // The same world serves both rows, so this also shows that no earlier failure left a
        // folder behind.
        EXPECT_EQ(w.bar().panelFolder(), QUrl()) << "a failed save remembers nothing";
    }
}

TEST(PresetBarModel, refusalsLeaveTheSettingsAsTheyWere)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    // Band.PTXT holds "{}" and is still called a template, so the extension decides, whatever its
    // case. huge.vbus has an accepted extension and is one byte over the limit, and the message
    // must name its size rather than its contents.
    const std::vector<Case> cases{
        {"Band.PTXT", "{}",
         "That’s a Pro Tools template, not a vPreset — load it from the “Pro Tools session template” row in Import "
         "& Organize."},
        {"notes.json", "not a preset", "Couldn’t load the preset: Unrecognised preset file (neither .vbus nor .velto)."},
        {"huge.vbus", std::string(PresetBarModel::maximumPresetBytes + 1, ' '),
         "Couldn’t load the preset: The file is larger than any preset (over 8 MiB)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PresetWorld w;
        w.write(c.name, c.bytes);
        // A copy, so a change made by the load shows up in the comparison below.
        const ImportDefaults before = w.model.store()->importDefaults();
        w.bar().load(w.file(c.name));
        EXPECT_TRUE(w.bar().messageIsFailure());
        EXPECT_EQ(w.bar().message(), QString::fromUtf8(c.message));
        EXPECT_EQ(w.model.store()->importDefaults(), before);
    }
}

} // namespace
} // namespace quenda::test
