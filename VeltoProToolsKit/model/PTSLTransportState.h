#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ptk {

// The transport state of a GetTransportState reply; a state this system does not name is
// `other`, carrying the text as read.
class PTSLTransportState {
public:
    enum class Case { stopped, playing, recording, playingHalfSpeed, other };

    static PTSLTransportState stopped() { return PTSLTransportState(Case::stopped); }
    static PTSLTransportState playing() { return PTSLTransportState(Case::playing); }
    static PTSLTransportState recording() { return PTSLTransportState(Case::recording); }
    static PTSLTransportState playingHalfSpeed() { return PTSLTransportState(Case::playingHalfSpeed); }
    static PTSLTransportState other(std::string text) { return PTSLTransportState(Case::other, std::move(text)); }

    // "TS_TransportPlaying" → playing; the text is trimmed of blanks and tabs (not line breaks)
    // and compared exactly; anything else, the empty text included, is `other`.
    static PTSLTransportState fromPTSL(std::string_view text);

    Case kind() const { return case_; }
    // The text of `other`; empty for the named cases.
    const std::string& otherText() const { return text_; }

    bool operator==(const PTSLTransportState& other) const;

private:
    explicit PTSLTransportState(Case c, std::string text = {}) : case_(c), text_(std::move(text)) {}

    Case case_;
    std::string text_;
};

} // namespace ptk

template <> struct std::hash<ptk::PTSLTransportState> {
    std::size_t operator()(const ptk::PTSLTransportState& state) const;
};
