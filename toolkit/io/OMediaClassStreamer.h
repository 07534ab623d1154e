// An object that writes and reads itself on a stream.
#pragma once

class OMediaStreamOperators;

class OMediaClassStreamer {
public:
    virtual ~OMediaClassStreamer() = default;
    virtual void write_class(OMediaStreamOperators& stream) { (void)stream; }
    virtual void read_class(OMediaStreamOperators& stream) { (void)stream; }
};
