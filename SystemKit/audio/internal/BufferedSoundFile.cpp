/*
 * Serves libsndfile's reads, writes and seeks from a single memory block, which holds either bytes
 * read ahead or bytes waiting to be written. A read first flushes waiting bytes; a write discards
 * what was read ahead, and flushes when it does not continue the block or has filled it. Seeks
 * only move position_, and pread and pwrite are given explicit offsets, so the descriptor's own
 * offset plays no part. The first failure stays in error_, since libsndfile itself sees just a
 * short count.
 */
#include <SystemKit/audio/internal/BufferedSoundFile.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace sk::audio::internal {

namespace {

constexpr std::size_t blockBytes = std::size_t{1} << 20;
constexpr std::size_t firstReadAhead = std::size_t{64} << 10;

BufferedSoundFile& of(void* self)
{
    return *static_cast<BufferedSoundFile*>(self);
}

} // namespace

BufferedSoundFile::BufferedSoundFile(int descriptor)
    : descriptor_(descriptor)
    , readAhead_(firstReadAhead)
{
    struct stat status {};
    if (::fstat(descriptor_, &status) == 0) {
        length_ = status.st_size;
    }
}

// Left uninitialised: every byte read from it was first read from the file or written into it.
void BufferedSoundFile::reserveBlock(std::size_t bytes)
{
    if (blockCapacity_ < bytes) {
        // The old block goes before the new one is allocated, so the two never take up memory
        // together.
        block_.reset();
        block_.reset(new char[bytes]);
        blockCapacity_ = bytes;
    }
}

BufferedSoundFile::~BufferedSoundFile()
{
    if (descriptor_ >= 0) {
        flush();
        ::close(descriptor_);
    }
}

void BufferedSoundFile::dropReadAhead()
{
    // Bytes not yet written out must survive this. Otherwise the emptied block covers no position,
    // which forces the next read back to the file.
    if (!blockWritten_) {
        blockFill_ = 0;
    }
}

int BufferedSoundFile::release()
{
    blockWritten_ = false;
    blockFill_ = 0;
    // With -1 left behind, the destructor neither flushes nor closes.
    return std::exchange(descriptor_, -1);
}

SNDFILE* BufferedSoundFile::open(int mode, SF_INFO& info)
{
    // `this` comes back to each callback as `self`, so the object must stay at its address while
    // the handle is open.
    SF_VIRTUAL_IO io{&lengthOf, &seekIn, &readFrom, &writeTo, &positionOf};
    return sf_open_virtual(&io, mode, &info, this);
}

bool BufferedSoundFile::flush()
{
    if (!blockWritten_) {
        return error_ == 0;
    }
    std::size_t done = 0;
    while (done < blockFill_) {
        const ssize_t wrote = ::pwrite(descriptor_, block_.get() + done, blockFill_ - done,
                                       static_cast<off_t>(blockStart_ + static_cast<sf_count_t>(done)));
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        // A write that takes nothing counts as EIO; retrying it could loop forever.
        if (wrote <= 0) {
            error_ = error_ != 0 ? error_ : (wrote < 0 ? errno : EIO);
            break;
        }
        done += static_cast<std::size_t>(wrote);
    }
    // The block is given up even after a failure, so the destructor does not try it again; error_
    // makes every later flush return false.
    blockWritten_ = false;
    blockFill_ = 0;
    return error_ == 0;
}

sf_count_t BufferedSoundFile::read(char* to, sf_count_t count)
{
    if (blockWritten_ && !flush()) {
        return 0;
    }
    sf_count_t done = 0;
    while (done < count) {
        const sf_count_t blockEnd = blockStart_ + static_cast<sf_count_t>(blockFill_);
        if (position_ < blockStart_ || position_ >= blockEnd) {
            // No more than the file holds from here; at the end as last measured, it is measured
            // again (it may have grown), and one that cannot be measured is read as far as it goes.
            struct stat status {};
            if (position_ >= length_ && ::fstat(descriptor_, &status) == 0) {
                length_ = std::max<sf_count_t>(length_, status.st_size);
                if (position_ >= length_) {
                    break; // the end of the file
                }
            }
            std::size_t wanted = readAhead_;
            if (position_ < length_) {
                // For a 100 KiB file read from its start, the first fill asks for 64 KiB and the
                // second for the 36 KiB left, not 128, so the block stays at 64 KiB.
                wanted = std::min(wanted, static_cast<std::size_t>(length_ - position_));
            }
            reserveBlock(wanted);
            const ssize_t got = ::pread(descriptor_, block_.get(), wanted, static_cast<off_t>(position_));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                error_ = error_ != 0 ? error_ : errno;
            }
            if (got <= 0) {
                blockFill_ = 0;
                break; // the end of the file, or an error libsndfile sees as a short read
            }
            blockStart_ = position_;
            blockFill_ = static_cast<std::size_t>(got);
            readAhead_ = std::min(readAhead_ * 2, blockBytes);
            // Nothing has been copied yet: the next pass finds position_ inside the new block.
            continue;
        }
        const auto part = std::min(count - done, blockEnd - position_);
        std::memcpy(to + done, block_.get() + (position_ - blockStart_), static_cast<std::size_t>(part));
        done += part;
        position_ += part;
    }
    return done;
}

sf_count_t BufferedSoundFile::write(const char* from, sf_count_t count)
{
    if (!blockWritten_) {
        blockFill_ = 0; // what was read ahead is no longer the file
    } else if (position_ != blockStart_ + static_cast<sf_count_t>(blockFill_) && !flush()) {
        return 0;
    }
    // A block with waiting bytes already has this capacity, so they are not lost to a reallocation
    // here.
    reserveBlock(blockBytes);
    sf_count_t done = 0;
    while (done < count) {
        if (blockFill_ == 0) {
            blockStart_ = position_;
            blockWritten_ = true;
        }
        const auto part = std::min<sf_count_t>(count - done, static_cast<sf_count_t>(blockBytes - blockFill_));
        std::memcpy(block_.get() + blockFill_, from + done, static_cast<std::size_t>(part));
        blockFill_ += static_cast<std::size_t>(part);
        done += part;
        position_ += part;
        // Rewriting a header at the start leaves the length alone; only writing past the end
        // extends it.
        length_ = std::max(length_, position_);
        if (blockFill_ == blockBytes && !flush()) {
            return 0; // libsndfile sees a short write and stops
        }
    }
    return done;
}

sf_count_t BufferedSoundFile::lengthOf(void* self)
{
    return of(self).length_;
}

sf_count_t BufferedSoundFile::seekIn(sf_count_t offset, int whence, void* self)
{
    BufferedSoundFile& file = of(self);
    // With a length of 1000, SEEK_END and -100 give 900, while -1001 is refused and position_
    // stays put. A position past the end is accepted.
    const sf_count_t base = whence == SEEK_CUR ? file.position_ : whence == SEEK_END ? file.length_ : 0;
    if (base + offset < 0) {
        return -1;
    }
    file.position_ = base + offset;
    return file.position_;
}

sf_count_t BufferedSoundFile::readFrom(void* to, sf_count_t count, void* self)
{
    return of(self).read(static_cast<char*>(to), count);
}

sf_count_t BufferedSoundFile::writeTo(const void* from, sf_count_t count, void* self)
{
    return of(self).write(static_cast<const char*>(from), count);
}

sf_count_t BufferedSoundFile::positionOf(void* self)
{
    return of(self).position_;
}

} // namespace sk::audio::internal
