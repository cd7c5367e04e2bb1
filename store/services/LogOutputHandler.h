#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "foundation/data/Map.h"

#include <cstddef>
#include <deque>
#include <string>

// Forwards engine log lines of the types switched on to the store server, as the API method "debug". Lines wait,
// at most MAX_PENDING of them (the oldest go first), until the account manager has an address and a user key; they
// are sent from the main thread, one request at a time, each with up to LINES_PER_REQUEST of those waiting as a
// batch of calls, and the forwarder's own failures are never forwarded. The last one enabled is the instance; it
// lives for the whole run beside the services.
class LogOutputHandler final : public Engine::Behaviour {
public:
    static constexpr std::size_t MAX_PENDING = 64;
    static constexpr std::size_t LINES_PER_REQUEST = 16;

    [[nodiscard]] static LogOutputHandler* instance();

    // One switch per log type.
    bool errors = true;
    bool warnings = false;
    bool logs = true;
    bool exceptions = true;

    // The engine's log-message handler. The engine keeps no stack traces, so the stack is empty.
    void HandleLog(const std::string& logString, const std::string& stackTrace, Engine::LogType type);
    [[nodiscard]] std::size_t Pending() const { return pending_.size(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    [[nodiscard]] bool Forwards(Engine::LogType type) const;
    Engine::Routine Forward();

    std::deque<DataTree::MapPtr> pending_;
    // What every line carries of the device and the app, which stay the same while the app runs: asked for once.
    std::string deviceModel_;
    std::string appVersion_;
    Engine::Connection received_;
    bool handling_ = false;
    static inline Engine::Handle<LogOutputHandler> instance_;
};
