#pragma once

// A named point on the timeline; found and edited by its id.

#include <QUuid>

#include <string>

namespace ve {

struct Marker {
    QUuid id;
    double time = 0; // seconds
    std::string name;

    bool operator==(const Marker&) const = default; // id, time, name
};

} // namespace ve
