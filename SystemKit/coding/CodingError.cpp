/*
 * Gives coding failures two texts: a fixed sentence for the user, passed to the UserFacingError
 * base at construction, and a technical description put together on demand. Both error types keep
 * the coding path as separate keys, and it becomes text only when a description or pathText is
 * asked for.
 */
#include <SystemKit/coding/CodingError.h>

namespace sk::coding {
namespace {

// The platform's own sentences for these errors, which the user may read.
std::string userSentence(DecodingError::Kind kind)
{
    switch (kind) {
    case DecodingError::Kind::keyNotFound:
    case DecodingError::Kind::valueNotFound:
        return "The data couldn\u2019t be read because it is missing.";
    case DecodingError::Kind::typeMismatch:
    case DecodingError::Kind::dataCorrupted:
        // These kinds share the sentence after the switch, which also covers a value outside the
        // enumeration.
        break;
    }
    return "The data couldn\u2019t be read because it isn\u2019t in the correct format.";
}

std::string located(const CodingPath& path)
{
    // pathText gives "" for the root, which would leave a gap after "at" in a description.
    return path.empty() ? std::string("top level") : pathText(path);
}

} // namespace

std::string pathText(const CodingPath& path)
{
    std::string text;
    for (const CodingKey& key : path) {
        if (key.index) {
            text += '[';
            text += std::to_string(*key.index);
            text += ']';
        } else {
            // The dot goes only between a name and what precedes it, so tracks, 2, name reads
            // "tracks[2].name" and a root array's member reads "[0].name".
            if (!text.empty()) {
                text += '.';
            }
            text += key.name;
        }
    }
    return text;
}

const char* kindName(DecodingError::Kind kind)
{
    switch (kind) {
    case DecodingError::Kind::typeMismatch:
        return "typeMismatch";
    case DecodingError::Kind::valueNotFound:
        return "valueNotFound";
    case DecodingError::Kind::keyNotFound:
        return "keyNotFound";
    case DecodingError::Kind::dataCorrupted:
        return "dataCorrupted";
    }
    return "unknown";
}

DecodingError::DecodingError(Kind kind, CodingPath path, std::string debugDescription)
    : UserFacingError(userSentence(kind))
    , kind_(kind)
    , path_(std::move(path))
    , debugDescription_(std::move(debugDescription))
{
}

std::string DecodingError::description() const
{
    return std::string(kindName(kind_)) + " at " + located(path_) + ": " + debugDescription_;
}

EncodingError::EncodingError(CodingPath path, std::string debugDescription)
    : UserFacingError("The data couldn\u2019t be written because it isn\u2019t in the correct format.")
    , path_(std::move(path))
    , debugDescription_(std::move(debugDescription))
{
}

std::string EncodingError::description() const
{
    return "invalidValue at " + located(path_) + ": " + debugDescription_;
}

} // namespace sk::coding
