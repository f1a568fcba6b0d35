#pragma once

// The export workflow model and its draft store as types of the QML module, so that the export
// screens' QML can hand them to their view models (`property ProToolsExportSessionViewModel model`).
// They are made in C++ only: QML never creates one.

#include <Quenda2/exportmodel/ProToolsExportSessionViewModel.h>

#include <QObject>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

namespace quenda::exportscreens {

struct ProToolsExportSessionViewModelForeign {
    Q_GADGET
    QML_FOREIGN(quenda::ProToolsExportSessionViewModel)
    QML_NAMED_ELEMENT(ProToolsExportSessionViewModel)
    QML_UNCREATABLE("The export model is made by the main window.")
};

struct PrintDraftStoreForeign {
    Q_GADGET
    QML_FOREIGN(quenda::PrintDraftStore)
    QML_NAMED_ELEMENT(PrintDraftStore)
    QML_UNCREATABLE("The draft store belongs to the export model.")
};

} // namespace quenda::exportscreens
