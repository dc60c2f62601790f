#pragma once

#include <functional>

#include <windows.h>

namespace tideglass::testing {

// Dispatches this thread's messages until the condition holds or the timeout
// passes; returns the condition's last value.
bool pumpMessagesUntil(const std::function<bool()>& condition, DWORD timeoutMs = 15000);

} // namespace tideglass::testing
