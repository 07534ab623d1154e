/*
 * Holds the debug log's sink from construction to destruction and copies each line into a list
 * that is searched by exact match.
 */
#include "tests/driver/TraceCapture.h"

#include "game/core/DebugLog.h"

TraceCapture::TraceCapture() { SetDebugLogSink(&TraceCapture::sink, this); }
TraceCapture::~TraceCapture() { SetDebugLogSink(nullptr, nullptr); }

void TraceCapture::sink(void* self, const char* line) { static_cast<TraceCapture*>(self)->mLines.emplace_back(line); }

bool TraceCapture::contains(std::string_view line) const { return find(line) >= 0; }

int TraceCapture::find(std::string_view line, int from) const
{
    // A negative `from` starts at 0; one past the end finds nothing.
    for (size_t i = size_t(from < 0 ? 0 : from); i < mLines.size(); ++i)
        if (mLines[i] == line)
            return int(i);
    return -1;
}
