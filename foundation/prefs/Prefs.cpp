/*
 * Keeps key-value stores in memory as maps and saves each as one BinMsg file. A Data reads and
 * decodes its file when constructed; its changes go to the map and set dirty, and Save writes the
 * file only if dirty is set. Static calls without an id forward to one default store held by the
 * engine's runtime service. Save, Read, Write and Remove with an id go straight to the file and
 * leave any loaded Data as it is. GetPath maps an id to its file, and an empty path means that the
 * id is refused.
 */
#include "foundation/prefs/Prefs.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeService.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Platform.h"
#include "foundation/data/codecs/BinMsg.h"

#include <fstream>
#include <iterator>
#include <system_error>

using DataTree::Key;
using DataTree::Map;
using DataTree::MapPtr;
using DataTree::Value;

namespace {

constexpr std::string_view DEFAULT_ID = "defaults";
constexpr std::string_view FILE_PREFIX = "prefs-";
constexpr std::string_view FILE_SUFFIX = ".txt";

// The default store, owned by the running engine so that it goes with it.
class DefaultStore {
public:
    explicit DefaultStore(Engine::Runtime& /*runtime*/) : store(DEFAULT_ID, false) {}
    Prefs::Data store;
};

MapPtr NewMap() {
    auto map = std::make_shared<Map>();
    map->Reserve(Prefs::Data::NEW_MAP_ROOM);
    return map;
}

// The whole file, or none when it is missing or cannot be read (the latter with a warning).
std::optional<std::vector<std::uint8_t>> ReadFile(const std::filesystem::path& path) {
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad() || !file.is_open()) {
        Engine::Log::Warning("Preferences: cannot read {}", path.string());
        return std::nullopt;
    }
    return bytes;
}

// Throws the same exception type that TrySave catches, so a bad id is handled there like a failed
// write.
[[noreturn]] void RefuseId(std::string_view id) {
    throw std::filesystem::filesystem_error("a preference store id must be a file name: \"" + std::string(id) + "\"",
                                            std::make_error_code(std::errc::invalid_argument));
}

} // namespace

Prefs::Data& Prefs::defaultPrefs() {
    return Engine::RuntimeService<DefaultStore>::Get().store;
}

Prefs::Data Prefs::Load(std::string_view id, bool temporary) {
    return {id, temporary};
}

void Prefs::Set(const Key& key, Value value) {
    defaultPrefs().Set(key, std::move(value));
}

Value Prefs::Get(const Key& key) {
    // as_const picks the const operator[], which returns a copy, or a null Value for a missing
    // key, and adds nothing to the store.
    return std::as_const(defaultPrefs())[key];
}

bool Prefs::HasKey(const Key& key) {
    return defaultPrefs().HasKey(key);
}

void Prefs::DeleteKey(const Key& key) {
    defaultPrefs().DeleteKey(key);
}

void Prefs::DeleteAll() {
    defaultPrefs().DeleteAll();
}

void Prefs::Save(bool force) {
    Data& store = defaultPrefs();
    // Marks the store changed, so that the file is written even when nothing was set since the
    // last save.
    if (force) store.dirty = true;
    store.Save();
}

void Prefs::Save(std::string_view id, const Value& value, bool temporary) {
    Write(id, BinMsg::Encode(value), temporary);
}

std::optional<std::vector<std::uint8_t>> Prefs::Read(std::string_view id, bool temporary) {
    return ReadFile(GetPath(id, temporary));
}

void Prefs::Write(std::string_view id, const std::vector<std::uint8_t>& bytes, bool temporary) {
    // An empty id is quietly ignored, whereas any other id that makes no file name throws.
    if (id.empty()) return;
    const std::filesystem::path path = GetPath(id, temporary);
    if (path.empty()) RefuseId(id);
    Engine::AtomicFile::Replace(path, bytes);
}

