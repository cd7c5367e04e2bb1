/*
 * Plays the server side of a bookstore over loopback HTTP, with accounts, ratings and logs held in
 * memory. A POST to the API path reaches State::Answer, which checks the access key, decodes the
 * batch and passes each call to AnswerCall; that finds the method in METHODS and the caller by
 * user key, runs the handler and wraps its Outcome in a JSON-RPC response. Book files are served
 * straight from the store's folder. One mutex guards the changing state, and handlers run with it
 * already held, so they must not lock it again.
 */
#include "local-store/LocalStore.h"

#include "foundation/data/HashtableExtensions.h"
#include "foundation/data/codecs/BOR.h"
#include "support/LoopbackServer.h"

#include <array>
#include <chrono>
#include <deque>
#include <fmt/format.h>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <regex>

namespace Tools {
namespace {

using DataTree::List;
using DataTree::ListPtr;
using DataTree::Map;
using DataTree::MapPtr;
using DataTree::Value;
using Testing::HttpReply;
using Testing::HttpRequest;

constexpr const char* API_PATH = "/api/bookstore.bor";
constexpr int32_t ERROR_INVALID_REQUEST = -32600;
constexpr int32_t ERROR_METHOD_NOT_FOUND = -32601;
constexpr int32_t ERROR_INVALID_PARAMS = -32602;
// The code the app reads as "the account needs authorisation".
constexpr int32_t ERROR_NEEDS_AUTHORISATION = -32005;
// Compared with std::string::size, so it counts bytes: a letter that takes two bytes in UTF-8
// counts twice.
constexpr std::size_t MIN_PASSWORD_LENGTH = 6;
constexpr int32_t FIRST_USER_ID = 1001;
// Each byte is written as two hex digits, so a key is 32 characters long.
constexpr int USER_KEY_BYTES = 16;

struct Device {
    std::string id, platform, version;
};

// The same type serves anonymous, e-mail and social users, told apart by the fields that are
// filled. Register leaves `email`, `password` and `social` empty; SocialSignIn sets `social` and
// no password.
struct Account {
    std::string key;
    int32_t id = 0;
    std::string email, password, social;
    // A book set to false keeps its entry. That differs from a book never marked: AllBooks reports
    // it, and Merge does not overwrite it.
    std::map<std::string, bool> favorites;
    std::map<std::string, float> rates;
    std::vector<Device> devices;
};

// What a method gives back: a result, or an error with its code, message and messages per field.
struct Outcome {
    Value result;
    // Decides how the rest is read: when empty, `result` is the answer; when set, `message` and
    // `data` describe the error.
    std::optional<int32_t> code;
    std::string message;
    MapPtr data;
};

Outcome Result(Value value) {
    return Outcome{std::move(value), std::nullopt, {}, nullptr};
}

Outcome Failure(int32_t code, std::string message, MapPtr data = nullptr) {
    return Outcome{Value(), code, std::move(message), std::move(data)};
}

// `text` is a Value, not a string, because a message may also be a list of a format and its
// argument, as SignUp sends for a short password.
Outcome FieldFailure(const std::string& field, Value text) {
    auto data = std::make_shared<Map>();
    data->Set(field, std::move(text));
    return Failure(ERROR_INVALID_PARAMS, "Invalid params", std::move(data));
}

// The fallback is an empty string, so handlers test for emptiness instead of looking for the key.
std::string Text(const Map& params, const char* key) {
    return HashtableExtensions::Get<std::string>(params, key, std::string());
}

// A book key that names exactly one folder below "books/".
bool IsFolderName(std::string_view name) {
    // ".." would climb out of the books folder and "." would name that folder itself. A zero byte
    // is refused because system calls that take C strings would end the path there.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// Routes are given as regular expressions, so literal text has to be quoted: "/api/bookstore.bor"
// becomes "/api/bookstore\.bor", and its dot no longer matches any character. In the replacement,
// $& stands for the matched character.
std::string RegexEscaped(std::string_view text) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(std::string(text), special, R"(\$&)");
}

} // namespace

// Kept apart from LocalStore so that the route's closure can share ownership of it and go on
// answering after the LocalStore is gone.
struct LocalStore::State {
    Settings settings;
    mutable std::mutex mutex;
    std::deque<Account> accounts;                     // a deque keeps references stable as accounts are added
    std::map<std::string, std::string> deviceAccount; // device id -> key of the account signed in there
    std::map<std::string, List> rateRecords;          // device id -> its "rateus/create" calls
    int32_t nextId = FIRST_USER_ID;
    std::mt19937_64 random{std::random_device{}()};
    std::vector<Call> calls;
    std::vector<MapPtr> events;
    std::vector<MapPtr> debugLines;
    // Methods whose next call is refused with this code and no messages per field.
    std::map<std::string, int32_t> refusals;

