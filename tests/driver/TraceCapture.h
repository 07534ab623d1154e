// Collects the game's trace lines while it lives.
#pragma once
#include <string>
#include <string_view>
#include <vector>

class TraceCapture {
public:
    TraceCapture();
    ~TraceCapture();
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    const std::vector<std::string>& lines() const { return mLines; }
    bool contains(std::string_view line) const;
    /// Index of the first line equal to `line` at or after `from`, or -1.
    int find(std::string_view line, int from = 0) const;
    void clear() { mLines.clear(); }

private:
    static void sink(void* self, const char* line);
    std::vector<std::string> mLines;
};
