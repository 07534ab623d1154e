/*
 * Hands printf-style game messages and the choice of sink straight to the toolkit's trace
 * functions.
 */
#include "game/core/DebugLog.h"

#include <cstdarg>

#include "toolkit/core/OMediaTrace.h"

void SetDebugLogSink(DebugLogSink sink, void* context) { omt_SetTraceSink(sink, context); }

void DebugLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    omt_VTrace(format, args);
    va_end(args);
}
