/*
 * Encodes and decodes values on top of the raw read_bytes and write_bytes that each stream
 * supplies. Values pass through read_exact or write_exact, which hold the sticky failure flag:
 * after one failure later reads give zeroes and later writes do nothing, until the flag is
 * cleared. A caller can therefore chain many operators and test the stream once at the end. The
 * memory stream at the bottom implements the raw calls over a growing string.
 */
#include "toolkit/io/OMediaStreamOperators.h"

#include <algorithm>
#include <cstring>

#include "toolkit/io/OMediaClassStreamer.h"

namespace {
// Shifts give the same bytes whatever the byte order of the machine.
void putLE32(uint8_t* b, uint32_t v)
{
    b[0] = uint8_t(v);
    b[1] = uint8_t(v >> 8);
    b[2] = uint8_t(v >> 16);
    b[3] = uint8_t(v >> 24);
}
uint32_t getLE32(const uint8_t* b)
{
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}
}  // namespace

bool OMediaStreamOperators::read_exact(void* dst, size_t n)
{
    if (mFailed) {
        std::memset(dst, 0, n);
        return false;
    }
    size_t got = read_bytes(dst, n);
    if (got != n) {
        // Both the missing tail and the bytes that did arrive are cleared, so half a value is
        // never seen. With 2 of 4 bytes read, the caller gets 0.
        std::memset(static_cast<uint8_t*>(dst) + got, 0, n - got);
        std::memset(dst, 0, got);
        mFailed = true;
        return false;
    }
    return true;
}

bool OMediaStreamOperators::skip(uint64_t n)
{
    if (mFailed)
        return false;
    // Comparing with the bytes left, rather than adding n to the position first, keeps a huge n
    // from overflowing.
    if (n > bytes_left()) {
        setposition(getsize());
        mFailed = true;
        return false;
    }
    // The comma expression marks the stream failed and yields false when the seek is refused.
    return setposition(getposition() + n) || (mFailed = true, false);
}

bool OMediaStreamOperators::write_exact(const void* src, size_t n)
{
    if (mFailed)
        return false;
    if (write_bytes(src, n) != n) {
        mFailed = true;
        return false;
    }
    return true;
}

OMediaStreamOperators& OMediaStreamOperators::operator<<(uint32_t v)
{
    uint8_t b[4];
    putLE32(b, v);
    write_exact(b, 4);
    return *this;
}
// Signed values travel as their unsigned bit pattern: -5 is stored as FB FF FF FF.
OMediaStreamOperators& OMediaStreamOperators::operator<<(int32_t v) { return *this << uint32_t(v); }
OMediaStreamOperators& OMediaStreamOperators::operator<<(uint16_t v)
{
    uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    write_exact(b, 2);
    return *this;
}
OMediaStreamOperators& OMediaStreamOperators::operator<<(int16_t v) { return *this << uint16_t(v); }
OMediaStreamOperators& OMediaStreamOperators::operator<<(float v)
{
    uint32_t bits;
    // Copying the bits keeps negative zero and infinity intact; 1.0f becomes 0x3F800000.
    std::memcpy(&bits, &v, 4);
    return *this << bits;
}
OMediaStreamOperators& OMediaStreamOperators::operator<<(std::string_view text)
{
    *this << uint32_t(text.size());
    write_exact(text.data(), text.size());
    return *this;
}
OMediaStreamOperators& OMediaStreamOperators::operator<<(OMediaClassStreamer& object)
{
    object.write_class(*this);
    return *this;
}

OMediaStreamOperators& OMediaStreamOperators::operator>>(uint32_t& v)
{
    uint8_t b[4];
    read_exact(b, 4);
    // After a failed read the buffer is all zeroes, so v becomes 0 without a separate test.
    v = getLE32(b);
    return *this;
}
OMediaStreamOperators& OMediaStreamOperators::operator>>(int32_t& v)
{
    uint32_t u;
    *this >> u;
    v = int32_t(u);
    return *this;
}
OMediaStreamOperators& OMediaStreamOperators::operator>>(long& v)
{
    int32_t i;
    *this >> i;
    // Four bytes are read whatever the size of long; going through int32_t extends the sign.
    v = i;
    return *this;
}
OMediaStreamOperators& OMediaStreamOperators::operator>>(unsigned long& v)
{
    uint32_t u;
    *this >> u;
    v = u;
    return *this;
}
OMediaStreamOperators& OMediaStreamOperators::operator>>(uint16_t& v)
{
    uint8_t b[2];
    read_exact(b, 2);
    v = uint16_t(b[0] | (b[1] << 8));
    return *this;
}
OMediaStreamOperators& OMediaStreamOperators::operator>>(int16_t& v)
{
    uint16_t u;
    *this >> u;
    v = int16_t(u);
    return *this;
}
OMediaStreamOperators& OMediaStreamOperators::operator>>(float& v)
{
    uint32_t bits;
    *this >> bits;
    std::memcpy(&v, &bits, 4);
    return *this;
}

OMediaStreamOperators& OMediaStreamOperators::operator>>(std::string& text)
{
    text.clear();
    uint32_t count;
    *this >> count;
    // A failed count reads as 0, which would otherwise pass for a valid empty text.
    if (mFailed)
        return *this;
    // Check the count against the cap and the bytes left before allocating anything.
    if (count > kMaxTextBytes || count > bytes_left()) {
        mFailed = true;
        return *this;
    }
    text.resize(count);
    if (!read_exact(text.data(), count))
        text.clear();
    return *this;
}

OMediaStreamOperators& OMediaStreamOperators::operator>>(OMediaClassStreamer& object)
{
    object.read_class(*this);
    return *this;
}

bool OMediaStreamOperators::read_text(char* field, size_t capacity)
{
    // Without room for a terminator nothing is read and the stream does not turn failed.
    if (capacity == 0)
        return false;
    field[0] = 0;
    uint32_t count;
    *this >> count;
    if (mFailed)
        return false;
    // The whole text must be present, even when only part of it will be kept.
    if (count > kMaxTextBytes || count > bytes_left()) {
        mFailed = true;
        return false;
    }
    size_t keep = std::min<size_t>(count, capacity - 1);
    // A text of 10 in a field of 5 keeps 4 bytes and skips 6, so the next value is read from the
    // right place.
    if (!read_exact(field, keep) || !skip(count - keep)) {
        field[0] = 0;
        return false;
    }
    field[keep] = 0;
    return true;
}

OMediaMemStream::OMediaMemStream(const void* data, size_t size)
    : mData(static_cast<const char*>(data), size)
{
}

size_t OMediaMemStream::read_bytes(void* dst, size_t n)
{
    // The string can be shortened through data(), leaving the position past its end; that counts
    // as nothing left.
    size_t avail = mPos < mData.size() ? mData.size() - mPos : 0;
    size_t k = std::min(n, avail);
    if (k)
        std::memcpy(dst, mData.data() + mPos, k);
    mPos += k;
    return k;
}

size_t OMediaMemStream::write_bytes(const void* src, size_t n)
{
    // The block grows only when the write passes its end; earlier bytes are overwritten in place.
    if (mPos + n > mData.size())
        mData.resize(mPos + n);
    if (n)
        std::memcpy(mData.data() + mPos, src, n);
    mPos += n;
    return n;
}

bool OMediaMemStream::setposition(uint64_t pos)
{
    // The end itself is a valid position, where the next write appends.
    if (pos > mData.size())
        return false;
    mPos = size_t(pos);
    return true;
}
