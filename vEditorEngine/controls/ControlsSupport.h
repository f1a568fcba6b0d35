#pragma once

// What the editor's controls share: a steady clock in seconds and the wiring that makes every
// published change of the engine reach a view model, as a redraw of its view would.

#include <QMetaMethod>
#include <QMetaObject>
#include <QObject>

#include <vector>

namespace ve {

class MultiTrackEngine;

// Seconds on a steady clock started with the process's first call.
double controlsSteadySeconds();

// Connects every notifying property of the engine to `method` of `receiver`.
std::vector<QMetaObject::Connection> connectEveryEngineChange(MultiTrackEngine* engine, QObject* receiver,
                                                              const QMetaMethod& method);
void disconnectAll(std::vector<QMetaObject::Connection>& connections);

} // namespace ve
