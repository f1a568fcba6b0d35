/*
 * Checks what the export model reports before anything has been read, which differences its value
 * types count as a change, and how it follows the session manager. The first two tests work on
 * bare models and values. The third goes through an ExportModelWorld, whose configure() ties the
 * model to the manager, so that later changes made on the manager show up in the model and its
 * change signal.
 */
#include "exportmodel/tests/ExportModelWorld.h"

#include <gtest/gtest.h>

namespace quenda::test {
namespace {

using Model = ProToolsExportSessionViewModel;

TEST(ExportModelState, ANewModelIsIdleWithTheDefaultSettingsAndNothingRead)
{
    Model model;
    EXPECT_EQ(model.phase(), Model::Phase::idle());
    EXPECT_TRUE(model.prints().empty());
    EXPECT_TRUE(model.selectedPrintIDs().empty());
    EXPECT_EQ(model.trackVisibility(), Model::TrackVisibility::active);
    EXPECT_TRUE(model.isFavoritesExpanded());
    EXPECT_TRUE(model.isCustomExpanded());
    EXPECT_EQ(model.loadGeneration(), 0);
    EXPECT_FALSE(model.deps().has_value());
    EXPECT_EQ(model.draft(), Model::emptyDraft());
    // An assertion rather than an expectation, because front() on an empty list would be
    // undefined.
    ASSERT_EQ(model.settings().formats.size(), 1U);
    const MultipleAudioFormat& format = model.settings().formats.front();
    EXPECT_EQ(format.audioFormat, AudioFormat::wav);
    EXPECT_EQ(format.bitDepth, 24);
    EXPECT_EQ(format.sampleRate, 44100);
    EXPECT_TRUE(format.includeAudioTail);
    EXPECT_EQ(format.normalize, Normalize::off);
    EXPECT_EQ(model.settings().namingStyle, NamingStyle::titleCased);
    EXPECT_EQ(model.settings().method, Method::offline);
    EXPECT_FALSE(model.settings().location.isSessionFolder);
}

TEST(ExportModelState, ValuesCompareAsTheScreensExpect)
{
    Model::PrintDraft a;
    a.mixSource = RouteOutput{"Mix Bus", RouteOutputType::bus, std::string("Out 1-2")};
    Model::PrintDraft b = a;
    b.mixSource->mappedOutput = "Out 3-4";
    EXPECT_EQ(a, b) << "a mapped output is not part of a route's equality";

    Print first;
    Print second = first;
    second.name = "Other";
    // The copy keeps the id of the first print and differs in name alone, so edit modes have to
    // compare more than the id.
    EXPECT_NE(Model::EditorMode::edit(first), Model::EditorMode::edit(second));
    EXPECT_EQ(Model::EditorMode::create(), Model::EditorMode::create());
    EXPECT_EQ(Model::Phase::failed("a"), Model::Phase::failed("a"));
    EXPECT_NE(Model::Phase::failed("a"), Model::Phase::failed("b"));
    // Comparing vectors also pins the order: all, active, hidden.
    EXPECT_EQ((std::vector<Model::TrackVisibility>(std::begin(Model::allTrackVisibilities),
                                                   std::end(Model::allTrackVisibilities))),
              (std::vector<Model::TrackVisibility>{Model::TrackVisibility::all, Model::TrackVisibility::active,
                                                   Model::TrackVisibility::hidden}));
}

TEST(ExportModelState, ConfigureFollowsTheOpenSessionAndSkipsEqualValues)
{
    ExportModelWorld world;
    world.openSession("Song");
    world.configure();
    ASSERT_TRUE(world.model->openSession().has_value());
    EXPECT_EQ(world.model->openSession()->name, "Song");

    int changes = 0;
    // This handler stays connected to the end of the test, so the same counter serves after the
    // second configure().
    QObject::connect(world.model.get(), &Model::openSessionChanged, [&] { ++changes; });
    world.manager.setCurrentSession(world.manager.currentSession());
    EXPECT_EQ(changes, 0);
    world.openSession("Other");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(world.model->openSession()->name, "Other");
    world.manager.setCurrentSession(std::nullopt);
    EXPECT_FALSE(world.model->openSession().has_value());

    // A second configuration replaces the first subscription: one change, one notification.
    world.configure();
    // Clearing the session above has also been counted, so the count restarts before the one
    // change being measured.
    changes = 0;
    world.openSession("Third");
    EXPECT_EQ(changes, 1);
}

} // namespace
} // namespace quenda::test
