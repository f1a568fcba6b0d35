#pragma once

// libsndfile behind the decoder interface, and what the reader and the writer both need to know
// of libsndfile's format codes.

#include <SystemKit/audio/internal/Decoder.h>

#include <filesystem>
#include <memory>
#include <string>

namespace sk::audio::internal {

struct SndfileOpening {
    std::unique_ptr<Decoder> decoder; // none when libsndfile cannot open the file
    std::string reason;               // libsndfile's reason then, e.g. "Format not recognised."
    int status = 0;                   // and its error number (sf_error)
};

// Opens the file with libsndfile over `descriptor`, open for reading on `file`. The decoder takes
// the descriptor; when libsndfile cannot open the file the descriptor stays the caller's.
SndfileOpening openWithSndfile(int descriptor, const std::filesystem::path& file);

// Bits per stored sample of a libsndfile format (SF_FORMAT_* major | subtype); 0 for coded
// encodings (FLAC, Vorbis, Opus, MP3, ADPCM, ...), whatever depth they decode to.
int storedBits(int format);
// The bits of an integer PCM encoding, FLAC's included (8, 16, 24, 32); 0 for any other.
int integerBits(int format);
bool isFloatFormat(int format);

// “Take.wav”
std::string quotedName(const std::filesystem::path& file);

} // namespace sk::audio::internal
