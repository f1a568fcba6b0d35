// The QML modules the Qt Quick benchmarks load, imported once for the whole executable.
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(QuendaUIPlugin)
#ifdef QUENDA_BENCH_EXPORT_SCREENS
Q_IMPORT_QML_PLUGIN(QuendaExportPlugin)
#endif
