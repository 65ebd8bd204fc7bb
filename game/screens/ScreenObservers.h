#pragma once
// The notifications one screen listens to: declared once, registered when the
// screen enters the stage (attach) and removed name by name when it leaves
// (detach), so a handler never runs for a screen that is off the stage.

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace eng {
class Ref;
}

class ScreenObservers {
public:
    using Handler = std::function<void(eng::Ref* object)>;

    /// Declares a handler for `name` (before attach).
    void add(const char* name, Handler handler);
    /// Registers every declared handler for `target`.
    void attach(const void* target) const;
    /// Removes `target`'s registration of each declared name.
    void detach(const void* target) const;

private:
    std::vector<std::pair<std::string, Handler>> handlers;
};
