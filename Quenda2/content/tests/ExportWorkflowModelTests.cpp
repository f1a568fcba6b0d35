/*
 * Checks that ExportWorkflowModel carries state and signals between the export view model it wraps
 * and the ExportSessionModel interface. The tests change one side, through model() or the adapter
 * itself, and read the result on the other.
 */
#include <Quenda2/content/ExportWorkflowModel.h>

#include <gtest/gtest.h>

namespace quenda::content::test {
namespace {

TEST(ExportWorkflowModel, TheMainWindowSeesTheModelsSessionRoutesAndPresetErrorWithTheirSignals)
{
    ExportWorkflowModel adapter{ProToolsExportSessionViewModel::Dependencies{}};
    std::vector<std::string> told;
    QObject::connect(&adapter, &ExportSessionModel::openSessionChanged, [&] { told.push_back("session"); });
    QObject::connect(&adapter, &ExportSessionModel::routesLoadingChanged, [&] { told.push_back("routes"); });
    QObject::connect(&adapter, &ExportSessionModel::presetErrorChanged, [&] { told.push_back("preset"); });

    EXPECT_FALSE(adapter.hasOpenSession());
    adapter.model().setOpenSession(ptk::SessionInfo{"Song", std::nullopt, 48000, 24});
    EXPECT_TRUE(adapter.hasOpenSession());
    adapter.model().setRoutesLoading(true);
    EXPECT_TRUE(adapter.routesLoading());

    // The adapter takes a QString while the inner model holds a std::string, so the text is
    // checked on both sides.
    adapter.setPresetError(QStringLiteral("That preset names no prints."));
    EXPECT_EQ(adapter.model().presetError(), std::optional<std::string>("That preset names no prints."));
    EXPECT_EQ(adapter.presetError(), std::optional<QString>(QStringLiteral("That preset names no prints.")));
    adapter.setPresetError(std::nullopt);
    EXPECT_FALSE(adapter.presetError().has_value());

    // Preset appears twice because setting the error and clearing it each signal once. The getters
    // called in between add nothing.
    EXPECT_EQ(told, (std::vector<std::string>{"session", "routes", "preset", "preset"}));
}

TEST(ExportWorkflowModel, ClearingTheSelectionEmptiesItAndForgetsTheRangeAnchor)
{
    ExportWorkflowModel adapter{ProToolsExportSessionViewModel::Dependencies{}};
    const QUuid id = QUuid::createUuid();
    adapter.model().setSelectedPrintIDs({id});
    adapter.model().setPrintsAnchor(id);
    int selectionChanges = 0;
    // Connected after the setup, so the selection made there is not counted. Clearing both the
    // selection and the anchor must then signal the selection once.
    QObject::connect(&adapter, &ExportSessionModel::printSelectionChanged, [&] { ++selectionChanges; });
    EXPECT_TRUE(adapter.hasSelectedPrints());

    adapter.clearPrintSelection();

    EXPECT_FALSE(adapter.hasSelectedPrints());
    EXPECT_FALSE(adapter.model().printsAnchor().has_value());
    EXPECT_EQ(selectionChanges, 1);
}

} // namespace
} // namespace quenda::content::test
