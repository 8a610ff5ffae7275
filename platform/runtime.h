// Run options that work in every mode, the event trace and program time.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

struct RunOptions {
    bool headless = false;
    bool realtime = false;
    int screenWidth = 800, screenHeight = 600;
    std::optional<std::int64_t> runMs;
    std::optional<unsigned> seed;
    std::string recordDir;
    int recordEveryMs = 100;
    std::string traceFile;
    // Hack mode under a screen saver framework.
    bool root = false;
    std::optional<unsigned long> windowId;
    std::string desktopFile;
    // Screen pixels per logical pixel, 1 to 4; 0: the stored setting or automatic.
    int pixelSize = 0;
    // With headless: keep a copy of the screen built only from what is
    // presented, and trace "present.miss" wherever it differs from the form.
    bool checkPresenting = false;
};

struct EUsage : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Takes every "--" option out of args (anywhere on the line) and returns the
// rest in order. Throws EUsage for an unknown or malformed option; its message
// names the option, and UsageText() is what to show after it.
std::vector<std::string> ParseRunOptions(const std::vector<std::string>& args, RunOptions& out);
std::string UsageText();
// A screen saver framework names its window in $XSCREENSAVER_WINDOW (decimal
// or 0x hex); it stands for --root then, and only --window-id overrides it.
// Throws EUsage when the variable is set but names no window.
void TakeFrameworkWindow(RunOptions& options);
// --root, --window-id or the framework's window: hack mode.
bool IsHackMode(const RunOptions& options);

// Output the run was asked for (the trace, recorded frames) that could not be
// written: the first failure of each is said on stderr, and the run then ends
// with a non-zero status.
void ReportOutputFailure(const std::string& message);
bool OutputFailed();

// Starts the chosen backends; the first call wins.
void StartPlatform(const RunOptions& options);
void StopPlatform();
const RunOptions& CurrentOptions();

// The running program's own file; "" when the system does not say.
std::string ExecutablePath();

// Milliseconds of program time since StartPlatform (virtual when headless).
std::int64_t ProgramMs();
// What the program seeds rand() with wherever it seeds from the clock:
// the clock's seconds (mixed with the framework's window in hack mode), or
// --seed plus the program's seconds.
unsigned TimeSeed();

// One JSON object per line for each platform event: {"t":ms,"ev":name,...}.
// Kept in memory too, so tests can read what happened; the program itself
// turns that off, so a long run does not grow.
struct TraceField {
    std::string key;
    std::string json;  // already JSON-encoded value
};
TraceField F(const std::string& key, const std::string& value);
TraceField F(const std::string& key, const char* value);
TraceField F(const std::string& key, long long value);
TraceField F(const std::string& key, int value);
TraceField F(const std::string& key, unsigned value);
TraceField F(const std::string& key, unsigned long value);
TraceField F(const std::string& key, bool value);
void TraceEvent(const std::string& ev, std::initializer_list<TraceField> fields = {});
// Whether a trace file is being written (--trace): costly bookkeeping for
// the trace alone runs only then.
bool TraceFileOpen();

struct TraceRecord {
    std::int64_t t;
    std::string ev;
    std::string line;  // the whole JSON line
    std::string Get(const std::string& key) const;  // raw JSON value or ""
};
const std::vector<TraceRecord>& TraceLog();
void ClearTraceLog();
void KeepTraceLog(bool keep);  // on by default
