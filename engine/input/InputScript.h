#pragma once
// InputScript: a text file of timed inputs, played through the backends' real
// input path (see engine/app/ScriptPlayer.h).
//
// One event per line; `#` starts a comment (except in the text of a `text`
// event, which runs to the end of its line); blank lines are ignored.
// FRAME counts the program's frames from 1 (the first frame stepped); the
// events of a frame enter before it is stepped, in the order of their lines.
//
//   FRAME tap X Y            pointer down at FRAME, up at FRAME + 1
//   FRAME down X Y | move X Y | up X Y
//   FRAME key NAME           key down at FRAME, up at FRAME + 1
//   FRAME key NAME down|up
//   FRAME text STRING        typed into the focused edit box (UTF-8)
//   FRAME shot FILE          a PNG of FRAME once it is stepped
//   FRAME quit               the program ends after FRAME
//
// X and Y are design pixels (0..1280, 0..720) with the origin at the top left,
// as on a screen. NAME is a key name as the SDL keyboard API spells them
// (`space`, `up`, `f`, `left shift`, `escape`, `return`; case does not
// matter); the caller supplies the lookup.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/input/KeyCode.h"

namespace eng {

struct ScriptEvent {
    enum class Kind : uint8_t { Down, Move, Up, Key, Text, Shot, Quit };
    uint64_t frame = 0;  ///< from 1
    Kind kind = Kind::Quit;
    float x = 0.f, y = 0.f;  ///< design pixels, origin top left (pointer events)
    KeyCode key = KeyCode::None;
    bool pressed = false;  ///< key events
    std::string text;      ///< typed text, or the shot's file
    int line = 0;          ///< 1-based line of the script
};

struct InputScript {
    std::vector<ScriptEvent> events;  ///< ordered by frame, then by line
    std::string error;                ///< "script:LINE: what is wrong"; empty when valid
};

/// Key name -> key; KeyCode::None for a name the platform does not know.
using KeyNameLookup = std::function<KeyCode(const std::string& name)>;

/// Parses a whole script. On the first bad line, `error` says where and why
/// and `events` is empty. `designWidth`/`designHeight` bound X and Y.
InputScript parseInputScript(const std::string& text, const KeyNameLookup& keys,
                             float designWidth = 1280.f, float designHeight = 720.f);
/// Reads and parses `path`; an unreadable file is an error ("script: cannot read ...").
InputScript loadInputScript(const std::string& path, const KeyNameLookup& keys,
                            float designWidth = 1280.f, float designHeight = 720.f);

}  // namespace eng