    // Lives for one call. `caller` is null when the user key matches no account, which only
    // handlers of methods that are not keyed can meet.
    struct Context {
        const Map& params;
        Account* caller;
    };
    using Method = Outcome (*)(State&, Context&);
    struct MethodEntry {
        const char* name;
        // Must be true for a handler that dereferences `context.caller`: AnswerCall then refuses
        // the call before the handler could follow a null pointer.
        bool keyed;
        Method run;
    };

    HttpReply Answer(const HttpRequest& request);
    Value AnswerCall(const Value& call, const std::string& userKey, const std::string& language);

    // The pointer stays good for the life of the state, since accounts are added but not removed.
    Account* FindByKey(std::string_view key) {
        for (auto& account : accounts)
            if (!key.empty() && account.key == key) return &account;
        return nullptr;
    }
    // Anonymous accounts have an empty e-mail, so without the emptiness test a call that gives no
    // address would find one of them.
    Account* FindByEmail(std::string_view email) {
        for (auto& account : accounts)
            if (!email.empty() && account.email == email) return &account;
        return nullptr;
    }
    std::string NewKey() {
        std::string key;
        // Each draw gives one byte, its lowest. Padding keeps the length fixed: 10 is written as
        // "0a".
        for (int i = 0; i < USER_KEY_BYTES; ++i)
            key += fmt::format("{:02x}", static_cast<unsigned>(random() & 0xFF));
        return key;
    }
    // Ids count up, so the first two accounts get 1001 and 1002. Everything but the key and the id
    // is left for the caller to fill in.
    Account& NewAccount() {
        Account& account = accounts.emplace_back();
        account.key = NewKey();
        account.id = nextId++;
        return account;
    }
    // Removing before adding keeps one entry per device id, with the latest platform and version,
    // and moves it to the end of the list. A call without a device id changes nothing.
    static void NoteDevice(Account& account, const Map& params) {
        const std::string id = Text(params, "deviceid");
        if (id.empty()) return;
        std::erase_if(account.devices, [&](const Device& device) { return device.id == id; });
        account.devices.push_back(Device{id, Text(params, "platform"), Text(params, "version")});
    }
    static Value AccountReply(const Account& account, bool withEmail) {
        auto result = std::make_shared<Map>();
        result->Set("user_key", account.key);
        result->Set("user_id", account.id);
        if (withEmail && !account.email.empty()) result->Set("email", account.email);
        return Value(result);
    }
    // Moves the anonymous caller's book state into the account it signs in to.
    static void Merge(const Account& from, Account& into) {
        // try_emplace leaves an existing entry alone, so the target's own choice wins: if it rates
        // a book 5 and the caller rates it 3, it stays 5. Entries are copied, and `from` keeps its
        // own.
        for (const auto& [book, favorite] : from.favorites)
            into.favorites.try_emplace(book, favorite);
        for (const auto& [book, rate] : from.rates)
            into.rates.try_emplace(book, rate);
    }
    // Assignment replaces an earlier link, so a device points to one account at most: the last one
    // signed in to there.
    void LinkDevice(const Map& params, const Account& account) {
        const std::string id = Text(params, "deviceid");
        if (!id.empty()) deviceAccount[id] = account.key;
    }

