// Run options, the backend in use, program time and the event trace.
#include "platform/runtime.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <atomic>

#include "platform/backend.h"
#include "platform/dialog_window.h"
#include "platform/loop.h"
#include "platform/preview_window.h"

namespace {

RunOptions currentOptions;
std::unique_ptr<platform::Backend> backend;
// Points into the backend table; it is set wherever backend is, and CurrentEntry relies on that.
const platform::BackendEntry* currentEntry = nullptr;
bool started = false;
// Recursive because a backend's start can trace, and the trace asks for the time through
// CurrentBackend on the same thread while the lock is held.
std::recursive_mutex backendMutex;

std::mutex traceMutex;
std::FILE* traceFile = nullptr;
std::string tracePath;
// Set once and not cleared again, so a failure early in the run still shows in OutputFailed at its
// end.
std::atomic<bool> outputFailed{false};
std::vector<TraceRecord> traceLog;
bool keepTraceLog = true;

// Always throws; ParseNumber goes on after its calls as if the value were good, so this must not
// return.
[[noreturn]] void BadValue(const std::string& option, const std::string& value, const char* expected) {
    throw EUsage("bad value for --" + option + ": \"" + value + "\" (" + expected + ")");
}

// Whole numbers only: no sign, no blanks, no trailing text.
template <class T>
T ParseNumber(const std::string& option, const std::string& value, T min, T max, const char* expected,
              bool allowHex = false) {
    // min must not be negative, since the range is compared as unsigned long long.
    const char* first = value.data();
    const char* last = value.data() + value.size();
    int base = 10;
    // from_chars does not accept the 0x prefix itself, so it is stepped over here. A bare "0x" is
    // too short for this branch, is read as decimal, and fails because the x is left over.
    if (allowHex && value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) {
        first += 2;
        base = 16;
    }
    unsigned long long n = 0;
    if (first == last || *first == '+' || *first == '-') BadValue(option, value, expected);
    auto [end, ec] = std::from_chars(first, last, n, base);
    // from_chars reports overflow through ec, and end short of last means trailing text, as in
    // "12ms".
    if (ec != std::errc() || end != last || n < (unsigned long long)min || n > (unsigned long long)max)
        BadValue(option, value, expected);
    return T(n);
}

std::string JsonString(const std::string& s) {
    std::string out = "\"";
    // Unsigned, so that bytes from 0x80 up do not compare as negative and get escaped as control
    // characters; they pass through unchanged, which keeps UTF-8 text whole.
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += char(c);
            }
        }
    }
    return out + "\"";
}

// The first write that fails is said once; the trace ends there, and the
// run's status tells that what was asked for is missing. traceMutex held.
void TraceWriteFailed(int error) {
    ReportOutputFailure("cannot write the trace file " + tracePath + ": " + std::strerror(error) +
                        "; the trace ends here");
    std::fclose(traceFile);
    // A null traceFile makes later calls of TraceEvent skip the file, which is why the message
    // appears only once. Events still reach the log in memory.
    traceFile = nullptr;
}

void CloseTrace() {
    // fclose writes out what is still buffered, so it can be the first call to notice a full disk.
    // The caller holds traceMutex.
    if (traceFile && std::fclose(traceFile) != 0)
        ReportOutputFailure("cannot write the trace file " + tracePath + ": " + std::strerror(errno));
    traceFile = nullptr;
}

void OpenTrace(const std::string& path) {
    std::lock_guard<std::mutex> lock(traceMutex);
    // Closing comes before tracePath changes, so a failure of the earlier file is reported under
    // its own name.
    CloseTrace();
    tracePath = path;
    if (path.empty()) return;
    traceFile = std::fopen(path.c_str(), "w");
    if (!traceFile) throw std::runtime_error("cannot write the trace file " + path + ": " + std::strerror(errno));
}

void PrepareRecordDir(const std::string& dir) {
    if (dir.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Whether the folder is there decides, not ec; ec only adds the reason to the message.
    if (!std::filesystem::is_directory(dir))
        throw std::runtime_error("cannot create the record folder " + dir + (ec ? ": " + ec.message() : ""));
}

}  // namespace

