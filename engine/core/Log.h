#pragma once

#include "engine/core/Event.h"

#include <cstddef>
#include <fmt/format.h>
#include <string>
#include <string_view>

namespace Engine {

enum class LogType { Info, Warning, Error, Exception };

std::string_view LogTypeName(LogType type);

struct LogMessage {
    LogType type;
    std::string text;
};

// The engine's log. Every line goes to standard error and to the listeners of Received. Lines written on other
// threads reach the listeners on the main thread, at the next Flush (the engine flushes once per frame). A line
// longer than MAX_LINE bytes is cut there, so that a text from outside (a reply, a file) cannot make a huge line.
class Log {
public:
    static constexpr std::size_t MAX_LINE = 2048;
    // The text cut to at most `limit` bytes at a character boundary, with a mark of how much went.
    [[nodiscard]] static std::string Cut(std::string_view text, std::size_t limit = MAX_LINE);

    static void Write(LogType type, std::string_view text);

    static void Info(std::string_view text) { Write(LogType::Info, text); }
    static void Warning(std::string_view text) { Write(LogType::Warning, text); }
    static void Error(std::string_view text) { Write(LogType::Error, text); }
    static void Exception(std::string_view text) { Write(LogType::Exception, text); }

    template <typename... Args>
    static void Info(fmt::format_string<Args...> format, Args&&... args) {
        Write(LogType::Info, fmt::format(format, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Warning(fmt::format_string<Args...> format, Args&&... args) {
        Write(LogType::Warning, fmt::format(format, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Error(fmt::format_string<Args...> format, Args&&... args) {
        Write(LogType::Error, fmt::format(format, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Exception(fmt::format_string<Args...> format, Args&&... args) {
        Write(LogType::Exception, fmt::format(format, std::forward<Args>(args)...));
    }

    // Called on the main thread only.
    static Event<const LogMessage&>& Received();
    static void Flush();

    // The thread that counts as main: the one that first wrote or flushed, unless set.
    static void SetMainThread();

    // Standard error gets only lines of this type and above; tests raise it to keep their output short.
    static void SetEchoLevel(LogType lowest);
};

} // namespace Engine