    static Outcome Register(State& state, Context& context);
    static Outcome SignIn(State& state, Context& context);
    static Outcome SignUp(State& state, Context& context);
    static Outcome ForgotPassword(State& state, Context& context);
    static Outcome ChangeEmail(State& state, Context& context);
    static Outcome ChangePassword(State& state, Context& context);
    static Outcome SocialSignIn(State& state, Context& context);
    static Outcome SignOut(State& state, Context& context);
    static Outcome AllBooks(State& state, Context& context);
    static Outcome ServerTime(State& state, Context& context);
    static Outcome Versions(State& state, Context& context);
    static Outcome BookLink(State& state, Context& context);
    static Outcome Favorite(State& state, Context& context);
    static Outcome Rate(State& state, Context& context);
    static Outcome CreateRate(State& state, Context& context);
    static Outcome RateHistory(State& state, Context& context);
    static Outcome DeviceVersions(State& state, Context& context);
    static Outcome EventsBulk(State& state, Context& context);
    static Outcome Debug(State& state, Context& context);

    // Names are matched exactly. Registration cannot be keyed, because it is where a client gets
    // its first user key; the two "rateus" methods go by device id instead.
    static constexpr std::array<MethodEntry, 19> METHODS{{
        {"user/mobile_register", false, &State::Register},
        {"user/sign_in", true, &State::SignIn},
        {"user/register", true, &State::SignUp},
        {"user/forgot_password", true, &State::ForgotPassword},
        {"user/change_email", true, &State::ChangeEmail},
        {"user/change_password", true, &State::ChangePassword},
        {"user/mobile_social_sign_in", true, &State::SocialSignIn},
        {"user/sign_out", true, &State::SignOut},
        {"book/all", true, &State::AllBooks},
        {"misc/server_time", true, &State::ServerTime},
        {"misc/versions", true, &State::Versions},
        {"book/get_link", true, &State::BookLink},
        {"book/favorite", true, &State::Favorite},
        {"book/rate", true, &State::Rate},
        {"rateus/create", false, &State::CreateRate},
        {"rateus/history", false, &State::RateHistory},
        {"user/get_versions", true, &State::DeviceVersions},
        {"events/bulk", true, &State::EventsBulk},
        {"debug", true, &State::Debug},
    }};
};

// Only SignIn, SignUp and SocialSignIn link a device. One that is not linked and registers again
// therefore gets another empty account, with a new key and id.
Outcome LocalStore::State::Register(State& state, Context& context) {
    // A device still signed in to an account gets that account back, with its e-mail.
    const std::string device = Text(context.params, "deviceid");
    if (auto linked = state.deviceAccount.find(device); !device.empty() && linked != state.deviceAccount.end()) {
        if (Account* account = state.FindByKey(linked->second)) {
            NoteDevice(*account, context.params);
            return Result(AccountReply(*account, true));
        }
    }
    Account& account = state.NewAccount();
    NoteDevice(account, context.params);
    return Result(AccountReply(account, false));
}

Outcome LocalStore::State::SignIn(State& state, Context& context) {
    Account* account = state.FindByEmail(Text(context.params, "email"));
    if (!account) return FieldFailure("email", "user_not_found");
    if (account->password != Text(context.params, "password")) return FieldFailure("password", "wrong_password");
    // Merging happens only when the client asks for it. The caller may already be this account,
    // when the user signs in again with its key, and then there is nothing to bring over.
    if (HashtableExtensions::Get<bool>(context.params, "merge", false) && context.caller != account)
        Merge(*context.caller, *account);
    NoteDevice(*account, context.params);
    state.LinkDevice(context.params, *account);
    // The reply carries the key of the account signed in to, not the caller's. Later calls must
    // send that key to act on this account.
    return Result(AccountReply(*account, false));
}

// The first check to fail is the only one reported, and all of them run before anything is
// created: a bad address with a short password gives just "invalid_email".
Outcome LocalStore::State::SignUp(State& state, Context& context) {
    const std::string email = Text(context.params, "email");
    const std::string password = Text(context.params, "password");
    if (email.find('@') == std::string::npos) return FieldFailure("email", "invalid_email");
    if (state.FindByEmail(email)) return FieldFailure("email", "email_taken");
    // The message is a list of a format and its number, here "password_too_short %s" and 6, so the
    // limit is not written into the text.
    if (password.size() < MIN_PASSWORD_LENGTH)
        return FieldFailure("password", Value(DataTree::MakeList(
                                            {"password_too_short %s", static_cast<int32_t>(MIN_PASSWORD_LENGTH)})));
    // This grows the container that `context.caller` points into. A vector could reallocate here
    // and leave that pointer dangling before Merge reads through it.
    Account& account = state.NewAccount();
    account.email = email;
    account.password = password;
    Merge(*context.caller, account);
    NoteDevice(account, context.params);
    state.LinkDevice(context.params, account);
    return Result(AccountReply(account, false));
}

// No mail is sent and nothing changes; the call only tells whether the address is known.
Outcome LocalStore::State::ForgotPassword(State& state, Context& context) {
    if (!state.FindByEmail(Text(context.params, "email"))) return FieldFailure("email", "user_not_found");
    return Result(true);
}

Outcome LocalStore::State::ChangeEmail(State& state, Context& context) {
    const std::string email = Text(context.params, "new_email");
    // An account without a password has to be turned away before the comparison, because a call
    // that gives none would match it, empty against empty. ChangePassword does the same.
    if (context.caller->password.empty() || context.caller->password != Text(context.params, "password"))
        return FieldFailure("password", "wrong_password");
    if (email.find('@') == std::string::npos) return FieldFailure("new_email", "invalid_email");
    // The search includes the caller, so giving one's current address again is answered with
    // "email_taken" too.
    if (state.FindByEmail(email)) return FieldFailure("new_email", "email_taken");
    context.caller->email = email;
    return Result(true);
}

Outcome LocalStore::State::ChangePassword(State& /*state*/, Context& context) {
    if (context.caller->password.empty() || context.caller->password != Text(context.params, "password"))
        return FieldFailure("password", "wrong_password");
    const std::string password = Text(context.params, "new_password");
    if (password.size() < MIN_PASSWORD_LENGTH) return FieldFailure("new_password", "password_too_short");
    context.caller->password = password;
    return Result(true);
}

// Signs in to the account of a social identity, creating it on first use, so there is no separate
// sign-up and no "not found" answer.
Outcome LocalStore::State::SocialSignIn(State& state, Context& context) {
    const std::string service = Text(context.params, "service");
    const std::string id = Text(context.params, "socialid");
    if (service.empty() || id.empty()) return FieldFailure("socialid", "missing");
    // The service is part of the identity: id 42 at two services makes two accounts.
    const std::string social = service + ":" + id;
    Account* account = nullptr;
    for (auto& candidate : state.accounts)
        if (candidate.social == social) account = &candidate;
    if (!account) {
        account = &state.NewAccount();
        account->social = social;
        // Taken only when the account is created; later sign-ins leave the stored address as it
        // is.
        account->email = Text(context.params, "email");
    }
    // Unlike SignIn, this merges without being asked. It needs no test for the caller being the
    // same account, since merging an account into itself adds nothing.
    Merge(*context.caller, *account);
    NoteDevice(*account, context.params);
    state.LinkDevice(context.params, *account);
    return Result(AccountReply(*account, false));
}

Outcome LocalStore::State::SignOut(State& state, Context& context) {
    // Unlinks every device signed in to this account, not just the calling one. The next Register
    // from any of them then starts a new anonymous account.
    std::erase_if(state.deviceAccount, [&](const auto& link) { return link.second == context.caller->key; });
    return Result(true);
}

// Lists the books that some account has rated or the caller has marked; a book that only exists in
// the folder does not appear. Three passes each add their own field to a shared entry per book.
Outcome LocalStore::State::AllBooks(State& state, Context& context) {
    std::map<std::string, std::pair<float, int>> rates; // book -> sum and count of every account's rating
    for (const auto& account : state.accounts)
        for (const auto& [book, rate] : account.rates) {
            rates[book].first += rate;
            ++rates[book].second;
        }
    std::map<std::string, MapPtr> books;
    // Makes the entry at the first mention of a book, so the passes do not depend on each other. A
    // field with no data behind it is left out of the reply.
    auto entry = [&](const std::string& key) -> Map& {
        MapPtr& book = books[key];
        if (!book) {
            book = std::make_shared<Map>();
            book->Set("key", key);
        }
        return *book;
    };
    // Ratings of 4 and 5 give a sum of 9, a count of 2 and a rate of 4.5. The count cannot be 0,
    // because an entry exists only once a rating was added to it.
    for (const auto& [book, sum] : rates)
        entry(book).Set("rate", sum.first / static_cast<float>(sum.second));
    // The caller's own rating is sent as a whole number, cut off and not rounded: 4.5 goes out as
    // 4, while the average above uses the full 4.5.
    for (const auto& [book, rate] : context.caller->rates)
        entry(book).Set("user_rate", static_cast<int32_t>(rate));
    for (const auto& [book, favorite] : context.caller->favorites)
        entry(book).Set("favorite", favorite);
    auto list = std::make_shared<List>();
    // The map is ordered, so the reply is sorted by book key.
    for (auto& [key, book] : books)
        list->emplace_back(book);
    return Result(Value(list));
}

Outcome LocalStore::State::ServerTime(State& /*state*/, Context& /*context*/) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // Whole seconds since the Unix epoch. A double holds them exactly well beyond the range of a
    // 32-bit integer.
    return Result(static_cast<double>(std::chrono::duration_cast<std::chrono::seconds>(now).count()));
}

