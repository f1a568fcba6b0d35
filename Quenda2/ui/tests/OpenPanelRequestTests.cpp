// A chooser asked for from QML in the desktop dialog's terms: what the program's panel is asked
// for, and what reaches the caller.
#include <Quenda2/ui/OpenPanelRequest.h>

#include "support/ScriptedFilePicker.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <vector>

using namespace quenda::ui;
using quenda::uikit::ContentType;

namespace {

// The lookup's result is dereferenced without a check, so pass only extensions that resolve to a
// content type.
ContentType extension(const char* ext)
{
    return *ContentType::forFilenameExtension(QString::fromLatin1(ext));
}

// The shared picker answered by the test while it lives.
struct ScriptedShared {
    // The picker member is built before this body runs and destroyed after the destructor's body,
    // so the shared pointer refers to a live picker until it is cleared.
    ScriptedShared() { FileImportPicker::setShared(&picker); }
    ~ScriptedShared() { FileImportPicker::setShared(nullptr); }
    test::ScriptedFilePicker picker;
};

} // namespace

TEST(OpenPanelRequestTests, ANameFiltersPatternsSayWhichFilesAreListed)
{
    struct Case {
        const char* filter;
        QList<ContentType> types;
    };
    // Patterns count with or without a label and brackets: "*.wav" alone gives the wav type. A
    // bare star, a text without a pattern and an empty filter each give the general item type.
    const std::vector<Case> cases{
        {"Pro Tools templates (*.ptxt *.ptx)", {extension("ptxt"), extension("ptx")}},
        {"vPresets (*.vbus *.velto *.json)", {extension("vbus"), extension("velto"), extension("json")}},
        {"*.wav", {extension("wav")}},
        {"All files (*)", {ContentType::item()}},
        {"Anything", {ContentType::item()}},
        {"", {ContentType::item()}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OpenPanelRequest::contentTypes(QString::fromLatin1(c.filter)), c.types) << c.filter;
    }
}

TEST(OpenPanelRequestTests, AsksForOneFileOrFolderFromItsStartingFolderAndHandsOnThePick)
{
    ScriptedShared shared;
    struct Case {
        const char* what;
        bool folderMode;
        QUrl start;
        QList<ContentType> asked;
        std::optional<std::filesystem::path> startingFolder;
    };
    const std::vector<Case> cases{
        {"a template", false, QUrl::fromLocalFile(QStringLiteral("/home/u/Templates")),
         {extension("ptxt"), extension("ptx")}, std::filesystem::path("/home/u/Templates")},
        {"a folder, nowhere remembered", true, QUrl(), {ContentType::folder()}, std::nullopt},
    };
    for (const Case& c : cases) {
        OpenPanelRequest chooser;
        chooser.setFolderMode(c.folderMode);
        // Two filters are set, but the file case is asked for ptxt and ptx only, so the second
        // filter does not widen the request. In folder mode both give way to the folder type.
        chooser.setNameFilters({QStringLiteral("Pro Tools templates (*.ptxt *.ptx)"), QStringLiteral("All files (*)")});
        chooser.setStartingFolder(c.start);
        QSignalSpy chosen(&chooser, &OpenPanelRequest::chosen);

        chooser.open(nullptr);
        chooser.open(nullptr); // already showing: nothing more
        ASSERT_EQ(shared.picker.opened(), 1) << c.what;
        // Read before the chooser is opened again, since that open adds a further request to the
        // container this refers into.
        const FileImportRequest& asked = shared.picker.requests.back();
        EXPECT_EQ(asked.allowedContentTypes, c.asked) << c.what;
        EXPECT_FALSE(asked.allowsMultipleSelection) << c.what;
        EXPECT_EQ(asked.startingFolder, c.startingFolder) << c.what;
        EXPECT_TRUE(chooser.isPresented()) << c.what;

        shared.picker.answer(std::nullopt); // a cancel says nothing
        EXPECT_FALSE(chooser.isPresented()) << c.what;
        EXPECT_EQ(chosen.size(), 0) << c.what;

        // Opening again after the cancel shows that an answer, even an empty one, ends the
        // presented state that made the second open above do nothing.
        chooser.open(nullptr);
        shared.picker.answerFile(QStringLiteral("/home/u/Templates/Band.ptxt"));
        ASSERT_EQ(chosen.size(), 1) << c.what;
        EXPECT_EQ(chosen.front().front().toUrl(), QUrl::fromLocalFile(QStringLiteral("/home/u/Templates/Band.ptxt")));
        // One picker serves both cases and this one opened it twice, so its requests are dropped
        // to let the next case count from zero.
        shared.picker.requests.clear();
    }
}
