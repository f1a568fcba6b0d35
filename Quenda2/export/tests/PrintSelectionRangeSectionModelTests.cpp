/*
 * Checks how the timeline selection of Pro Tools is read into a print's draft, with the test
 * deciding when each read ends and what it returns. Choosing the selection kind on the sheet, or
 * calling readSelection, makes the section call its reader, which queues a pending read and
 * suspends on its latch. SelectionWorld::answer then ends the oldest pending read, and the tests
 * look at the draft and the status text. Since reads stay open until answered, the kind can
 * change, the editor can reopen or the section can be destroyed while one is running.
 */
#include "PickerCheckStateTestWorld.h"

#include <Quenda2/export/PrintSelectionRangeSectionModel.h>

#include <SystemKit/concurrency/AsyncLatch.h>

#include <gtest/gtest.h>

#include <deque>

namespace {

using quenda::PrintTimeRange;
using quenda::exportscreens::PrintSelectionRangeSectionModel;
using quenda::exportscreens::PrintEditorSheet::RangeKind;
using quenda::exportscreens::test::PickerWorld;

// A read of the timeline selection the test ends when it wants, with the answer it wants.
struct PendingSelectionRead {
    sk::AsyncLatch latch;
    PrintSelectionRangeSectionModel::Selection answer;
};
using PendingSelectionReads = std::deque<std::shared_ptr<PendingSelectionRead>>;

// The pointer is taken by value so that the coroutine frame shares ownership: answer() drops the
// queue's reference before the coroutine resumes and reads the answer.
QCoro::Task<PrintSelectionRangeSectionModel::Selection>
selectionReadWhenReleased(std::shared_ptr<PendingSelectionRead> read)
{
    co_await read->latch.wait();
    co_return read->answer;
}

struct SelectionWorld : PickerWorld {
    SelectionWorld() { attach(section); }
    void attach(PrintSelectionRangeSectionModel& model)
    {
        // The reader is set before the sheet is attached, so any read asked for through the sheet
        // gets the scripted one. It captures this world, which therefore has to outlive the reads
        // it starts.
        model.setReader([this](quenda::ProToolsExportSessionViewModel&) {
            auto read = std::make_shared<PendingSelectionRead>();
            reads.push_back(read);
            return selectionReadWhenReleased(read);
        });
        model.setSheet(sheet.get());
    }
    // Ends the oldest running read with this answer.
    void answer(PrintSelectionRangeSectionModel::Selection selection)
    {
        drainEvents(); // the read starts at the next turn of the event loop
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_FALSE(reads.empty());
        auto read = reads.front();
        reads.pop_front();
        // The answer has to be stored before the latch opens, because the resumed coroutine copies
        // it straight away.
        read->answer = std::move(selection);
        read->latch.open();
        drainEvents();
    }
    // std::get throws when the draft holds another kind of range, so each use also checks that the
    // draft holds times.
    PrintTimeRange timeRange() const { return std::get<PrintTimeRange>(draft().range); }

