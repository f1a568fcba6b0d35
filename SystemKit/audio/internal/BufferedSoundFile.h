#pragma once

// A file handed to libsndfile through its virtual I/O and moved in blocks of up to 1 MiB.
// libsndfile's own file access moves 8 KiB per system call, and its writes straddle memory pages,
// which costs the kernel more than the audio work itself on long files. A reader's block grows with
// its reads ahead and never past what the file holds: the player keeps a reader open for every
// track, and a short take must not hold a megabyte for its whole stay.

#include <sndfile.h>

#include <cstddef>
#include <memory>

namespace sk::audio::internal {

class BufferedSoundFile {
public:
    // Takes the descriptor, which must be open for reading (or writing, to write); closed with
    // this object unless released.
    explicit BufferedSoundFile(int descriptor);
    ~BufferedSoundFile();
    BufferedSoundFile(const BufferedSoundFile&) = delete;
    BufferedSoundFile& operator=(const BufferedSoundFile&) = delete;

    // libsndfile's handle on this file, or none (see sf_strerror(nullptr)). It must be closed
    // before this object goes.
    SNDFILE* open(int mode, SF_INFO& info);
    // Writes out what is buffered; false when that failed (see error()).
    bool flush();
    // Forgets what was read ahead, so that the next read sees the file as it is now.
    void dropReadAhead();
    // Gives the descriptor back (for a file libsndfile did not open), unclosed; nothing is
    // written out.
    int release();
    // The first error of a read or write, as errno gave it; 0 when there was none.
    int error() const { return error_; }
    int descriptor() const { return descriptor_; }
    // The bytes the block holds now (0 before the first read or write).
    std::size_t blockCapacity() const { return blockCapacity_; }

private:
    static sf_count_t lengthOf(void* self);
    static sf_count_t seekIn(sf_count_t offset, int whence, void* self);
    static sf_count_t readFrom(void* to, sf_count_t count, void* self);
    static sf_count_t writeTo(const void* from, sf_count_t count, void* self);
    static sf_count_t positionOf(void* self);

    sf_count_t read(char* to, sf_count_t count);
    sf_count_t write(const char* from, sf_count_t count);
    // The block made at least `bytes` long; what it held is not kept.
    void reserveBlock(std::size_t bytes);

    int descriptor_;
    int error_ = 0;
    sf_count_t length_ = 0;   // of the file with what is buffered
    sf_count_t position_ = 0; // where libsndfile reads or writes next
    // One block of the file: bytes read ahead, or bytes written and not yet handed to the kernel.
    // Reads ahead start small, so that a look at a file's header does not read a whole block.
    std::unique_ptr<char[]> block_;
    std::size_t blockCapacity_ = 0;
    std::size_t readAhead_;
    sf_count_t blockStart_ = 0;
    std::size_t blockFill_ = 0;
    bool blockWritten_ = false;
};

} // namespace sk::audio::internal