Outcome LocalStore::State::Versions(State& state, Context& /*context*/) {
    auto versions = std::make_shared<Map>();
    // Read at each call, so a change through SetRequiredVersion shows in the next reply.
    versions->Set("android", static_cast<int32_t>(state.settings.requiredVersion));
    versions->Set("ios", static_cast<int32_t>(state.settings.requiredVersion));
    return Result(Value(versions));
}

Outcome LocalStore::State::BookLink(State& state, Context& context) {
    const std::string book = Text(context.params, "book");
    if (Text(context.params, "store") != state.settings.storeName) return FieldFailure("store", "unknown_store");
    // With an error code to fill, is_directory does not throw: a path that cannot be examined
    // counts as a book that is not there.
    std::error_code error;
    if (!IsFolderName(book) || !std::filesystem::is_directory(state.settings.folder / "books" / book, error))
        return Failure(ERROR_INVALID_PARAMS, "book_not_found");
    auto result = std::make_shared<Map>();
    // The link leaves out the store name. Book "fox" gives "/books/fox/", which appended to
    // StoreUrl leads to the folder served for it.
    result->Set("link", "/books/" + book + "/");
    return Result(Value(result));
}

Outcome LocalStore::State::Favorite(State& /*state*/, Context& context) {
    const std::string book = Text(context.params, "book");
    if (book.empty()) return FieldFailure("book", "missing");
    // A call that leaves out `favorite` clears the mark.
    const bool favorite = HashtableExtensions::Get<bool>(context.params, "favorite", false);
    context.caller->favorites[book] = favorite;
    auto result = std::make_shared<Map>();
    result->Set("book", book);
    result->Set("favorite", favorite);
    return Result(Value(result));
}

