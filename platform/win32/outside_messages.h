#pragma once

#include <windows.h>

// The kinds of window the program makes. Each takes its own messages from
// another thread or process; the values are bits, so a rule can name several.
enum class WindowKind : unsigned { Form = 1, Box = 2, Swatch = 4, Label = 8, Message = 16 };

// What a window does with a message that another thread or process sent or posted.
enum class OutsideAnswer {
    Refused,  // nothing; a sender is answered 0
    Read,     // answered in place: it only reads
    Replied,  // the sender is answered first, then the window acts
};

struct OutsideVerdict {
    OutsideAnswer answer;
    LRESULT reply;  // what a Replied message answers
};

// The one rule for messages from outside: a window takes only those it is
// known to answer safely (reading, the writes and edit commands that go
// through Admit, focus, screen readers, what the system asks of every
// top-level window) and refuses every other one, above all the messages only
// the system sends, which carry handles and addresses of the program's own
// memory.
OutsideVerdict JudgeOutside(WindowKind kind, UINT message, WPARAM wParam);

// A posted message that the queue makes of itself (input, painting, a timer
// with no procedure to call), whoever caused it.
bool QueueBorn(UINT message, LPARAM lParam);
