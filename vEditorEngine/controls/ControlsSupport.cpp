/*
 * Supplies a process-wide steady time and bulk signal wiring. The connection handles that
 * connectEveryEngineChange returns belong to the caller, who passes them to disconnectAll to undo
 * the wiring.
 */
#include <vEditorEngine/controls/ControlsSupport.h>

#include <vEditorEngine/document/MultiTrackEngine.h>

#include <QElapsedTimer>
#include <QMetaProperty>

namespace ve {

double controlsSteadySeconds()
{
    // The static is initialised by the first caller and started there, so that call reads close to
    // 0 and later readings share one origin.
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

std::vector<QMetaObject::Connection> connectEveryEngineChange(MultiTrackEngine* engine, QObject* receiver,
                                                              const QMetaMethod& method)
{
    std::vector<QMetaObject::Connection> connections;
    const QMetaObject* meta = engine->metaObject();
    // Starting at propertyOffset leaves out inherited properties such as objectName. Properties
    // that share a notify signal each add a connection, so one emission then runs the method once
    // per property.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.hasNotifySignal()) {
            connections.push_back(QObject::connect(engine, property.notifySignal(), receiver, method));
        }
    }
    return connections;
}

void disconnectAll(std::vector<QMetaObject::Connection>& connections)
{
    for (const QMetaObject::Connection& c : connections) {
        QObject::disconnect(c);
    }
    // Emptying the list lets it be refilled, and makes a second call do nothing.
    connections.clear();
}

} // namespace ve
