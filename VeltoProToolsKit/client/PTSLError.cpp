/*
 * Builds the error and picks the sentence its base class shows.
 */
#include <VeltoProToolsKit/client/PTSLError.h>

namespace ptk {
namespace {

std::string sentenceFor(PTSLError::Case c, const std::string& text)
{
    return c == PTSLError::Case::notConnected ? std::string(PTSLError::notConnectedMessage) : text;
}

} // namespace

// The base is initialised first, so it reads text before the move into text_ empties it.
PTSLError::PTSLError(Case c, std::string text, Fault fault)
    : sk::UserFacingError(sentenceFor(c, text))
    , case_(c)
    , text_(std::move(text))
    , fault_(fault)
{
}

} // namespace ptk