std::string UsageText() {
    // Option names, ranges and defaults are written out by hand here, so a change in
    // ParseRunOptions needs the same change in this text.
    return "usage: zendrikss [/s | /p WINDOW | /a | /c] [options]\n"
           "  /s, -s, s       run the screen saver\n"
           "  /p WINDOW       paint the preview into the X11 window WINDOW\n"
           "  /a              return at once\n"
           "  /c or anything else: the settings dialog\n"
           "options (anywhere on the line):\n"
           "  --headless            no display and no audio device; a virtual clock\n"
           "  --realtime            with --headless: the virtual clock follows the wall clock\n"
           "  --screen=WxH          with --headless: the screen size (default 800x600)\n"
           "  --run-ms=N            after N ms of program time, close as if a key was pressed\n"
           "  --seed=N              seed the random numbers with N plus the program's seconds\n"
           "  --record=DIR          write the output window as DIR/000001.png, ...\n"
           "  --record-every-ms=N   how often to record, rounded up to whole 15.625 ms ticks\n"
           "                        (default 100; 15 or less: every tick)\n"
           "  --trace=FILE          write one JSON line per platform event\n"
           "  --root                draw on the root window (screen saver framework)\n"
           "  --window-id=ID        draw into the X11 window ID (decimal or 0x hex)\n"
           "  --desktop=FILE        take the desktop snapshot from a picture file\n"
           "  --pixel-size=N        show each scene pixel as N x N screen pixels, 1 to 4\n"
           "                        (0: the setting PixelSize, automatic by default)\n"
           "  --check-presenting    with --headless: trace every pixel that changed unpresented\n";
}

// Splits the command line: options starting with two dashes go into out, and the other arguments
// are returned in their order for the program to read. Fields are written as the options are met,
// so a repeated option keeps its last value, and out may be partly filled when EUsage is thrown.
std::vector<std::string> ParseRunOptions(const std::vector<std::string>& args, RunOptions& out) {
    std::vector<std::string> rest;
    bool screenGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {  // everything after belongs to the program
            rest.insert(rest.end(), args.begin() + i + 1, args.end());
            break;
        }
        // True only when arg begins with two dashes, so -s and /p pass on to the program.
        if (arg.rfind("--", 0) != 0) {
            rest.push_back(arg);
            continue;
        }
        std::string name = arg.substr(2), value;
        bool hasValue = false;
        // The split is at the first equals sign, so --record=a=b gives the folder a=b.
        if (auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
            hasValue = true;
        }
        auto flag = [&](bool& target) {
            // Even an empty value is refused: --headless= ends here too.
            if (hasValue) throw EUsage("--" + name + " takes no value");
            target = true;
        };
        auto needValue = [&]() {
            // The value has to be attached with an equals sign. With "--seed 5" the option has no
            // value and is refused here, before the 5 is looked at.
            if (!hasValue || value.empty()) throw EUsage("--" + name + " needs a value: --" + name + "=...");
        };
        if (name == "headless") {
            flag(out.headless);
        } else if (name == "realtime") {
            flag(out.realtime);
        } else if (name == "check-presenting") {
            flag(out.checkPresenting);
        } else if (name == "root") {
            flag(out.root);
        } else if (name == "screen") {
            needValue();
            auto x = value.find_first_of("xX");
            if (x == std::string::npos) BadValue(name, value, "width x height, like 800x600");
            // For 800x600x2 the height text is "600x2", which ParseNumber refuses for its trailing
            // text.
            out.screenWidth = ParseNumber<int>(name, value.substr(0, x), 1, 16384, "width x height, 1 to 16384 each");
            out.screenHeight = ParseNumber<int>(name, value.substr(x + 1), 1, 16384, "width x height, 1 to 16384 each");
            screenGiven = true;
        } else if (name == "run-ms") {
            needValue();
            out.runMs = ParseNumber<std::int64_t>(name, value, 0, std::int64_t(1) << 50, "milliseconds");
        } else if (name == "seed") {
            needValue();
            out.seed = ParseNumber<unsigned>(name, value, 0, 0xFFFFFFFFu, "a whole number below 2^32");
        } else if (name == "record") {
            needValue();
            out.recordDir = value;
        } else if (name == "record-every-ms") {
            needValue();
            out.recordEveryMs = ParseNumber<int>(name, value, 1, 1 << 30, "milliseconds, at least 1");
        } else if (name == "trace") {
            needValue();
            out.traceFile = value;
        } else if (name == "window-id") {
            needValue();
            out.windowId = ParseNumber<unsigned long>(name, value, 1, 0xFFFFFFFFul, "a window id, decimal or 0x hex", true);
        } else if (name == "pixel-size") {
            needValue();
            out.pixelSize = ParseNumber<int>(name, value, 0, 4, "0 (automatic) to 4");
        } else if (name == "desktop") {
            needValue();
            out.desktopFile = value;
        } else {
            throw EUsage("unknown option " + arg);
        }
    }
    // Checked after the loop because --headless may come later on the line than the options that
    // depend on it.
    if (screenGiven && !out.headless) throw EUsage("--screen works only with --headless");
    if (out.checkPresenting && !out.headless) throw EUsage("--check-presenting works only with --headless");
    return rest;
}

