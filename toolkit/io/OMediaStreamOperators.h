// Byte streams and the encoding shared by level files, task files and record payloads:
// little-endian; long, int and float 4 bytes, short 2; a text is a 32-bit byte count then the
// bytes, no terminator. Every read reports a short read: the stream turns failed (sticky), the
// value read is 0 / empty, and callers test the stream and stop.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class OMediaClassStreamer;

class OMediaStreamOperators {
public:
    static constexpr uint32_t kMaxTextBytes = 65536;  ///< a longer text count means a corrupt file

    virtual ~OMediaStreamOperators() = default;

    // ---- raw access, implemented by each stream
    virtual size_t read_bytes(void* dst, size_t n) = 0;         ///< bytes actually read
    virtual size_t write_bytes(const void* src, size_t n) = 0;  ///< bytes actually written
    virtual uint64_t getposition() const = 0;
    virtual bool setposition(uint64_t pos) = 0;
    virtual uint64_t getsize() const = 0;
    uint64_t bytes_left() const
    {
        uint64_t p = getposition(), s = getsize();
        return p < s ? s - p : 0;
    }

    // ---- state
    bool good() const { return !mFailed; }
    bool failed() const { return mFailed; }
    explicit operator bool() const { return !mFailed; }
    void clear_error() { mFailed = false; }
    void set_failed() { mFailed = true; }

    /// Reads exactly n bytes; on a short read zero-fills dst, fails the stream and returns false.
    bool read_exact(void* dst, size_t n);
    /// Skips n bytes; fails the stream when fewer are left.
    bool skip(uint64_t n);
    bool write_exact(const void* src, size_t n);

    // ---- encoded values
    OMediaStreamOperators& operator<<(int32_t v);
    OMediaStreamOperators& operator<<(uint32_t v);
    OMediaStreamOperators& operator<<(long v) { return *this << int32_t(v); }
    OMediaStreamOperators& operator<<(unsigned long v) { return *this << uint32_t(v); }
    OMediaStreamOperators& operator<<(int16_t v);
    OMediaStreamOperators& operator<<(uint16_t v);
    OMediaStreamOperators& operator<<(float v);
    OMediaStreamOperators& operator<<(std::string_view text);
    OMediaStreamOperators& operator<<(const char* text) { return *this << std::string_view(text ? text : ""); }
    OMediaStreamOperators& operator<<(const std::string& text) { return *this << std::string_view(text); }
    OMediaStreamOperators& operator<<(OMediaClassStreamer& object);

    OMediaStreamOperators& operator>>(int32_t& v);
    OMediaStreamOperators& operator>>(uint32_t& v);
    OMediaStreamOperators& operator>>(long& v);
    OMediaStreamOperators& operator>>(unsigned long& v);
    OMediaStreamOperators& operator>>(int16_t& v);
    OMediaStreamOperators& operator>>(uint16_t& v);
    OMediaStreamOperators& operator>>(float& v);
    OMediaStreamOperators& operator>>(std::string& text);  ///< capped at kMaxTextBytes
    OMediaStreamOperators& operator>>(OMediaClassStreamer& object);

    /// Reads a text into a fixed field of `capacity` bytes (terminator included): a longer text is
    /// cut to capacity - 1 characters and the rest is skipped. On failure the field is "".
    bool read_text(char* field, size_t capacity);

protected:
    bool mFailed = false;
};

/// A stream over a growable block of memory.
class OMediaMemStream : public OMediaStreamOperators {
public:
    OMediaMemStream() = default;
    OMediaMemStream(const void* data, size_t size);  ///< copies the bytes; position 0

    size_t read_bytes(void* dst, size_t n) override;
    size_t write_bytes(const void* src, size_t n) override;
    uint64_t getposition() const override { return mPos; }
    bool setposition(uint64_t pos) override;
    uint64_t getsize() const override { return mData.size(); }

    const std::string& data() const { return mData; }
    std::string& data() { return mData; }
    void reset() { mData.clear(); mPos = 0; mFailed = false; }

private:
    std::string mData;
    size_t mPos = 0;
};
