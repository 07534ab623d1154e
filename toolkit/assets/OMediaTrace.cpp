/*
 * Formats a trace into a fixed stack buffer and hands it to the one installed sink, along with the
 * context pointer stored beside it.
 */
#include "toolkit/assets/OMediaTrace.h"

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

void omt_Trace(const char* format, ...)
{
    if (!gSink)
        return;
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    gSink(gContext, line);
}