void TakeFrameworkWindow(RunOptions& options) {
    // An explicit --window-id wins over the environment, and an unset or empty variable leaves the
    // options alone.
    const char* env = std::getenv("XSCREENSAVER_WINDOW");
    // Under a framework its window is the "root" a hack draws on.
    if (!env || !env[0] || options.windowId) return;
    std::string value(env);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\n')) value.pop_back();
    try {
        options.windowId = ParseNumber<unsigned long>("window-id", value, 1, 0xFFFFFFFFul,
                                                      "a window id, decimal or 0x hex", true);
        // The window takes the place of the root window, so the two are not both asked for.
        options.root = false;
    } catch (const EUsage&) {
        // ParseNumber's message would blame --window-id, which the user did not give, so the error
        // is raised again with the variable's name.
        throw EUsage("bad value for XSCREENSAVER_WINDOW: \"" + value + "\" (a window id, decimal or 0x hex)");
    }
}

bool IsHackMode(const RunOptions& options) { return options.root || options.windowId.has_value(); }

namespace platform {

// Returns a reference to the table's own entry. The names passed on the way are gathered only for
// the error message.
const BackendEntry& FindBackend(const std::string& name) {
    std::string known;
    for (const BackendEntry* entry : BackendTable()) {
        if (name == entry->name) return *entry;
        known += (known.empty() ? "" : ", ") + std::string(entry->name);
    }
    throw std::runtime_error("this build has no " + name + " backend (it has: " + known + ")");
}

const BackendEntry& ChooseBackend(const RunOptions& options) {
    // The first entry other than headless wins, so the table's order is the order of preference. A
    // build with no other entry falls through to headless even when it was not asked for.
    if (!options.headless)
        for (const BackendEntry* entry : BackendTable())
            if (std::string(entry->name) != "headless") return *entry;
    return FindBackend("headless");
}

Backend& CurrentBackend() {
    std::lock_guard<std::recursive_mutex> lock(backendMutex);
    // Code that needs a clock before StartPlatform, or after StopPlatform, gets a headless backend
    // made on the spot. started stays false, so StartPlatform can still install the chosen one.
    if (!backend) {
        RunOptions defaults;
        defaults.headless = true;
        currentOptions = defaults;
        currentEntry = &FindBackend("headless");
        backend = currentEntry->createVideo(defaults);
    }
    return *backend;
}

const BackendEntry& CurrentEntry() {
    // Called for its side effect: it makes a backend if there is none, and so sets currentEntry
    // before it is dereferenced.
    CurrentBackend();
    return *currentEntry;
}

Toolkit* CurrentToolkit() {
    const BackendEntry& entry = CurrentEntry();
    // An entry may have no toolkit; callers have to expect null, as StartDialogWindows does.
    return entry.toolkit ? entry.toolkit() : nullptr;
}

bool BackendStarted() { return started; }

void InstallBackend(const BackendEntry& entry, const RunOptions& options) {
    std::lock_guard<std::recursive_mutex> lock(backendMutex);
    currentOptions = options;  // the backend reads them while it starts
    // Built beside the old backend rather than over it: if createVideo throws, backend,
    // currentEntry and started keep their values.
    auto next = entry.createVideo(options);
    // Its start may have traced, and so started a headless stand-in.
    currentOptions = options;
    backend = std::move(next);
    currentEntry = &entry;
    started = true;
    // Comes last, when CurrentBackend already returns the new backend.
    ResetLoop();
}

}  // namespace platform

void StartDialogWindows() {
    if (platform::Toolkit* toolkit = platform::CurrentToolkit()) toolkit->StartDialogWindows();
}

std::unique_ptr<PreviewWindow> PreviewWindow::Open(unsigned long id) {
    // The window belongs to the platform's window system, whichever backend
    // runs: the first entry that can open one.
    for (const platform::BackendEntry* entry : platform::BackendTable())
        if (entry->openPreviewWindow) return entry->openPreviewWindow(id);
    throw EPreviewWindowError("this build has no window system to paint a preview window in");
}

void StartPlatform(const RunOptions& options) {
    // A second call does nothing, and its options are ignored, until StopPlatform has run.
    if (started) return;
    // The trace opens before the backend is created, so events from its start reach the file. If
    // the file or the record folder cannot be made, the exception leaves before the chosen backend
    // starts.
    OpenTrace(options.traceFile);
    PrepareRecordDir(options.recordDir);
    platform::InstallBackend(platform::ChooseBackend(options), options);
}

void StopPlatform() {
    {
        // The two mutexes are held one after the other, not nested. The trace file closes last, so
        // it is still open while the backend is destroyed.
        std::lock_guard<std::recursive_mutex> lock(backendMutex);
        backend.reset();
        started = false;
    }
    std::lock_guard<std::mutex> lock(traceMutex);
    CloseTrace();
}

void ReportOutputFailure(const std::string& message) {
    // Goes to stderr and not into the trace: callers may hold traceMutex, which is not recursive,
    // and tracing from here would lock it again.
    std::fprintf(stderr, "zendrikss: %s\n", message.c_str());
    outputFailed.store(true);
}

