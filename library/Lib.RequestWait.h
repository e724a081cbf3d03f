#pragma once
// Work other than a server request that the window waits for as it waits for a server (the
// picture reader's check): with the waiter the window's thread set (IRequestWaiter,
// Lib.WebProtocol.h), the work runs on a thread of its own while the window goes on painting and
// answering the POS program, input to it held; without one, in place.
#include <functional>

namespace kwo {

// Runs `work` as a request made on the calling thread waits. `cancel` breaks it off when the waiter
// gives up early (the application ends); it is called from the calling thread while `work` runs on
// the other, and the call returns only once `work` has ended.
void RunAsRequest(const std::function<void()>& work, const std::function<void()>& cancel);

} // namespace kwo
