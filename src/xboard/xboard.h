// Front door of xboard/: the XBoard front end on the protocol-neutral core.
#pragma once

#include <cstddef>

#include "xboard/command_loop.h"
#include "xboard/edit.h"
#include "xboard/line_reader.h"
#include "xboard/move_cycle.h"
#include "xboard/move_cycle_steps.h"
#include "xboard/move_parse.h"
#include "xboard/protocol_support.h"
#include "xboard/thinking.h"
#include "xboard/xboard_state.h"

// Whether the session's first command belongs to another protocol.
using FirstCommandTest = bool (*)(const char* line);

// The XBoard front end on standard input: the start-up, the banner, the
// command loop, then the allocation counters and the end of the process.
// When otherProtocol takes the session's first command, it returns true
// instead, with that line (its line end included) in handover (size bytes),
// for the process to go on in that protocol.
bool RunXboard(int argc, char** argv, FirstCommandTest otherProtocol, char* handover, size_t size);