bool OutputFailed() { return outputFailed.load(); }

const RunOptions& CurrentOptions() { return currentOptions; }

std::int64_t ProgramMs() { return platform::CurrentBackend().Now(); }

unsigned TimeSeed() {
    // Seed 7 at 2500 ms of program time gives 7 + 2 = 9, so two runs that ask at the same program
    // second get the same seed.
    if (currentOptions.seed) return *currentOptions.seed + unsigned(ProgramMs() / 1000);
    unsigned seed = unsigned(std::time(nullptr));
    // A framework starts one hack per monitor at the same moment: each
    // window gets its own scenes, not the same ones on every monitor. An odd
    // factor keeps different windows apart.
    if (currentOptions.windowId) seed ^= unsigned(*currentOptions.windowId) * 2654435761u;
    return seed;
}

TraceField F(const std::string& key, const std::string& value) { return {key, JsonString(value)}; }
// Without this overload a string literal would choose the bool one, because pointer to bool is a
// built-in conversion and beats the one to std::string. Null is written as an empty string.
TraceField F(const std::string& key, const char* value) { return {key, JsonString(value ? value : "")}; }
TraceField F(const std::string& key, long long value) { return {key, std::to_string(value)}; }
TraceField F(const std::string& key, int value) { return {key, std::to_string(value)}; }
TraceField F(const std::string& key, unsigned value) { return {key, std::to_string(value)}; }
TraceField F(const std::string& key, unsigned long value) { return {key, std::to_string(value)}; }
TraceField F(const std::string& key, bool value) { return {key, value ? "true" : "false"}; }

bool TraceFileOpen() {
    std::lock_guard<std::mutex> lock(traceMutex);
    return traceFile != nullptr;
}

void TraceEvent(const std::string& ev, std::initializer_list<TraceField> fields) {
    // Asked for before traceMutex is taken: it may create a backend, and one that traces during
    // its start comes back into this function, which would deadlock if the mutex were already
    // held.
    std::int64_t t = ProgramMs();
    std::string line = "{\"t\":";
    line += std::to_string(t);
    line += ",\"ev\":";
    line += JsonString(ev);
    for (const TraceField& f : fields) {
        line += ',';
        line += JsonString(f.key);
        line += ':';
        // json is already encoded by F, quotes included, so it goes in as it is. A line looks like
        // {"t":15,"ev":"show","w":800}.
        line += f.json;
    }
    line += '}';
    std::lock_guard<std::mutex> lock(traceMutex);
    if (traceFile) {
        // Cleared so that an old error is not taken for this one's cause; if the failing call sets
        // none, EIO is reported.
        errno = 0;
        // Each line is flushed at once, so a write error shows at the event that met it, and
        // earlier lines are already handed to the system if the program dies.
        if (std::fputs(line.c_str(), traceFile) < 0 || std::fputc('\n', traceFile) == EOF ||
            std::fflush(traceFile) != 0)
            TraceWriteFailed(errno ? errno : EIO);
    }
    // The line is moved away, so this has to stay behind the file write. The log is kept whether
    // or not a trace file is open.
    if (keepTraceLog) traceLog.push_back(TraceRecord{t, ev, std::move(line)});
}

// Finds a field in the finished line and returns its value as raw JSON text: 800 for a number, but
// "show" with its quotes and escapes for a string. A missing key gives an empty result, while an
// empty string value gives two quote characters.
std::string TraceRecord::Get(const std::string& key) const {
    std::string needle = "{";
    needle += JsonString(key);
    needle += ':';
    auto pos = line.find(needle);
    // The first field follows the opening brace and the others a comma, hence the two searches.
    // The needle's quotes are bare while those inside a value are escaped, which keeps text in a
    // value from passing for a key.
    if (pos != 0) {
        needle[0] = ',';
        pos = line.find(needle);
    }
    if (pos == std::string::npos) return "";
    pos += needle.size();
    std::size_t end = pos;
    if (end < line.size() && line[end] == '"') {
        // A backslash takes the next character with it, so an escaped quote does not end the
        // value.
        for (++end; end < line.size() && line[end] != '"'; ++end)
            if (line[end] == '\\') ++end;
        // Steps past the closing quote to include it in the result.
        ++end;
    } else {
        while (end < line.size() && line[end] != ',' && line[end] != '}') ++end;
    }
    return line.substr(pos, end - pos);
}

const std::vector<TraceRecord>& TraceLog() { return traceLog; }

void ClearTraceLog() {
    std::lock_guard<std::mutex> lock(traceMutex);
    traceLog.clear();
}

void KeepTraceLog(bool keep) {
    std::lock_guard<std::mutex> lock(traceMutex);
    keepTraceLog = keep;
    // Turning the log off also drops what was gathered so far; turning it on again starts from
    // empty.
    if (!keep) traceLog.clear();
}
