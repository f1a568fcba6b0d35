#pragma once

#include <SystemKit/files/FileURL.h>

namespace sk {

// An order of file URLs by their path text, for ordered maps and sets keyed by file.
struct FileURLOrder {
    bool operator()(const FileURL& a, const FileURL& b) const { return a.native() < b.native(); }
};

} // namespace sk
