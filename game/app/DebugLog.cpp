#include "game/app/DebugLog.h"

#include <cstdarg>
#include <cstdio>

namespace {
DebugLogSink sSink = nullptr;
void* sContext = nullptr;
}  // namespace

void SetDebugLogSink(DebugLogSink sink, void* context)
{
    sSink = sink;
    sContext = context;
}

void DebugLog(const char* format, ...)
{
    if (!sSink)
        return;
    char line[1024];  // on the stack: tracing in the frame must not allocate
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    sSink(sContext, line);
}
