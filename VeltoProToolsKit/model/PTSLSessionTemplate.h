#pragma once

#include <SystemKit/coding/Codec.h>

#include <cstddef>
#include <string>

namespace ptk {

// A Pro Tools session template: its group and its name.
struct PTSLSessionTemplate {
    std::string group{};
    std::string name{};

    bool operator==(const PTSLSessionTemplate& other) const;
};

} // namespace ptk

template <> struct std::hash<ptk::PTSLSessionTemplate> {
    std::size_t operator()(const ptk::PTSLSessionTemplate& entry) const;
};

// {"group", "name"}: both written always and both required.
template <> struct sk::coding::Codec<ptk::PTSLSessionTemplate> {
    static constexpr std::string_view typeName = "PTSLSessionTemplate";
    static Value encode(const ptk::PTSLSessionTemplate& entry);
    static ptk::PTSLSessionTemplate decode(const Decoder& d);
};
