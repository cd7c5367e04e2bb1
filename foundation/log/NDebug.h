#pragma once

#include "engine/core/Log.h"

#include <exception>
#include <fmt/format.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

// The switchable log front: writes to the engine's log only while debugMode is set, which nothing in the app does,
// so these calls cost a test of one flag. Each object is written as its text followed by a line break; null
// objects (null pointers, empty optionals) are skipped.
class NDebug {
public:
    NDebug() = delete;

    static inline bool debugMode = false;

    template <typename... Args>
    static void Log(const Args&... objects) {
        if (debugMode) Engine::Log::Info(ConvertToString(objects...));
    }
    template <typename... Args>
    static void LogWarning(const Args&... objects) {
        if (debugMode) Engine::Log::Warning(ConvertToString(objects...));
    }
    template <typename... Args>
    static void LogError(const Args&... objects) {
        if (debugMode) Engine::Log::Error(ConvertToString(objects...));
    }
    static void LogException(const std::exception& exception) {
        if (debugMode) Engine::Log::Exception(exception.what());
    }
    // Does nothing, in every build.
    template <typename... Args>
    static void LogAssertion(const Args&... /*objects*/) {}

    template <typename... Args>
    static std::string ConvertToString(const Args&... objects) {
        std::string text;
        (Append(text, objects), ...);
        return text;
    }

private:
    template <typename T>
    struct IsOptional : std::false_type {};
    template <typename T>
    struct IsOptional<std::optional<T>> : std::true_type {};
    template <typename T>
    struct IsSmartPointer : std::false_type {};
    template <typename T>
    struct IsSmartPointer<std::shared_ptr<T>> : std::true_type {};
    template <typename T, typename D>
    struct IsSmartPointer<std::unique_ptr<T, D>> : std::true_type {};

    template <typename T>
    static void Append(std::string& text, const T& object) {
        if constexpr (std::is_null_pointer_v<T>) {
            return;
        } else if constexpr (std::is_convertible_v<const T&, const char*>) {
            const char* chars = object;
            if (chars) text.append(chars).push_back('\n');
        } else if constexpr (std::is_pointer_v<T> || IsSmartPointer<T>::value || IsOptional<T>::value) {
            if (object) Append(text, *object);
        } else if constexpr (std::is_same_v<T, bool>) {
            text.append(object ? "True" : "False").push_back('\n');
        } else {
            text.append(fmt::format("{}", object)).push_back('\n');
        }
    }
};
