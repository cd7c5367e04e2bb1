/*
 * Turns engine log lines into batches of calls for the server. HandleLog, fed by the engine's log
 * event, filters by type and appends a map to pending_, and the Forward routine drains that queue
 * through the account manager. The two share handling_, which keeps lines written during the
 * forwarding out of the queue. OnEnable fills the device and version texts before it connects,
 * because each queued line copies them.
 */
#include "store/services/LogOutputHandler.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Platform.h"
#include "store/services/AccountManager.h"
#include "store/services/AppVersions.h"
#include "store/services/UserPreferences.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

std::string TypeName(Engine::LogType type) {
    switch (type) {
    case Engine::LogType::Info:
        return "Log";
    case Engine::LogType::Warning:
        return "Warning";
    case Engine::LogType::Error:
        return "Error";
    case Engine::LogType::Exception:
        return "Exception";
    }
    return "Log";
}

// The account manager can send keyed calls.
bool Ready() {
    const BookStore::AccountManager* account = BookStore::AccountManager::Instance();
    const BookStore::UserPreferences* user = BookStore::UserPreferences::Instance();
    return account && user && !account->url.empty() && !user->userKey().empty();
}

} // namespace

LogOutputHandler* LogOutputHandler::instance() {
    return instance_.Get();
}

void LogOutputHandler::OnEnable() {
    instance_ = this;
    deviceModel_ = Engine::Runtime::Current().GetPlatform().Device().model;
    appVersion_ = std::to_string(BookStore::AppVersions::CurrentAppVersion());
    // The callback holds a handle and tests it, so a line that arrives after this object is gone
    // is dropped.
    received_ = Engine::Connection(Engine::Log::Received(),
                                   [self = Engine::Handle<LogOutputHandler>(this)](const Engine::LogMessage& line) {
                                       if (self) self->HandleLog(line.text, std::string(), line.type);
                                   });
    StartRoutine(Forward());
}

void LogOutputHandler::OnDisable() {
    received_.Disconnect();
}

bool LogOutputHandler::Forwards(Engine::LogType type) const {
    switch (type) {
    case Engine::LogType::Info:
        return logs;
    case Engine::LogType::Warning:
        return warnings;
    case Engine::LogType::Error:
        return errors;
    case Engine::LogType::Exception:
        return exceptions;
    }
    return false;
}

void LogOutputHandler::HandleLog(const std::string& logString, const std::string& stackTrace, Engine::LogType type) {
    // A line written while a line is being handled comes from the forwarding itself.
    if (handling_ || !Forwards(type)) return;
    handling_ = true;
    auto params = std::make_shared<DataTree::Map>();
    // The server gets a line no longer than the log keeps one, whoever handed it in.
    params->Set("Message", Engine::Log::Cut(logString));
    params->Set("Stack", Engine::Log::Cut(stackTrace));
    params->Set("Device_Model", deviceModel_);
    auto line = std::make_shared<DataTree::Map>();
    line->Set("timestamp", BookStore::UserPreferences::UnixTimeNow());
    line->Set("platform", "android");
    line->Set("version", appVersion_);
    line->Set("message", TypeName(type));
    line->Set("params", params);
    // Room is made before the new line goes in, so the queue never passes its limit: with 64
    // waiting, the oldest leaves and the new one makes 64 again.
    if (pending_.size() >= MAX_PENDING) pending_.pop_front();
    pending_.push_back(line);
    handling_ = false;
}

Engine::Routine LogOutputHandler::Forward() {
    for (;;) {
        // Nothing suspends between this test and the LogDebug call below, so the account manager
        // found by Ready() is still there when it is used.
        while (pending_.empty() || !Ready())
            co_await Engine::EndOfFrame{};
        // One request at a time, with the lines waiting: a burst of errors must not become a burst of connections.
        auto ended = std::make_shared<bool>(false);
        // With 40 lines waiting and none added, three requests take 16, 16 and 8.
        const auto count = static_cast<std::ptrdiff_t>(std::min(pending_.size(), LINES_PER_REQUEST));
        std::vector<DataTree::MapPtr> lines(pending_.begin(), pending_.begin() + count);
        // The lines leave the queue before the call, so they are not sent again from here if the
        // request fails.
        pending_.erase(pending_.begin(), pending_.begin() + count);
        handling_ = true;
        BookStore::AccountManager::Instance()->LogDebug(std::move(lines), [ended] { *ended = true; });
        handling_ = false;
        // The wait also ends when the account manager is gone, as its callback may then never
        // come.
        while (!*ended && BookStore::AccountManager::Instance())
            co_await Engine::NextFrame{};
    }
}
