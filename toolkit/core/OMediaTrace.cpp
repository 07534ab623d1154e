/*
 * Keeps one sink and its context for the whole program and sends it each formatted line. The text
 * lives in a stack buffer, so a sink that wants to keep it must copy it before returning.
 */
#include "toolkit/core/OMediaTrace.h"

#include <cstdarg>
#include <cstdio>

namespace {
omt_TraceSink gSink = nullptr;
void* gContext = nullptr;
}  // namespace

void omt_SetTraceSink(omt_TraceSink sink, void* context)
{
    gSink = sink;
    gContext = context;
}

omt_TraceSink omt_GetTraceSink() { return gSink; }
void* omt_GetTraceContext() { return gContext; }

void omt_VTrace(const char* format, va_list args)
{
    if (!gSink || !format)
        return;
    char line[1024];  // on the stack: tracing in the frame must not allocate
    // vsnprintf cuts at the buffer size and still terminates the line.
    std::vsnprintf(line, sizeof line, format, args);
    gSink(gContext, line);
}

void omt_Trace(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    omt_VTrace(format, args);
    va_end(args);
}