Outcome LocalStore::State::Rate(State& /*state*/, Context& context) {
    const std::string book = Text(context.params, "book");
    if (book.empty()) return FieldFailure("book", "missing");
    const float rate = HashtableExtensions::GetFloat(context.params, "rate", 0.0f);
    // Rating a book again replaces the earlier value, so an account counts once per book in the
    // average.
    context.caller->rates[book] = rate;
    auto result = std::make_shared<Map>();
    result->Set("book", book);
    result->Set("rate", rate);
    return Result(Value(result));
}

Outcome LocalStore::State::CreateRate(State& state, Context& context) {
    auto record = std::make_shared<Map>();
    record->Set("platform", Text(context.params, "platform"));
    record->Set("store", Text(context.params, "store"));
    // Records go by device because no user key is required here. The index operator starts an
    // empty list for a device not seen before.
    state.rateRecords[Text(context.params, "deviceid")].emplace_back(record);
    return Result(true);
}

Outcome LocalStore::State::RateHistory(State& state, Context& context) {
    // The list is copied, so the reply does not share it with the stored records. An unknown
    // device gets an empty list, not an error.
    return Result(Value(std::make_shared<List>(state.rateRecords[Text(context.params, "deviceid")])));
}

Outcome LocalStore::State::DeviceVersions(State& /*state*/, Context& context) {
    auto list = std::make_shared<List>();
    for (const auto& device : context.caller->devices) {
        auto entry = std::make_shared<Map>();
        entry->Set("version", device.version);
        entry->Set("platform", device.platform);
        entry->Set("deviceId", device.id);
        list->emplace_back(entry);
    }
    return Result(Value(list));
}

