// Runs an action with standard output redirected, for tests of what the
// engine prints.
#pragma once

#include <functional>
#include <string>

// Returns everything the action wrote to stdout (file descriptor 1, so
// printf and direct writes alike). Output pending before the call is
// flushed first and stays out of the result.
std::string CaptureOutput(const std::function<void()>& action);

// Runs an action whose printed lines are not under test, keeping them out
// of the test log.
void Quietly(const std::function<void()>& action);
