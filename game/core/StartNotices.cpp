/*
 * Queues start-up messages in the order they were added, until one take() hands over the whole
 * batch and leaves none.
 */
#include "game/core/StartNotices.h"

namespace StartNotices {
namespace {
std::vector<std::string>& pending() {
    static std::vector<std::string> notices;
    return notices;
}
}  // namespace

void add(const std::string& text) {
    pending().push_back(text);
}

std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(pending());
    return out;
}

}  // namespace StartNotices
