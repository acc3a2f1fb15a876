// The commands the automation server understands, parsed from one line.
#pragma once

#include "host/automation_text.h"

#include <optional>
#include <string>
#include <string_view>

namespace os2::host::automation {

enum class Verb {
    Click,             // click X Y [left|right|middle]
    DblClick,          // dblclick X Y [button]
    Press,             // press X Y [button]
    Release,           // release X Y [button]
    Move,              // move X Y
    Drag,              // drag X1 Y1 X2 Y2 [button]
    ClickId,           // click-id ID [nth]
    DblClickId,        // dblclick-id ID [nth]
    ClickText,         // click-text TEXT [nth]
    DblClickText,      // dblclick-text TEXT [nth]
    Key,               // key NAME
    Type,              // type TEXT
    WaitIdle,          // wait-idle [timeout-ms]
    WaitWorkers,       // wait-workers [timeout-ms]  (every thread with a queue waits for messages)
    Tree,              // tree
    Text,              // text ID [nth]
    Rows,              // rows ID [nth]  (a container's rows, cells tab-separated)
    Table,             // table ID [nth]  (title, columns and rows, every text quoted)
    ClickRow,          // click-row ID TEXT [column]  (a container's row with a cell showing TEXT)
    Screenshot,        // screenshot PATH [X Y CX CY]
    ScreenshotWindow,  // screenshot-window PATH
    Close,             // close
    Ping,              // ping
    Desktop,           // desktop  (replies "W H")
    Wheel,             // wheel X Y NOTCHES  (positive away from the user)
    Mle,               // mle ID [nth]  (a multi-line entry field's state and lines)
    Clipboard,         // clipboard  (the text last put on the clipboard)
};

enum class Button { Left = 1, Right = 2, Middle = 3 };

struct Command {
    Verb verb = Verb::Ping;
    long x = 0, y = 0;    // point; first point of drag; screenshot origin; click-row column (0 any)
    long x2 = 0, y2 = 0;  // second point of drag; screenshot size (cx, cy)
    bool hasRect = false;  // screenshot with a rectangle
    Button button = Button::Left;
    unsigned long id = 0;
    int nth = 1;       // 1-based among the visible matches
    std::string text;  // window text, key name, typed text or path
    int timeoutMs = automation::kWaitDefaultMs;
    long notches = 0;  // wheel

    bool operator==(const Command&) const = default;
};

// Parses one command line; nullopt with *error on anything wrong.
std::optional<Command> parseCommand(std::string_view line, std::string* error = nullptr);

// The verb's name as written in commands.
std::string_view verbName(Verb verb);

}  // namespace os2::host::automation
