/*
 * Echoes lines to standard error and carries them to listeners on the main thread. Write echoes at
 * once under the mutex; a line from another thread then waits in a queue until a Flush, while one
 * from the main thread first drains that queue and is then delivered directly. All of this shares
 * one state object, created by the first call that needs it.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace Engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::thread::id mainThread = std::this_thread::get_id();
    std::vector<LogMessage> queued;
    LogType echoLevel = LogType::Info;
    Event<const LogMessage&> received;
};

LogState& State() {
    static LogState state;
    return state;
}

} // namespace

std::string_view LogTypeName(LogType type) {
    switch (type) {
    case LogType::Info:
        return "info";
    case LogType::Warning:
        return "warning";
    case LogType::Error:
        return "error";
    case LogType::Exception:
        return "exception";
    }
    return "?";
}

std::string Log::Cut(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return std::string(text);
    // Room for the mark; " [18446744073709551615 bytes cut]" is the longest it gets.
    constexpr std::size_t MARK_ROOM = 34;
    // With the default limit of 2048, a 3000-byte ASCII text keeps 2014 bytes and ends in " [986
    // bytes cut]".
    std::size_t keep = limit > MARK_ROOM ? limit - MARK_ROOM : 0;
    // Never half a UTF-8 sequence: back off over continuation bytes.
    while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0U) == 0x80U)
        --keep;
    return fmt::format("{} [{} bytes cut]", text.substr(0, keep), text.size() - keep);
}

void Log::Write(LogType type, std::string_view whole) {
    // Filled only for an overlong text, so that the usual line is viewed in place; it must live as
    // long as `text`, which may point into it.
    const std::string line = whole.size() > MAX_LINE ? Cut(whole) : std::string();
    const std::string_view text = whole.size() > MAX_LINE ? std::string_view(line) : whole;
    auto& state = State();
    bool onMain = false;
    {
        std::scoped_lock lock(state.mutex);
        if (type >= state.echoLevel) {
            std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(LogTypeName(type).size()), LogTypeName(type).data(),
                         static_cast<int>(text.size()), text.data());
        }
        onMain = std::this_thread::get_id() == state.mainThread;
        if (!onMain) state.queued.push_back(LogMessage{type, std::string(text)});
    }
    // The lock is released by now, since a listener may log in turn and the mutex is not
    // recursive. Flushing first lets lines queued earlier arrive before this one.
    if (onMain) {
        Flush();
        state.received.Invoke(LogMessage{type, std::string(text)});
    }
}

Event<const LogMessage&>& Log::Received() {
    return State().received;
}

void Log::Flush() {
    auto& state = State();
    std::vector<LogMessage> lines;
    {
        std::scoped_lock lock(state.mutex);
        if (std::this_thread::get_id() != state.mainThread) return;
        // Swapping takes the whole queue at once, so that other threads can go on queueing while
        // the listeners run.
        lines.swap(state.queued);
    }
    for (const auto& line : lines)
        state.received.Invoke(line);
}

void Log::SetMainThread() {
    std::scoped_lock lock(State().mutex);
    State().mainThread = std::this_thread::get_id();
}

void Log::SetEchoLevel(LogType lowest) {
    std::scoped_lock lock(State().mutex);
    State().echoLevel = lowest;
}

} // namespace Engine
