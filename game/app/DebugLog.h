// The trace sink. Every trace of the program goes through DebugLog; the shipped programs install
// no sink, so traces cost one branch and never reach the player. Tests install a sink to read them.
#pragma once

void DebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

using DebugLogSink = void (*)(void* context, const char* line);
/// nullptr makes the trace silent again. Lines longer than 1023 characters are cut.
void SetDebugLogSink(DebugLogSink sink, void* context);