void Prefs::Remove(std::string_view id, bool temporary) {
    const std::filesystem::path path = GetPath(id, temporary);
    // Nothing can be stored under a refused id, so there is nothing to remove; a failed removal is
    // ignored as well.
    if (path.empty()) return;
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

// The id "a" gives "prefs-a.txt". The id "x/y" gives "prefs-x/y.txt", whose last component is
// "y.txt" and not the whole name, so the result is empty. An id with a NUL is refused too, because
// system calls would cut the name there.
std::filesystem::path Prefs::GetPath(std::string_view id, bool temporary) {
    if (id.empty() || id.find('\0') != std::string_view::npos) return {};
    std::string name(FILE_PREFIX);
    name.append(id).append(FILE_SUFFIX);
    // Compared as path components: the name must be one component of its own, so that nothing leads elsewhere.
    if (std::filesystem::path(name).filename() != name) return {};
    const Engine::Platform& platform = Engine::Runtime::Current().GetPlatform();
    return (temporary ? platform.CacheFolder() : platform.DataFolder()) / name;
}

Value Prefs::Decode(std::string_view id, const std::vector<std::uint8_t>& bytes) {
    DataTree::Decoded decoded = BinMsg::Decode(bytes);
    if (!decoded.Ok()) {
        Engine::Log::Warning("Preferences: the store \"{}\" does not decode ({})", id, decoded.Reason());
        // The null Value lets the caller go on with an empty store; the bad file stays on disk
        // until a save replaces it.
        return {};
    }
    return std::move(decoded.value);
}

Prefs::Data::Data(std::string_view id, bool temporary) : id(id), temporary(temporary) {
    const auto bytes = Read(id, temporary);
    // Kept as a size hint for the encoder in Save.
    if (bytes) initialSize = static_cast<int>(bytes->size());
    if (bytes) {
        Value value = Prefs::Decode(id, *bytes);
        // Both tests are needed: If gives null when the value is of another kind, and the map
        // pointer it finds may itself be null.
        if (auto* map = value.If<MapPtr>(); map && *map) {
            data = std::move(*map);
            return;
        }
        // A null value is passed over, since Decode has already warned if decoding failed.
        if (!value.IsNull()) Engine::Log::Warning("Preferences: the store \"{}\" holds no map; it starts empty", id);
    }
    // The other methods use data without a null check, so each way out of the constructor must
    // leave a map in it.
    data = NewMap();
}

// Null stands for an empty map, which keeps data from ever being null. The map is shared with a
// caller that keeps its pointer, and changes made through that pointer do not set dirty.
void Prefs::Data::SetData(MapPtr replacement) {
    if (!replacement) replacement = NewMap();
    // Swapping one empty map for another changes nothing worth saving, so the old map stays and
    // dirty is untouched.
    if (data->Empty() && replacement->Empty()) return;
    data = std::move(replacement);
    dirty = true;
}

void Prefs::Data::DeleteAll() {
    if (data->Empty()) return;
    data->Clear();
    dirty = true;
}

void Prefs::Data::DeleteKey(const Key& key) {
    if (data->Empty()) return;
    data->Remove(key);
    // Set even when the key was not there, so deleting an absent key from a store that is not
    // empty still leads to a write.
    dirty = true;
}

void Prefs::Data::Set(const Key& key, Value value) {
    data->Set(key, std::move(value));
    dirty = true;
}

Value Prefs::Data::operator[](const Key& key) const {
    const Value* value = data->Find(key);
    return value ? *value : Value();
}

void Prefs::Data::Save() {
    // An unchanged store returns before its id is checked, so a bad id throws only once there is
    // something to save.
    if (!dirty) return;
    const std::filesystem::path path = GetPath(id, temporary);
    if (path.empty()) RefuseId(id);
    const std::vector<std::uint8_t> bytes =
        BinMsg::Encode(Value(data), static_cast<std::size_t>(initialSize) + ENCODE_SLACK);
    Engine::AtomicFile::Replace(path, bytes);
    // Cleared only after the file is replaced: if that throws, the store stays dirty and a later
    // Save tries again.
    dirty = false;
}

bool Prefs::Data::TrySave() {
    try {
        Save();
        return true;
    } catch (const std::filesystem::filesystem_error& error) {
        Engine::Log::Error("Preferences: cannot save {}: {}", id, error.what());
        return false;
    }
}
