/*
 * Starts asynchronous reads of the Pro Tools selection and writes the result into the draft as a
 * time range, while the status text follows the sheet's reading flag and the draft. Each read
 * carries the value of opening_ it started with, and finishRead compares it with the current one
 * before writing. Attaching another sheet or presenting the editor anew raises that counter, which
 * makes the results of older reads stale.
 */
#include <Quenda2/export/PrintSelectionRangeSectionModel.h>

#include <SystemKit/concurrency/TaskHandle.h>

namespace quenda::exportscreens {

namespace {

QCoro::Task<PrintSelectionRangeSectionModel::Selection>
selectionRangeReadFromModel(ProToolsExportSessionViewModel& model)
{
    co_return co_await model.readProToolsSelection();
}

} // namespace

PrintSelectionRangeSectionModel::PrintSelectionRangeSectionModel(QObject* parent)
    : QObject(parent)
    , reader_(&selectionRangeReadFromModel)
{
}

void PrintSelectionRangeSectionModel::setSheet(PrintEditorSheetState* sheet)
{
    if (sheet_ == sheet) {
        return;
    }
    for (const QMetaObject::Connection& connection : connections_) {
        QObject::disconnect(connection);
    }
    connections_.clear();
    sheet_ = sheet;
    // Another sheet is another opening: reads started for the previous one write nothing.
    ++opening_;
    if (sheet) {
        const auto again = [this] { emit changed(); };
        connections_.push_back(connect(sheet, &PrintEditorSheetState::isReadingSelectionChanged, this, again));
        connections_.push_back(connect(sheet, &PrintEditorSheetState::draftChanged, this, again));
        connections_.push_back(connect(sheet, &PrintEditorSheetState::rangeKindChanged, this, again));
        connections_.push_back(connect(sheet, &PrintEditorSheetState::selectionReadRequested, this,
                                       &PrintSelectionRangeSectionModel::startRead));
        ProToolsExportSessionViewModel* model = sheet->viewModel();
        // Seeds the edge detection below, so an editor that is already presented is not counted as
        // a second opening.
        wasPresented_ = model->isEditorPresented();
        connections_.push_back(
            connect(model, &ProToolsExportSessionViewModel::isEditorPresentedChanged, this, [this, model] {
                const bool presented = model->isEditorPresented();
                // Only the change from hidden to presented counts. A read started at opening 4 is
                // stale once the editor has closed and opened again, as opening_ is then 5.
                if (presented && !wasPresented_) {
                    ++opening_; // a new opening of the editor
                }
                wasPresented_ = presented;
            }));
    }
    emit sheetChanged();
    emit changed();
}

QString PrintSelectionRangeSectionModel::statusText() const
{
    if (isReading()) {
        return QStringLiteral("Reading\u2026");
    }
    // showsRange has confirmed that the draft holds a time range, so the std::get below can't
    // throw.
    if (showsRange()) {
        const auto& range = std::get<PrintTimeRange>(sheet_->draft().range);
        return QString::fromStdString(range.start) + QStringLiteral(" \u2013 ") + QString::fromStdString(range.stop);
    }
    return QStringLiteral("No selection \u00B7 whole session");
}

bool PrintSelectionRangeSectionModel::showsRange() const
{
    if (!sheet_ || isReading()) {
        return false;
    }
    const auto* range = std::get_if<PrintTimeRange>(&sheet_->draft().range);
    // A time range with an empty start or stop is shown as no selection.
    return range && !range->start.empty() && !range->stop.empty();
}

QString PrintSelectionRangeSectionModel::statusHelp() const
{
    if (isReading() || showsRange()) {
        return {};
    }
    return QStringLiteral("Nothing is selected in Pro Tools, so this print covers the whole session.");
}

void PrintSelectionRangeSectionModel::readSelection()
{
    if (!sheet_) {
        return;
    }
    // The flag is set here because startRead doesn't set it; the other way in, the sheet's
    // selectionReadRequested signal, goes straight to startRead.
    sheet_->setIsReadingSelection(true);
    startRead();
}

// Hands the task its own copies of the reader and the opening number, so a later setReader or a
// new opening doesn't alter a read under way.
void PrintSelectionRangeSectionModel::startRead()
{
    ProToolsExportSessionViewModel* model = this->model();
    if (!model) {
        return;
    }
    // The read runs to its end whatever happens meanwhile; it answers to the opening it began in.
    sk::TaskHandle<void>::start([self = QPointer(this), model = QPointer(model), reader = reader_,
                                 opening = opening_](std::stop_token) -> QCoro::Task<void> {
        // The model may be gone by the time the task runs; the read then ends without
        // readFinished.
        if (!model) {
            co_return;
        }
        const Selection selection = co_await reader(*model);
        // Checked after the await, since this object can be destroyed while the read is suspended.
        if (self) {
            self->finishRead(opening, selection);
        }
    });
}

void PrintSelectionRangeSectionModel::finishRead(std::int64_t opening, const Selection& selection)
{
    // A read of an earlier opening (the sheet closed, perhaps opened again on another draft)
    // touches neither the sheet nor the draft.
    ProToolsExportSessionViewModel* model = this->model();
    // A dropped read still emits readFinished, so whoever waits for it is released.
    if (opening != opening_ || !sheet_ || !model || !model->isEditorPresented()) {
        emit readFinished();
        return;
    }
    // Cleared before the kind is tested, so the status stops saying "Reading…" even when the user
    // has moved to another range kind.
    sheet_->setIsReadingSelection(false);
    if (sheet_->rangeKind() == PrintEditorSheet::RangeKind::selection) {
        // Changes a copy of the current draft and stores it whole, so edits made to other fields
        // during the read are kept. With no selection a default range replaces the earlier one.
        PrintDraft next = model->draft();
        next.range = selection ? PrintTimeRange{selection->first, selection->second} : PrintTimeRange{};
        model->draftStore().setDraft(std::move(next));
    }
    emit readFinished();
}

} // namespace quenda::exportscreens
