/*
 * Turns the rename sheet's inputs into a plan of new names and offers that plan for preview and
 * for carrying out. Each accepted change to the request, the mode or a field is stored, announced
 * through its own signal, and then passed to replan(), which builds an operation and from it the
 * plan. The preview rows read that stored plan, while commit() works out a fresh one from the same
 * inputs. Setters ignore a value equal to the current one, so a binding that writes back what it
 * read causes no further signals.
 */
#include <Quenda2/editsession/TrackBatchRenameSheetModel.h>

#include <SystemKit/text/Text.h>

#include <QVariantMap>

#include <unordered_map>
#include <utility>

namespace quenda::editsession {

namespace {

std::string utf8(const QString& text)
{
    return text.toStdString();
}

} // namespace

QString TrackBatchRenameSheetModel::modeRawValue(Mode mode)
{
    switch (mode) {
    case Replace:
        return QStringLiteral("Replace Text");
    case Add:
        return QStringLiteral("Add Text");
    case Format:
        // Format is answered after the switch, so a value outside the enum also gets a string.
        break;
    }
    return QStringLiteral("Format");
}

std::optional<TrackBatchRenameSheetModel::Mode> TrackBatchRenameSheetModel::modeFromRawValue(const QString& rawValue)
{
    // Matching against modeRawValue keeps the strings in one place; the match is exact, so
    // "format" gives none.
    for (Mode mode : {Replace, Add, Format}) {
        if (modeRawValue(mode) == rawValue) {
            return mode;
        }
    }
    return std::nullopt;
}

TrackBatchRenameSheetModel::Field TrackBatchRenameSheetModel::fieldOf(Mode mode)
{
    switch (mode) {
    case Replace:
        return Find;
    case Add:
        return AddedText;
    case Format:
        break;
    }
    return BaseName;
}

std::optional<std::int64_t> TrackBatchRenameSheetModel::startNumber(const QString& text)
{
    // " 7 " reads as 7, while blanks alone give none. The sign is not checked here; operation()
    // turns down a negative start.
    const std::string trimmed = sk::text::trimmingWhitespace(utf8(text));
    if (trimmed.empty()) {
        return std::nullopt;
    }
    return sk::text::parseInt(trimmed);
}

TrackBatchRenameSheetModel::TrackBatchRenameSheetModel(QObject* parent)
    : QObject(parent)
{
    replan();
}

void TrackBatchRenameSheetModel::setRequest(TrackBatchRenameRequest request)
{
    request_ = std::move(request);
    // The plan still belongs to the earlier request while this signal runs; planChanged tells when
    // the two agree again.
    emit requestChanged();
    replan();
}

void TrackBatchRenameSheetModel::present(const QStringList& laneNames, const QStringList& otherNames)
{
    TrackBatchRenameRequest request{QUuid::createUuid(), {}, {}};
    for (const QString& name : laneNames) {
        // Each lane gets its own fresh id, so two lanes with the same name keep separate preview
        // rows.
        request.lanes.push_back({QUuid::createUuid(), utf8(name)});
    }
    for (const QString& name : otherNames) {
        request.otherNames.push_back(utf8(name));
    }
    setRequest(std::move(request));
}

void TrackBatchRenameSheetModel::setMode(int mode)
{
    // The mode arrives as a plain int, and this range check, which relies on the enum's order,
    // makes the cast below valid.
    if (mode < Replace || mode > Format || mode == mode_) {
        return;
    }
    mode_ = mode;
    emit modeChanged();
    setFocusedField(fieldOf(static_cast<Mode>(mode)));
    replan();
}

QStringList TrackBatchRenameSheetModel::modeTitles() const
{
    return {modeRawValue(Replace), modeRawValue(Add), modeRawValue(Format)};
}

void TrackBatchRenameSheetModel::setText(QString& field, const QString& text)
{
    if (field == text) {
        return;
    }
    // The reference is to one of this object's own text members, so the new text is in place
    // before replan() reads it.
    field = text;
    emit fieldsChanged();
    replan();
}

void TrackBatchRenameSheetModel::setFindText(const QString& text)
{
    setText(findText_, text);
}

void TrackBatchRenameSheetModel::setReplacementText(const QString& text)
{
    setText(replacementText_, text);
}

void TrackBatchRenameSheetModel::setAddedText(const QString& text)
{
    setText(addedText_, text);
}

void TrackBatchRenameSheetModel::setAddPosition(int position)
{
    if ((position != BeforeName && position != AfterName) || position == addPosition_) {
        return;
    }
    addPosition_ = position;
    emit fieldsChanged();
    replan();
}

void TrackBatchRenameSheetModel::setBaseName(const QString& text)
{
    setText(baseName_, text);
}

void TrackBatchRenameSheetModel::setStartNumberText(const QString& text)
{
    setText(startNumberText_, text);
}

void TrackBatchRenameSheetModel::setFocusedField(int field)
{
    if (field < NoField || field > BaseName || field == focusedField_) {
        return;
    }
    focusedField_ = field;
    emit focusedFieldChanged();
}

QString TrackBatchRenameSheetModel::subtitle() const
{
    if (request_.lanes.size() == 1) {
        return QStringLiteral("Rename the selected track.");
    }
    return QStringLiteral("Rename the %1 selected tracks at once.").arg(request_.lanes.size());
}

std::optional<ve::TrackBatchRename> TrackBatchRenameSheetModel::operation() const
{
    switch (mode_) {
    case Replace:
        return ve::TrackBatchRename::replace(utf8(findText_), utf8(replacementText_));
    case Add:
        return ve::TrackBatchRename::add(utf8(addedText_), addPosition_ == BeforeName
                                                               ? ve::TrackBatchRename::TextPosition::beforeName
                                                               : ve::TrackBatchRename::TextPosition::afterName);
    // Format lands here and continues below the switch.
    default:
        break;
    }
    // Trimming serves only this check. The name is passed on with its blanks: "Gtr " from 1 over
    // two lanes gives "Gtr 1" and "Gtr 2".
    if (sk::text::trimmingWhitespace(utf8(baseName_)).empty()) {
        return std::nullopt;
    }
    const std::optional<std::int64_t> start = startNumber(startNumberText_);
    if (!start || *start < 0) {
        return std::nullopt;
    }
    ve::TrackBatchRename format = ve::TrackBatchRename::format(utf8(baseName_), *start);
    // Numbers past the 64-bit range for these lanes: no operation.
    if (!format.numbersFit(request_.lanes.size())) {
        return std::nullopt;
    }
    return format;
}

void TrackBatchRenameSheetModel::replan()
{
    const std::optional<ve::TrackBatchRename> op = operation();
    // Without an operation the plan is cleared, which turns off both canRename and hasClash.
    plan_ = op ? std::optional(TrackRenamePlan::make(request_.lanes, *op, request_.otherNames)) : std::nullopt;
    emit planChanged();
}

QVariantList TrackBatchRenameSheetModel::previewRows() const
{
    // The pointers lead into plan_, so the map must not outlive this call.
    std::unordered_map<QUuid, const TrackRenamePlan::Rename*, ve::TrackIDHash> newNames;
    if (plan_) {
        for (const auto& rename : plan_->renames) {
            newNames.try_emplace(rename.id, &rename);
        }
    }
    QVariantList rows;
    for (const auto& lane : request_.lanes) {
        const auto found = newNames.find(lane.id);
        const bool renamed = found != newNames.end();
        rows.append(QVariantMap{
            {QStringLiteral("oldName"), QString::fromStdString(lane.name)},
            {QStringLiteral("newName"), renamed ? QString::fromStdString(found->second->newName) : QString()},
            {QStringLiteral("hasNewName"), renamed},
            {QStringLiteral("isClashing"), renamed && plan_->clashing.contains(lane.id)},
        });
    }
    return rows;
}

bool TrackBatchRenameSheetModel::commit()
{
    const std::optional<ve::TrackBatchRename> op = operation();
    if (!op) {
        return false;
    }
    // This plan is a local, so the reference given to the callback stays valid even if the
    // callback changes the request, but only until this function returns.
    const TrackRenamePlan plan = TrackRenamePlan::make(request_.lanes, *op, request_.otherNames);
    if (plan.renames.empty()) {
        return false;
    }
    if (onRename_) {
        onRename_(plan);
    }
    // Closing is requested after the callback has run, and also when no callback is set.
    emit dismissRequested();
    return true;
}

void TrackBatchRenameSheetModel::cancel()
{
    emit dismissRequested();
}

} // namespace quenda::editsession
