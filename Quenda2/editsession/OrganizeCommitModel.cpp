#include <Quenda2/editsession/OrganizeCommitModel.h>

namespace quenda::editsession {

OrganizeCommitModel::OrganizeCommitModel(QObject* parent)
    : QObject(parent)
{
}

void OrganizeCommitModel::setInputs(OrganizeCommitInputs inputs)
{
    inputs_ = std::move(inputs);
    emit inputsChanged();
    if (confirming_ && !canCommit()) {
        setConfirming(false);
    }
}

QString OrganizeCommitModel::statusText() const
{
    const std::optional<std::string> status = organizeStatusText(inputs_);
    return status ? QString::fromStdString(*status) : QString();
}

void OrganizeCommitModel::requestCommit()
{
    if (canCommit()) {
        setConfirming(true);
    }
}

void OrganizeCommitModel::confirm()
{
    if (!confirming_) {
        return;
    }
    setConfirming(false);
    handOff(onRunNow_);
}

void OrganizeCommitModel::dismiss()
{
    setConfirming(false);
}

void OrganizeCommitModel::addToQueue()
{
    handOff(onEnqueue_);
}

void OrganizeCommitModel::setConfirming(bool confirming)
{
    if (confirming_ != confirming) {
        confirming_ = confirming;
        emit confirmingChanged();
    }
}

void OrganizeCommitModel::handOff(const Handoff& handoff)
{
    if (!canCommit() || !handoff) {
        return;
    }
    handoff(organizeJobTitle(inputs_), organizeJobSubtitle(inputs_.tracks.size()));
}

} // namespace quenda::editsession
