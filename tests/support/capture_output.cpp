/*
 * Wraps GoogleTest's stdout capture around an action, flushing before and after so buffered text
 * falls on the right side.
 */
#include "support/capture_output.h"

#include <gtest/gtest.h>

#include <cstdio>

std::string CaptureOutput(const std::function<void()>& action) {
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    action();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

void Quietly(const std::function<void()>& action) { CaptureOutput(action); }
