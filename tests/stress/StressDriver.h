// Drives the real program offscreen with a long random sequence of what a
// pupil can do with it, checking the rules of the program after every action,
// and cuts a failing sequence down to the actions that still make it fail.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace stress {

enum class Kind {
    Click,       // a mouse click on a push button
    CloseBox,    // the title-bar close box (also Alt+F4 and the taskbar's close)
    Key,         // a key pressed in the window that has the keyboard
    ScrollSet,   // a scroll bar set through a sequence of positions
    ScrollDrag,  // the thumb dragged with the mouse through x offsets
    ScrollClick, // a mouse click on a scroll bar (arrow or page area)
    Wait,        // nothing: the event loop runs, timers tick
};
inline constexpr int kKinds = 7;

struct Action {
    Kind kind = Kind::Wait;
    int form = 0;    // 1..9
    int control = 0; // button 1..5, or scroll bar 1..2
    int key = 0;     // a Qt::Key
    bool shift = false;
    std::vector<int> values; // scroll positions, x offsets of a drag, x of a click
    int pauseMs = 0;         // how long the event loop runs before the next action

    // One line, e.g. `Form7.BitBtn2 click  # Start/Stop | pause 3 ms`; Parse
    // reads it back (from '#' to '|' is a comment).
    std::string Text() const;
    static std::optional<Action> Parse(const std::string& line);
    bool operator==(const Action&) const = default;
};

struct Failure {
    std::string rule;            // which rule broke: "visible windows", "band", ...
    std::string detail;          // how
    std::size_t afterAction = 0; // actions performed when it was found
};

struct Stats {
    long actions = 0;
    long skipped = 0;  // replayed actions whose window was hidden at the time
    long restarts = 0; // the program ended and was started again
    std::array<long, kKinds> byKind{};
    std::array<long, 10> ticks{};       // per simulation window
    std::array<long, 10> hiddenTicks{}; // of which with the window hidden
    int mostRunningHidden = 0;
    double seconds = 0;
};

struct Outcome {
    std::optional<Failure> failure;
    std::vector<Action> performed; // generated or replayed, in order
    Stats stats;
};

// A rule of its own a caller adds to the program's ("" while it holds).
using ExtraRule = std::function<std::string()>;

// A seeded random sequence of `actions` user actions against the program,
// each chosen from what the windows on screen offer. Ends the program at the
// end (as its taskbar close would) and whenever an action ended it before,
// starting it again for the actions left.
Outcome RunRandom(std::uint64_t seed, long actions, const ExtraRule& extra = {});

// The same actions again, in a freshly started program; an action on a hidden
// window is skipped.
Outcome Replay(const std::vector<Action>& actions, const ExtraRule& extra = {});

// The shortest sub-sequence found that still breaks the same rule: the actions
// up to the failure, then delta debugging (each single action left out no
// longer fails) until done or out of time.
std::vector<Action> Shrink(const std::vector<Action>& failing, const Failure& failure,
                           const ExtraRule& extra, double budgetSeconds);

// Lines of Action::Text, with a heading, for a report.
std::string Listing(const std::vector<Action>& actions);

} // namespace stress
