/*
 * Compares two tracks' names field by field; the inputs and the outputs must both match.
 */
#include <Quenda2/model/TrackIO.h>

#include <Quenda2/model/internal/TextEquality.h>

namespace quenda {

bool TrackIO::operator==(const TrackIO& other) const
{
    return internal::equalTexts(input, other.input) && internal::equalTexts(output, other.output);
}

} // namespace quenda
