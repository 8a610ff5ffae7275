// Reading the settings file: the largest file we read (1 MiB), parsed once and
// asked for every key, for the line shapes that once cost a pass each.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/inifile.h"

namespace {

const char* const kKeys[] = {"Oskel",     "Type",          "Color1",    "Color2",    "Music",
                             "Theme",     "Mat-Speed",     "VortexSize", "SolidVortexSize", "Scattered",
                             "IncludeSV", "Sound",         "Volume",    "PixelSize", "DesktopPicture"};

// A file of kIniFileLimit bytes: our section's header, then one line repeated.
std::string FileOf(const std::string& line) {
    std::string text = "[Tilvane Screen Saver]\n";
    while (text.size() + line.size() <= kIniFileLimit) text += line;
    return text;
}

void BM_ReadAllKeysOf1MiB(benchmark::State& state, const std::string& line) {
    const std::string file = FileOf(line);
    for (auto _ : state) {
        IniDocument doc(file);
        std::string value;
        for (const char* key : kKeys) benchmark::DoNotOptimize(doc.Find("Tilvane Screen Saver", key, value));
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(file.size()));
}
BENCHMARK_CAPTURE(BM_ReadAllKeysOf1MiB, blank_lines, std::string("\n"));
BENCHMARK_CAPTURE(BM_ReadAllKeysOf1MiB, bare_keys, std::string("a\n"));
BENCHMARK_CAPTURE(BM_ReadAllKeysOf1MiB, unclosed_headers, std::string("[\n"));
BENCHMARK_CAPTURE(BM_ReadAllKeysOf1MiB, keys, std::string("Other=1\n"));
BENCHMARK_CAPTURE(BM_ReadAllKeysOf1MiB, headers, std::string("[x]\n"));

// A whole save's worth of writes into a file of that size.
void BM_SetAllKeysOf1MiB(benchmark::State& state) {
    const std::string file = FileOf("Other=1\n");
    for (auto _ : state) {
        IniDocument doc(file);
        for (const char* key : kKeys) doc.Set("Tilvane Screen Saver", key, "1");
        benchmark::DoNotOptimize(doc.Bytes());
    }
}
BENCHMARK(BM_SetAllKeysOf1MiB);

}  // namespace
