/*
 * Reads the date text in a routine and shows it with the suffix, which can be set before or after
 * the read ends.
 */
#include "foundation/widgets/BuildDate.h"

#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/net/WebRequest.h"

void BuildDate::SetSuffix(std::string_view suffix) {
    if (suffix == suffix_) return;
    suffix_ = suffix;
    Show();
}

void BuildDate::Start() {
    StartRoutine(Load());
}

Engine::Routine BuildDate::Load() {
    Engine::Runtime& runtime = Engine::Runtime::Current();
    auto request = Engine::WebRequest::Get(Engine::WebRequest::FileUrl(runtime.Assets().Root() / VERSION_FILE));
    request->Send(runtime.Net());
    co_await request;
    if (!request->Succeeded()) co_return;
    text_ = request->Text();
    Show();
}

void BuildDate::Show() {
    // The two parts are stored apart, so a new suffix replaces the old one.
    SetText(text_ + suffix_);
}
