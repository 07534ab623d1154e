// Traces of the toolkit (a bad database entry, a frame skipped by the converter). The toolkit has
// no sink of its own: the program installs one (the game forwards to its trace log); without a
// sink traces cost one branch.
#pragma once

using omt_TraceSink = void (*)(void* context, const char* line);

/// nullptr silences the toolkit again.
void omt_SetTraceSink(omt_TraceSink sink, void* context);
omt_TraceSink omt_GetTraceSink();
/// One line; longer than 1023 characters is cut.
void omt_Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
