// The application loop's own state, shared by the form, timer and
// application code. Internal to platform/.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/forms.h"

namespace platform {

struct LoopState {
    std::deque<TMsg> queue;  // input and posted messages, UI thread only
    std::mutex callsMutex;
    std::deque<std::function<void()>> calls;  // QueueCall, any thread
    std::vector<TTimer*> timers;              // every live timer, in creation order
    std::vector<TTimer*> dueTimers;           // FireDueTimers' list of this pass
    std::vector<TForm*> stack;                // visible forms, the top one last
    TForm* presentedTop = nullptr;
    bool wholePending = true;
    bool mainClosed = false;  // no timer fires once this is set
    int timerDepth = 0;       // a timer handler is running
    std::int64_t keyAt = -1, closeAt = -1;  // --run-ms: the closing key, then the hard close
    std::int64_t nextRecordTick = -1;  // --record: the system tick of the next picture
    int recordCount = 0;
};

LoopState& Loop();
// Forgets queued messages, calls and the stacking (headless::Start).
void ResetLoop();

TForm* TopVisibleForm();
void BringToTop(TForm* form);
void RemoveFromStack(TForm* form);
void NotifyVisibility(TForm* form, bool visible);

// Presents what changed on the top form; called after every handler.
void PresentChanges();
// One pass: a stop request, loop sources, queued calls, queued messages, the
// run deadline, then the due timers (unless a timer handler is running).
void HandlePending();
// The program ms at which the loop next has work; -1 when only input can wake it.
std::int64_t NextDeadline();
// After the end: the messages still queued pass the hook, nothing else runs.
void DispatchRemainingMessages();
bool CallsPending();
// A stop asked for by a signal: the stop handler runs once, here.
void HandleStopRequest();

}  // namespace platform
