// The command line on any bytes (arguments split at NUL, the last one also
// taken as $XSCREENSAVER_WINDOW): the parser accepts or throws EUsage, and
// the mode is always one of the four.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/modes.h"
#include "platform/runtime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) args.emplace_back();
        else args.back() += char(data[i]);
    }
    RunOptions options;
    try {
        std::vector<std::string> rest = ParseRunOptions(args, options);
        setenv("XSCREENSAVER_WINDOW", args.back().c_str(), 1);
        TakeFrameworkWindow(options);
        if (options.screenWidth < 1 || options.screenHeight < 1 || options.recordEveryMs < 1) std::abort();
        if (options.windowId && *options.windowId == 0) std::abort();
        RunMode mode = SelectRunMode(rest.empty() ? std::string() : rest[0]);
        (void)GuardName(mode);
        (void)FormOrder(mode);
    } catch (const EUsage&) {
    }
    return 0;
}
