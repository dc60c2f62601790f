#pragma once
// What the test engine, its companion DLLs and the tests agree on: the
// environment variables that steer the engine and the values it answers with.

#include <cstdint>

namespace tideglass::testing {

// The log file: one JSON object per line, appended by every test DLL.
constexpr const wchar_t* kLogVariable = L"TIDEGLASS_TEST_ENGINE_LOG";
// "1": view controller creation fails.
constexpr const wchar_t* kFailViewVariable = L"TIDEGLASS_TEST_ENGINE_FAIL_VIEW";
// "1": a frame is presented while the view controller is created, and after
// that frames come only from forced redraws.
constexpr const wchar_t* kEarlyFrameVariable = L"TIDEGLASS_TEST_ENGINE_EARLY_FRAME";
// A message number: the engine reports that top-level message as handled.
constexpr const wchar_t* kHandleMessageVariable = L"TIDEGLASS_TEST_ENGINE_HANDLE_MESSAGE";
// "1": the engine holds every close of the window, as the application does
// while it asks the user, until the test agrees with kAgreeToCloseMessage.
constexpr const wchar_t* kAskBeforeCloseVariable = L"TIDEGLASS_TEST_ENGINE_ASK_BEFORE_CLOSE";

// Sent to the host's top-level window: the user agrees to the close that the
// engine is asking about (the application's "Quit").
constexpr unsigned kAgreeToCloseMessage = 0x8000 + 0x151; // WM_APP + 0x151

// The result the engine gives for a message it handles.
constexpr std::intptr_t kHandledMessageResult = 0x5151;

} // namespace tideglass::testing
