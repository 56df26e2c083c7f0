#pragma once
// The crash path of CrashReporter. Everything here that a handler reads is a
// fixed-size buffer filled in advance on the main thread, so writing the report
// needs no allocation, no lock and no formatting.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lr::detail {

/// Copies a line into the ring (cut and flattened to one line).
void crashRingPush(std::string_view line);
std::vector<std::string> crashRingLines();
void crashRingClear();

/// The report's file (opened now, truncated) and its header; "" writes to stderr only.
/// False if the file cannot be opened (the report then goes to stderr only).
bool crashPrepareReport(const std::string& path, std::string_view header);
/// Installs the terminate handler and the fatal signal handlers (once).
void crashInstallHandlers();
bool crashHandlersInstalled();

/// A signal stack for the calling thread (null if none could be made); freed by
/// crashThreadStackEnd on the same thread.
void* crashThreadStackBegin();
void crashThreadStackEnd(void* stack);

/// Writes the whole report for reason. Async-signal-safe.
void crashWriteReport(const char* reason);

}  // namespace lr::detail
