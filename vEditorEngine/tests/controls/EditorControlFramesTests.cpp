// The control-frame report: merging passes, empty names, and a window's map of reporters.

#include <vEditorEngine/controls/EditorControlFrames.h>

#include <gtest/gtest.h>

#include <QObject>
#include <QQuickWindow>

namespace ve {
namespace {

// Exercises the report first as a plain value, then as state shared by a window.
// mergeControlFrames returns a map that the next call takes in, so the order of the merges decides
// which frame a name ends up with. EditorControlFrameMap also remembers which QObject made each
// report, so that reporter can later replace, rename or withdraw it.
TEST(EditorControlFramesTests, MergingKeepsTheLaterReportOfAName)
{
    EditorControlFrames frames;
    frames = mergeControlFrames(frames, controlFrameReport(EditorControlFrameName::lcd, QRectF(0, 0, 10, 10)));
    frames = mergeControlFrames(frames, controlFrameReport(EditorControlFrameName::transport, QRectF(1, 1, 5, 5)));
    frames = mergeControlFrames(frames, controlFrameReport(EditorControlFrameName::lcd, QRectF(20, 0, 10, 10)));
    // An unnamed report adds no entry: four merges leave two names.
    frames = mergeControlFrames(frames, controlFrameReport(QString(), QRectF(9, 9, 9, 9)));
    const EditorControlFrames expected{{"lcd", QRectF(20, 0, 10, 10)}, {"transport", QRectF(1, 1, 5, 5)}};
    EXPECT_EQ(frames, expected);
}

TEST(EditorControlFramesTests, AWindowShowsTheLastReporterOfANameAndFallsBackWhenItWithdraws)
{
    QQuickWindow window;
    EditorControlFrameMap* map = EditorControlFrameMap::of(&window);
    ASSERT_EQ(EditorControlFrameMap::of(&window), map);
    QObject first;
    QObject second;

    map->report(&first, "lcd", QRectF(0, 0, 10, 10));
    map->report(&second, "lcd", QRectF(50, 0, 10, 10));
    EXPECT_EQ(map->frames().at("lcd"), QRectF(50, 0, 10, 10));

    // Withdrawing uncovers the first frame again, so a newer report must cover an older one, not
    // overwrite it.
    map->withdraw(&second);
    EXPECT_EQ(map->frames().at("lcd"), QRectF(0, 0, 10, 10));

    // An empty name switches the report off.
    map->report(&first, QString(), QRectF());
    EXPECT_TRUE(map->frames().empty());
}

TEST(EditorControlFramesTests, AReporterThatChangesItsNameLeavesTheOldOne)
{
    QQuickWindow window;
    EditorControlFrameMap* map = EditorControlFrameMap::of(&window);
    QObject reporter;
    map->report(&reporter, "grid", QRectF(0, 0, 1, 1));
    // A reporter holds one name at a time, so "grid" must go although nobody withdrew it.
    map->report(&reporter, "tempo", QRectF(0, 0, 1, 1));
    EXPECT_EQ(map->frames().count("grid"), 0U);
    EXPECT_EQ(map->frames().count("tempo"), 1U);
    EXPECT_EQ(map->framesForQml().value("tempo").toRectF(), QRectF(0, 0, 1, 1));
}

} // namespace
} // namespace ve