    PendingSelectionReads reads;
    PrintSelectionRangeSectionModel section;
};

TEST(PrintSelectionRangeSectionModelTests, ChoosingSelectionReadsItIntoTheDraft)
{
    SelectionWorld world;
    world.sheet->chooseRangeKind(RangeKind::selection);
    // Reading is reported from the moment of the choice, before the event loop has turned and the
    // reader has been called.
    EXPECT_TRUE(world.section.isReading());
    EXPECT_EQ(world.section.statusText(), "Reading\u2026");
    EXPECT_FALSE(world.section.canReadAgain());

    world.answer(std::make_pair(std::string("0:12.480"), std::string("0:47.003")));
    EXPECT_FALSE(world.section.isReading());
    EXPECT_EQ(world.timeRange(), (PrintTimeRange{"0:12.480", "0:47.003"}));
    EXPECT_EQ(world.section.statusText(), "0:12.480 \u2013 0:47.003");
    EXPECT_TRUE(world.section.showsRange());
    EXPECT_EQ(world.section.statusHelp(), "");
}

TEST(PrintSelectionRangeSectionModelTests, NoSelectionCoversTheWholeSession)
{
    SelectionWorld world;
    world.sheet->chooseRangeKind(RangeKind::selection);
    world.answer(std::nullopt);
    // An empty time range stands for the whole session here; the draft does not switch to
    // PrintWholeSession.
    EXPECT_EQ(world.timeRange(), PrintTimeRange{});
    EXPECT_EQ(world.section.statusText(), "No selection \u00B7 whole session");
    EXPECT_EQ(world.section.statusHelp(), "Nothing is selected in Pro Tools, so this print covers the whole session.");
    EXPECT_TRUE(world.section.canReadAgain());
}

TEST(PrintSelectionRangeSectionModelTests, ReadAgainReplacesTheStoredTimes)
{
    SelectionWorld world;
    world.sheet->chooseRangeKind(RangeKind::selection);
    world.answer(std::make_pair(std::string("0:01.000"), std::string("0:02.000")));
    world.section.readSelection();
    EXPECT_EQ(world.section.statusText(), "Reading\u2026");
    world.answer(std::make_pair(std::string("0:03.000"), std::string("0:09.000")));
    EXPECT_EQ(world.timeRange(), (PrintTimeRange{"0:03.000", "0:09.000"}));
}

TEST(PrintSelectionRangeSectionModelTests, ALateResultAfterAnotherKindIsDropped)
{
    SelectionWorld world;
    world.sheet->chooseRangeKind(RangeKind::selection);
    // Both choices are made before the event loop turns, so the read starts with the time kind
    // already chosen. It still has to end, or the section would go on reporting that it is
    // reading.
    world.sheet->chooseRangeKind(RangeKind::time);
    world.answer(std::make_pair(std::string("0:12.480"), std::string("0:47.003")));
    EXPECT_EQ(world.timeRange(), PrintTimeRange{});
    EXPECT_FALSE(world.section.isReading());
}

TEST(PrintSelectionRangeSectionModelTests, OverlappingReadsEachEndAndTheLastDecides)
{
    SelectionWorld world;
    world.sheet->chooseRangeKind(RangeKind::selection);
    world.section.readSelection();
    // Reads are answered in the order they started, so the second call's times arrive last and are
    // the ones that stay.
    world.answer(std::make_pair(std::string("0:01.000"), std::string("0:02.000")));
    world.answer(std::make_pair(std::string("0:05.000"), std::string("0:06.000")));
    EXPECT_EQ(world.timeRange(), (PrintTimeRange{"0:05.000", "0:06.000"}));
    EXPECT_FALSE(world.section.isReading());
}

// A read still running when the editor closes must not write into the draft of the next opening.
TEST(PrintSelectionRangeSectionModelTests, AReadOfAnEarlierOpeningWritesNothing)
{
    SelectionWorld world;
    world.sheet->chooseRangeKind(RangeKind::selection);
    // Lets the first read start and join the queue while its own opening is current.
    world.drainEvents();
    const std::int64_t firstOpening = world.section.opening();

    // Closed and opened again on another print, the same section still listening.
    world.model.setIsEditorPresented(false);
    world.model.beginCreatePrint();
    world.editDraft([](quenda::PrintDraft& draft) { draft.range = PrintTimeRange{"00:00:10:00", "00:00:20:00"}; });
    EXPECT_GT(world.section.opening(), firstOpening);
    world.sheet->chooseRangeKind(RangeKind::selection); // the new opening reads too
    // Set again after the kind was chosen, so the check below compares against known times
    // whatever that choice did to the draft.
    world.editDraft([](quenda::PrintDraft& draft) { draft.range = PrintTimeRange{"00:00:10:00", "00:00:20:00"}; });

    // The queue is first in, first out, so this ends the read of the first opening. Its times are
    // dropped, and the next answer, which belongs to the current opening, is written.
    world.answer(std::make_pair(std::string("0:12.480"), std::string("0:47.003")));
    EXPECT_EQ(world.timeRange(), (PrintTimeRange{"00:00:10:00", "00:00:20:00"}));
    EXPECT_TRUE(world.section.isReading()); // the new opening's own read is still running
    world.answer(std::make_pair(std::string("0:01.000"), std::string("0:02.000")));
    EXPECT_EQ(world.timeRange(), (PrintTimeRange{"0:01.000", "0:02.000"}));
}

TEST(PrintSelectionRangeSectionModelTests, AReadEndingAfterTheSheetIsGoneWritesNothing)
{
    SelectionWorld world;
    auto section = std::make_unique<PrintSelectionRangeSectionModel>();
    // Both sections share one sheet and one queue, so a single choice of kind starts two reads.
    world.attach(*section);
    world.sheet->chooseRangeKind(RangeKind::selection);
    world.drainEvents();
    ASSERT_EQ(world.reads.size(), 2u); // both sections answer the request
    // One section is detached and the other destroyed, which covers both ways of leaving a read
    // behind. Both happen before the sheet goes, since the sections were given a plain pointer to
    // it.
    world.section.setSheet(nullptr);
    section.reset();
    world.sheet.reset();
    world.model.setIsEditorPresented(false);
    // Recognisable times that neither answer carries, so a late write from either read would show.
    world.editDraft([](quenda::PrintDraft& draft) { draft.range = PrintTimeRange{"1", "2"}; });

    world.answer(std::make_pair(std::string("0:12.480"), std::string("0:47.003")));
    world.answer(std::make_pair(std::string("0:12.480"), std::string("0:47.003")));
    EXPECT_EQ(world.timeRange(), (PrintTimeRange{"1", "2"}));
}

} // namespace