Outcome LocalStore::State::EventsBulk(State& state, Context& context) {
    const auto events = HashtableExtensions::Get<ListPtr>(context.params, "events", nullptr);
    if (!events) return FieldFailure("events", "missing");
    // Entries that are not maps are skipped without a word, and the call still succeeds.
    for (const auto& event : *events)
        if (const auto* map = event.If<MapPtr>(); map && *map) state.events.push_back(*map);
    return Result(true);
}

Outcome LocalStore::State::Debug(State& state, Context& context) {
    // Copied because `context.params` may refer to a local of AnswerCall, which is gone once the
    // call is answered.
    state.debugLines.push_back(std::make_shared<Map>(context.params));
    return Result(true);
}

// Gives one response for each call, even a malformed one, so the replies of a batch line up with
// its calls.
Value LocalStore::State::AnswerCall(const Value& call, const std::string& userKey, const std::string& language) {
    auto response = std::make_shared<Map>();
    response->Set("jsonrpc", "2.0");
    const auto* callMap = call.If<MapPtr>();
    if (!callMap || !*callMap) {
        response->Set("id", 0);
        auto error = std::make_shared<Map>();
        error->Set("code", ERROR_INVALID_REQUEST);
        error->Set("message", "Invalid request");
        response->Set("error", error);
        return Value(response);
    }
    const Map& map = **callMap;
    response->Set("id", HashtableExtensions::Get<int32_t>(map, "id", 0));
    const std::string method = Text(map, "method");
    const auto params = HashtableExtensions::Get<MapPtr>(map, "params", nullptr);
    // A named local, so that `given` has something to refer to for the whole call when no
    // parameters were sent.
    const Map noParams;
    const Map& given = params ? *params : noParams;
    // Logged before the method is looked up, so unknown, refused and unauthorised calls show in
    // Calls() as well. Only an entry that is not a map, answered above, leaves no trace.
    calls.push_back(Call{method, std::make_shared<Map>(given), userKey, language});

    // This answer stands unless an entry below matches.
    Outcome outcome = Failure(ERROR_METHOD_NOT_FOUND, "Method not found");
    for (const auto& entry : METHODS) {
        if (method != entry.name) continue;
        // Tested before the user key, so a planned refusal applies whoever calls. It is erased
        // once used, and the next call of the method runs normally.
        if (const auto refusal = refusals.find(method); refusal != refusals.end()) {
            outcome = Failure(refusal->second, "Refused");
            refusals.erase(refusal);
            break;
        }
        Account* caller = FindByKey(userKey);
        if (entry.keyed && !caller) {
            outcome = Failure(ERROR_NEEDS_AUTHORISATION, "Unknown user key");
            break;
        }
        Context context{given, caller};
        outcome = entry.run(*this, context);
        break;
    }
    if (!outcome.code) {
        response->Set("result", std::move(outcome.result));
        return Value(response);
    }
    auto error = std::make_shared<Map>();
    error->Set("code", *outcome.code);
    error->Set("message", outcome.message);
    if (outcome.data) error->Set("data", outcome.data);
    response->Set("error", error);
    return Value(response);
}

