/*
 * Keeps a bounded window of written lines, dropping the oldest past kRecentLines, so Contains can
 * miss earlier ones.
 */
#include "platform/system/Log.hpp"

namespace ff {

void Log::Write(const std::string& line) {
    lines_.push_back(line);
    if (lines_.size() > kRecentLines) lines_.pop_front();
    if (sink_) sink_(line);
}

bool Log::Contains(const std::string& part) const {
    for (const auto& line : lines_)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

} // namespace ff
