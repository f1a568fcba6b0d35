// The QML modules the Qt Quick benchmarks load, imported once for the whole executable.
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(QuendaUIPlugin)
