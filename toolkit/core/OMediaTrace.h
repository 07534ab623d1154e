// The one trace sink of the program: the toolkit's traces (a bad database entry, a frame skipped
// by the converter) and the game's DebugLog both end here. The shipped programs install no sink,
// so a trace costs one branch; tests install one to read the lines.
#pragma once
#include <cstdarg>

using omt_TraceSink = void (*)(void* context, const char* line);

/// nullptr silences the toolkit again.
void omt_SetTraceSink(omt_TraceSink sink, void* context);
omt_TraceSink omt_GetTraceSink();
void* omt_GetTraceContext();
/// One line; longer than 1023 characters is cut.
void omt_Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
void omt_VTrace(const char* format, va_list args);
