// The game's trace. DebugLog writes to the toolkit's one trace sink, so game and toolkit traces
// arrive together; the shipped programs install no sink, so traces never reach the player.
#pragma once

void DebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

using DebugLogSink = void (*)(void* context, const char* line);
/// nullptr makes the trace silent again. Lines longer than 1023 characters are cut.
void SetDebugLogSink(DebugLogSink sink, void* context);