HttpReply LocalStore::State::Answer(const HttpRequest& request) {
    const auto bytes = std::span(reinterpret_cast<const uint8_t*>(request.body.data()), request.body.size());
    // Held until the reply is encoded, so a batch runs as one unit and a test reading the logs
    // does not see half of it.
    std::scoped_lock lock(mutex);
    // A store set up without an access key refuses all requests, instead of accepting those that
    // send an empty one.
    if (settings.accessKey.empty() || request.Header("X-AccessKey") != settings.accessKey)
        return HttpReply{403, "access key refused", "text/plain", {}, {}};
    const DataTree::Decoded decoded = BOR::Decode(bytes);
    const auto* batch = decoded.value.If<ListPtr>();
    if (!decoded.Ok() || !batch || !*batch || (*batch)->empty())
        return HttpReply{400, "not a batch of calls", "text/plain", {}, {}};
    const std::string userKey = request.Header("X-UserKey").value_or("");
    const std::string language = request.Header("X-Accept-Language").value_or("");
    auto responses = std::make_shared<List>();
    for (const auto& call : **batch)
        responses->push_back(AnswerCall(call, userKey, language));
    // A single call must still arrive in a list, but its response goes back bare. Two or more
    // responses go back as a list, in the order of the calls.
    const Value reply = responses->size() == 1 ? responses->front() : Value(responses);
    const auto encoded = BOR::Encode(reply);
    return HttpReply{200, std::string(encoded.begin(), encoded.end()), "application/octet-stream", {}, {}};
}

LocalStore::LocalStore(Testing::LoopbackServer& server, Settings settings)
    : server_(server), state_(std::make_shared<State>()) {
    // Filled in first, because the registrations below read the store name and folder.
    state_->settings = std::move(settings);
    server.ServeFolder("/" + RegexEscaped(state_->settings.storeName) + "/", state_->settings.folder);
    // The closure holds its own share of the state, so the route still works after this object is
    // destroyed. The server is only referenced and has to outlive it.
    server.Route("POST", RegexEscaped(API_PATH),
                 [state = state_](const HttpRequest& request) { return state->Answer(request); });
}

LocalStore::~LocalStore() = default;

std::string LocalStore::StoreUrl() const {
    // Needs no lock: the store name is set in the constructor and does not change afterwards.
    return server_.Url("/" + state_->settings.storeName);
}

// Skips the checks of SignUp, so a short password or a repeated address is accepted. Of two
// accounts with one address, FindByEmail returns the older.
void LocalStore::AddAccount(const std::string& email, const std::string& password) {
    std::scoped_lock lock(state_->mutex);
    Account& account = state_->NewAccount();
    account.email = email;
    account.password = password;
}

// One refusal is kept per method: arming it again before it is used replaces the code and does not
// queue a second.
void LocalStore::RefuseNext(const std::string& method, int32_t code) {
    std::scoped_lock lock(state_->mutex);
    state_->refusals[method] = code;
}

void LocalStore::SetRequiredVersion(int version) {
    std::scoped_lock lock(state_->mutex);
    state_->settings.requiredVersion = version;
}

std::vector<LocalStore::Call> LocalStore::Calls() const {
    std::scoped_lock lock(state_->mutex);
    return state_->calls;
}

// The vector is a copy, but its pointers lead to the store's own maps, so treat those as
// read-only.
std::vector<DataTree::MapPtr> LocalStore::Events() const {
    std::scoped_lock lock(state_->mutex);
    return state_->events;
}

std::vector<DataTree::MapPtr> LocalStore::DebugLines() const {
    std::scoped_lock lock(state_->mutex);
    return state_->debugLines;
}

// Keys come in the order the accounts were created, anonymous ones included.
std::vector<std::string> LocalStore::UserKeys() const {
    std::scoped_lock lock(state_->mutex);
    std::vector<std::string> keys;
    for (const auto& account : state_->accounts)
        keys.push_back(account.key);
    return keys;
}

} // namespace Tools
