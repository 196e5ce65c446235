// Long file work off the window's thread: the work runs on a thread of its own while the window's
// event loop goes on (so Ctrl+K reaches it), and tick runs on the window's thread a few times a
// second meanwhile.
#pragma once

#include <functional>

void runWhileResponsive(const std::function<void()>& work, const std::function<void()>& tick = nullptr);
