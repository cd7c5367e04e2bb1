#include "engine/audio/AudioSystem.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "foundation/data/Map.h"
#include "foundation/data/codecs/BOR.h"
#include "foundation/tween/Tweens.h"
#include "player/actions/ActionsFixture.h"
#include "player/actions/navigation/ChangeLocaleAction.h"
#include "player/hud/HUD.h"
#include "support/LiveCounts.h"

#include <algorithm>
#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <lzf.h>
#include <random>
#include <string>
#include <vector>

// Sample books with damaged projects and damaged assets, each made from one seed: every one either plays (its pages
// shown in turn, with taps and drags) or fails its load through the player's failure path, none runs without end,
// and nothing of it outlives its unload. STORYSHELF_DAMAGED_BOOKS sets how many books are made (see
// docs/testing.md); the default is the short form that CTest runs.
namespace {

namespace fs = std::filesystem;
using DataTree::Value;

constexpr std::uint32_t SHORT_FORM_BOOKS = 12;

std::uint32_t BookCount() {
    const char* count = std::getenv("STORYSHELF_DAMAGED_BOOKS");
    if (!count) return SHORT_FORM_BOOKS;
    const long parsed = std::strtol(count, nullptr, 10);
    return parsed > 0 ? static_cast<std::uint32_t>(parsed) : SHORT_FORM_BOOKS;
}

std::vector<fs::path> SampleBooks() {
    std::vector<fs::path> books;
    for (const auto& entry : fs::directory_iterator(fs::path(STORYSHELF_BUILT_SAMPLES) / "books"))
        if (entry.is_directory()) books.push_back(entry.path());
    std::ranges::sort(books);
    return books;
}

std::vector<std::uint8_t> ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& file, std::span<const std::uint8_t> bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> out(bytes.size() + bytes.size() / 16 + 64);
    const unsigned written =
        lzf_compress(bytes.data(), static_cast<unsigned>(bytes.size()), out.data(), static_cast<unsigned>(out.size()));
    out.resize(written);
    return out;
}

// A copy of a sample book, damaged from a seed. What was done is kept in words, for the message of a failure.
class DamagedBook {
public:
    DamagedBook(std::uint32_t seed, const fs::path& sample, const fs::path& out) : random_(seed) {
        fs::copy(sample, out, fs::copy_options::recursive);
        const DataTree::Decoded decoded = BOR::Decode(ReadFile(out / "out.data"));
        EXPECT_TRUE(decoded.Ok()) << "the sample's project reads";
        project_ = decoded.value;
        CollectIds(project_);
        const int changes = Int(1, 8);
        for (int i = 0; i < changes; ++i)
            DamageValue();
        WriteProject(out);
        if (Chance(0.5f)) DamageAssets(out);
    }

    // A copy of the sample with one known damage done to its project, which then plays from the seed.
    DamagedBook(std::uint32_t seed, const fs::path& sample, const fs::path& out, std::string damage,
                const std::function<void(DataTree::Map& project)>& damageProject)
        : random_(seed), damage_(std::move(damage)) {
        fs::copy(sample, out, fs::copy_options::recursive);
        const DataTree::Decoded decoded = BOR::Decode(ReadFile(out / "out.data"));
        EXPECT_TRUE(decoded.Ok()) << "the sample's project reads";
        project_ = decoded.value;
        if (auto* root = project_.If<DataTree::MapPtr>(); root && *root) damageProject(**root);
        const std::vector<std::uint8_t> plain = BOR::Encode(project_);
        WriteFile(out / "out.data", plain);
        WriteFile(out / "out.datalzf", Compress(plain));
    }

    [[nodiscard]] const std::string& Damage() const { return damage_; }
    void Describe(const std::string& sample) { damage_ = sample + " damaged: " + damage_; }

    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    float Real(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random_); }
    bool Chance(float probability) { return Real(0.0f, 1.0f) < probability; }
    template <typename T>
    const T& Pick(const std::vector<T>& from) {
        return from[static_cast<std::size_t>(Int(0, static_cast<int>(from.size()) - 1))];
    }

private:
    // A place in the tree: the value, where it is held, and the id of the nearest map around it that has one.
    struct Slot {
        Value* value = nullptr;
        DataTree::Map* map = nullptr;
        std::string key; // the map key's text
        DataTree::Key mapKey = 0;
        DataTree::List* list = nullptr;
        std::size_t index = 0;
        int owner = -1;
    };

    // Keys whose values steer the most: damage lands on them more often than on the rest.
    static bool Steering(const std::string& key) {
        static const std::vector<std::string> KEYS{"id",      "type",       "scenes", "nodes",   "actions", "relations",
                                                   "files",   "components", "object", "objects", "action",  "scene",
                                                   "picture", "key",        "time",   "locales", "groups",  "timeline"};
        return std::ranges::find(KEYS, key) != KEYS.end();
    }

    void CollectIds(const Value& value) {
        if (const auto* map = value.If<DataTree::MapPtr>(); map && *map) {
            for (const auto& [key, child] : **map) {
                if (key.Text() == "id")
                    if (const auto* id = child.If<std::int32_t>()) ids_.push_back(*id);
                CollectIds(child);
            }
        } else if (const auto* list = value.If<DataTree::ListPtr>(); list && *list) {
            for (const auto& child : **list)
                CollectIds(child);
        }
    }

    void Collect(Value& value, Slot slot, std::vector<Slot>& slots) {
        slot.value = &value;
        slots.push_back(slot);
        if (auto* map = value.If<DataTree::MapPtr>(); map && *map) {
            int owner = slot.owner;
            if (const Value* id = (*map)->Find("id"))
                if (const auto* number = id->If<std::int32_t>()) owner = *number;
            for (auto& [key, child] : **map)
                Collect(child, Slot{nullptr, map->get(), key.Text(), key, nullptr, 0, owner}, slots);
        } else if (auto* list = value.If<DataTree::ListPtr>(); list && *list) {
            for (std::size_t i = 0; i < (*list)->size(); ++i)
                Collect((**list)[i], Slot{nullptr, nullptr, slot.key, 0, list->get(), i, slot.owner}, slots);
        }
    }

    void DamageValue() {
        std::vector<Slot> slots;
        Collect(project_, Slot{}, slots);
        std::vector<Slot> steering;
        std::ranges::copy_if(slots, std::back_inserter(steering), [](const Slot& slot) { return Steering(slot.key); });
        if (slots.size() < 2) return;
        // The root itself stays a map, so that the damage reaches past the first check of a load.
        const Slot slot = Chance(0.4f) && !steering.empty()
                              ? Pick(steering)
                              : slots[static_cast<std::size_t>(Int(1, static_cast<int>(slots.size()) - 1))];
        const int choice = Int(0, 99);
        if (choice < 20) {
            Remove(slot);
        } else if (choice < 35) {
            Retype(*slot.value);
        } else {
            Extreme(*slot.value, slot.owner);
        }
    }

    void Remove(const Slot& slot) {
        damage_ += fmt::format("removed {}; ", slot.key);
        if (slot.map) {
            slot.map->Remove(slot.mapKey);
        } else if (slot.list) {
            slot.list->erase(slot.list->begin() + static_cast<std::ptrdiff_t>(slot.index));
        }
    }

    // The value replaced by one of another kind; maps become lists of their values and lists maps of their
    // elements, keyed by position.
    void Retype(Value& value) {
        if (const auto* map = value.If<DataTree::MapPtr>(); map && *map && Chance(0.5f)) {
            auto list = std::make_shared<DataTree::List>();
            for (const auto& [key, child] : **map)
                list->push_back(child);
            value = list;
            damage_ += "map to list; ";
            return;
        }
        if (const auto* list = value.If<DataTree::ListPtr>(); list && *list && Chance(0.5f)) {
            auto map = std::make_shared<DataTree::Map>();
            for (std::size_t i = 0; i < (*list)->size(); ++i)
                map->Set(static_cast<std::int32_t>(i), (**list)[i]);
            value = map;
            damage_ += "list to map; ";
            return;
        }
        static const std::vector<std::function<Value()>> OTHERS{
            [] { return Value(); },
            [] { return Value(std::int32_t{1}); },
            [] { return Value(std::int64_t{1} << 40); },
            [] { return Value(0.5f); },
            [] { return Value(2.5); },
            [] { return Value(true); },
            [] { return Value("1"); },
            [] { return Value(glm::vec3(1.0f)); },
            [] { return Value(std::make_shared<DataTree::List>()); },
            [] { return Value(std::make_shared<DataTree::Map>()); },
            [] { return Value(std::make_shared<DataTree::Array<std::int32_t>>(3, 7)); },
        };
        value = Pick(OTHERS)();
        damage_ += fmt::format("retyped to {}; ", DataTree::KindName(value.GetKind()));
    }

    float ExtremeFloat() {
        static const std::vector<float> VALUES{0.0f,
                                               -1.0f,
                                               -1e30f,
                                               1e30f,
                                               std::numeric_limits<float>::quiet_NaN(),
                                               std::numeric_limits<float>::infinity(),
                                               -std::numeric_limits<float>::infinity(),
                                               std::numeric_limits<float>::denorm_min()};
        return Pick(VALUES);
    }
    // Extremes, an id that names nothing, and the id of the map that holds the value.
    std::int32_t ExtremeInt(int owner) {
        const std::vector<std::int32_t> values{0,
                                               -1,
                                               std::numeric_limits<std::int32_t>::max(),
                                               std::numeric_limits<std::int32_t>::min(),
                                               1 << 20,
                                               987654,
                                               owner,
                                               ids_.empty() ? 1 : Pick(ids_)};
        return Pick(values);
    }

    template <typename T>
    void Stretch(std::vector<T>& elements) {
        if (Chance(0.4f) || elements.empty()) {
            elements.clear();
            damage_ += "emptied; ";
            return;
        }
        // Lengthened by copies of its own elements, up to four times or 64 more.
        const std::size_t extra = std::min<std::size_t>(elements.size() * static_cast<std::size_t>(Int(1, 3)), 64);
        for (std::size_t i = 0; i < extra; ++i)
            elements.push_back(elements[i % elements.size()]);
        damage_ += fmt::format("lengthened by {}; ", extra);
    }

    void Extreme(Value& value, int owner) {
        std::visit(
            [&](auto& held) {
                using T = std::remove_cvref_t<decltype(held)>;
                if constexpr (std::is_same_v<T, std::int32_t>) {
                    held = ExtremeInt(owner);
                    damage_ += fmt::format("int to {}; ", held);
                } else if constexpr (std::is_same_v<T, std::int64_t>) {
                    held = std::numeric_limits<std::int64_t>::min();
                    damage_ += "long to min; ";
                } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
                    held = static_cast<T>(ExtremeFloat());
                    damage_ += fmt::format("number to {}; ", held);
                } else if constexpr (std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3> ||
                                     std::is_same_v<T, glm::vec4>) {
                    held[Int(0, static_cast<int>(T::length()) - 1)] = ExtremeFloat();
                    damage_ += "vector component made extreme; ";
                } else if constexpr (std::is_same_v<T, DataTree::Color>) {
                    held.a = ExtremeFloat();
                    held.r = ExtremeFloat();
                    damage_ += "colour made extreme; ";
                } else if constexpr (std::is_same_v<T, bool>) {
                    held = !held;
                    damage_ += "flag flipped; ";
                } else if constexpr (std::is_same_v<T, std::string>) {
                    static const std::vector<std::string> TEXTS{"",  std::string(5000, 'w'), "../../out",
                                                                "/", "\xff\xfe\x80",         std::string(3, '\0')};
                    held = Pick(TEXTS);
                    damage_ += fmt::format("string of {} bytes; ", held.size());
                } else if constexpr (std::is_same_v<T, DataTree::ListPtr>) {
                    if (held) Stretch(*held);
                } else if constexpr (std::is_same_v<T, DataTree::MapPtr>) {
                    if (held && Chance(0.3f)) {
                        held->Clear();
                        damage_ += "map emptied; ";
                    } else {
                        Retype(value);
                    }
                } else if constexpr (std::is_same_v<T, DataTree::ArrayPtr<std::int32_t>>) {
                    if (!held) return;
                    if (Chance(0.5f) && !held->empty()) {
                        (*held)[static_cast<std::size_t>(Int(0, static_cast<int>(held->size()) - 1))] =
                            ExtremeInt(owner);
                        damage_ += "int array element made extreme; ";
                    } else {
                        Stretch(*held);
                    }
                } else if constexpr (std::is_same_v<T, DataTree::ArrayPtr<glm::vec3>> ||
                                     std::is_same_v<T, DataTree::ArrayPtr<glm::vec2>> ||
                                     std::is_same_v<T, DataTree::ArrayPtr<float>>) {
                    if (!held) return;
                    if (Chance(0.5f) && !held->empty()) {
                        auto& element = (*held)[static_cast<std::size_t>(Int(0, static_cast<int>(held->size()) - 1))];
                        if constexpr (std::is_same_v<T, DataTree::ArrayPtr<float>>)
                            element = ExtremeFloat();
                        else
                            element[0] = ExtremeFloat();
                        damage_ += "array element made extreme; ";
                    } else {
                        Stretch(*held);
                    }
                } else {
                    Retype(value);
                }
            },
            value.Raw());
    }

    // The damaged project as the builder writes it, both plain and packed; now and then the packed file is cut,
    // or missing so that the plain one is read.
    void WriteProject(const fs::path& out) {
        std::vector<std::uint8_t> plain = BOR::Encode(project_);
        std::vector<std::uint8_t> packed = Compress(plain);
        const int choice = Int(0, 99);
        if (choice < 10) {
            packed.resize(static_cast<std::size_t>(Int(0, static_cast<int>(packed.size()))));
            damage_ += fmt::format("packed project cut to {} bytes; ", packed.size());
        } else if (choice < 20) {
            packed.clear();
            damage_ += "no packed project; ";
        } else if (choice < 25) {
            plain.resize(plain.size() / 2);
            packed.clear();
            damage_ += "plain project cut in half, no packed one; ";
        }
        WriteFile(out / "out.data", plain);
        if (choice >= 10 && choice < 25)
            fs::remove(out / "out.datalzf");
        else
            WriteFile(out / "out.datalzf", packed);
    }

    // Pictures and sounds cut short, zeroed, swapped with each other or taken away.
    void DamageAssets(const fs::path& out) {
        std::vector<fs::path> assets;
        for (const auto& entry : fs::directory_iterator(out))
            if (entry.is_regular_file() && entry.path().filename().string().rfind("out.data", 0) != 0)
                assets.push_back(entry.path());
        std::ranges::sort(assets);
        if (assets.size() < 2) return;
        const int count = Int(1, 6);
        for (int i = 0; i < count; ++i) {
            const fs::path& file = Pick(assets);
            if (!fs::exists(file)) continue;
            std::vector<std::uint8_t> bytes = ReadFile(file);
            switch (Int(0, 3)) {
            case 0:
                bytes.resize(static_cast<std::size_t>(Int(0, static_cast<int>(bytes.size()))));
                WriteFile(file, bytes);
                damage_ += fmt::format("{} cut to {} bytes; ", file.filename().string(), bytes.size());
                break;
            case 1:
                std::ranges::fill(bytes, std::uint8_t{0});
                WriteFile(file, bytes);
                damage_ += fmt::format("{} zeroed; ", file.filename().string());
                break;
            case 2: {
                const fs::path& other = Pick(assets);
                if (!fs::exists(other)) break;
                const std::vector<std::uint8_t> theirs = ReadFile(other);
                WriteFile(other, bytes);
                WriteFile(file, theirs);
                damage_ += fmt::format("{} swapped with {}; ", file.filename().string(), other.filename().string());
                break;
            }
            default:
                fs::remove(file);
                damage_ += fmt::format("{} missing; ", file.filename().string());
            }
        }
    }

    std::mt19937 random_;
    Value project_;
    std::vector<std::int32_t> ids_;
    std::string damage_;
};

class DamagedBookFixture : public Testing::ActionsFixture {
protected:
    // Nothing here looks at the pixels: the screen stays 160 x 120 for input and layout, drawn into a tenth of that.
    DamagedBookFixture() : ActionsFixture({160, 120}, 10) {}

    static constexpr double LOAD_SECONDS = 30.0;
    static constexpr double SWITCH_SECONDS = 30.0;
    static constexpr double UNLOAD_SECONDS = 60.0;

    // A child's few seconds with the page: taps and drags anywhere, and frames between them.
    void Play(DamagedBook& book) {
        const glm::vec2 screen(160, 120);
        const auto anywhere = [&] { return glm::vec2(book.Real(0, screen.x), book.Real(0, screen.y)); };
        const int gestures = book.Int(2, 5);
        for (int i = 0; i < gestures; ++i) {
            if (book.Chance(0.7f))
                Tap(anywhere());
            else
                Drag(anywhere(), anywhere(), book.Int(2, 12));
            Frames(book.Int(5, 40));
        }
    }

    // The book plays (its first page, then every page in turn) or fails its load; either way its unload ends and
    // the live counts return to what they were before it.
    void PlaysOrFailsAndLeavesNothing(DamagedBook& book, const fs::path& at) {
        const Testing::LiveCounts before = Testing::LiveCounts::Now();
        SCOPED_TRACE(book.Damage());
        Player().locale = book.Chance(0.5f) ? "en" : "ru";

        const auto outcome = Load(at);
        if (outcome.completed) {
            ASSERT_TRUE(Settle(LOAD_SECONDS)) << "the first page never settles";
            Play(book);
            // Every page in turn, as the pages panel would open it.
            for (int page = 0; Player().project && page < static_cast<int>(Player().project->pages.size()); ++page) {
                Player().SwitchToPage(page);
                ASSERT_TRUE(Settle(SWITCH_SECONDS)) << "the switch to page " << page << " never ends";
                Play(book);
            }
        } else {
            ASSERT_TRUE(outcome.error.has_value());
            EXPECT_FALSE(Player().project) << "a failed load leaves the player empty";
        }

        bool unloaded = false;
        Player().Unload([&unloaded] { unloaded = true; });
        ASSERT_TRUE(RunUntil([&unloaded] { return unloaded; }, UNLOAD_SECONDS)) << "the unload never ends";
        BookPlayer::Actions::ChangeLocaleAction::Locale.reset();
        Frames(90);
        const Testing::LiveCounts after = Testing::LiveCounts::Now();
        EXPECT_EQ(after, before) << "outlived the book";
    }

    static fs::path Sample(const std::string& name) { return fs::path(STORYSHELF_BUILT_SAMPLES) / "books" / name; }
};

class DamagedBooks : public DamagedBookFixture, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(DamagedBooks, EachPlaysOrFailsItsLoadAndLeavesNothingBehind) {
    // A damaged book logs every part that it skips; which parts those are depends on the damage.
    log.Allow("");
    const std::vector<fs::path> samples = SampleBooks();
    ASSERT_FALSE(samples.empty()) << "the sample library is built";
    WarmUpEveryFont();
    const std::uint32_t seed = GetParam();
    DamagedBook book(seed, samples[seed % samples.size()], folder.Path() / "book");
    book.Describe(samples[seed % samples.size()].filename().string());
    PlaysOrFailsAndLeavesNothing(book, folder.Path() / "book");
}

// Damage that the long form found to hang, crash or leak, kept as fixed cases.
struct KnownDamage {
    std::string name;
    std::string sample;
    std::function<void(DataTree::Map& project)> damage;
};

void PrintTo(const KnownDamage& known, std::ostream* out) {
    *out << known.sample << " " << known.name;
}

// The map at the index of a list under the key, or none.
DataTree::Map* Entry(DataTree::Map& map, const char* key, std::size_t index) {
    const auto* list = map.Find(key) ? map.Find(key)->If<DataTree::ListPtr>() : nullptr;
    if (!list || !*list || index >= (*list)->size()) return nullptr;
    const auto* entry = (**list)[index].If<DataTree::MapPtr>();
    return entry && *entry ? entry->get() : nullptr;
}

// The scene of that name, or none.
DataTree::Map* SceneNamed(DataTree::Map& project, std::string_view name) {
    for (std::size_t i = 0; DataTree::Map* scene = Entry(project, "scenes", i); ++i) {
        const DataTree::Value* held = scene->Find("name");
        const auto* text = held ? held->If<std::string>() : nullptr;
        if (text && *text == name) return scene;
    }
    return nullptr;
}

// A game's scene that lost its popup type, so that it is shown as a page with the game's board.
std::function<void(DataTree::Map&)> NotAPopup(std::string_view scene) {
    return [scene](DataTree::Map& project) {
        if (DataTree::Map* game = SceneNamed(project, scene)) game->Set("type", std::int32_t{1});
    };
}

// Every node under the map, at every depth, takes the value under the key.
void SetOnEveryNode(DataTree::Map& under, const char* key, const DataTree::Value& value) {
    for (std::size_t i = 0; DataTree::Map* node = Entry(under, "nodes", i); ++i) {
        node->Set(key, value);
        SetOnEveryNode(*node, key, value);
    }
}

const std::vector<KnownDamage>& KnownDamages() {
    static const std::vector<KnownDamage> DAMAGES{
        // The scenes are searched by id for the pictures of the popup buttons.
        {"SceneIdNotANumber", "hedgehog-garden",
         [](DataTree::Map& project) {
             if (DataTree::Map* scene = Entry(project, "scenes", 0)) scene->Set("id", true);
         }},
        // The game boards are built when their scene prepares, and must go when it stops, though never shown.
        {"PairsSceneNotAPopup", "hedgehog-garden", NotAPopup("pairs-game")},
        {"TilesSceneNotAPopup", "hedgehog-garden", NotAPopup("tiles-game")},
        {"MazeSceneNotAPopup", "hedgehog-garden", NotAPopup("maze-game")},
        // A mesh's sort key is its render order in millions, plus its place in the hierarchy.
        {"RenderOrderAtTheLimit", "little-cloud",
         [](DataTree::Map& project) {
             for (std::size_t i = 0; DataTree::Map* scene = Entry(project, "scenes", i); ++i)
                 SetOnEveryNode(*scene, "render_order", std::numeric_limits<std::int32_t>::max());
         }},
    };
    return DAMAGES;
}

class KnownDamagedBooks : public DamagedBookFixture, public ::testing::WithParamInterface<KnownDamage> {};

TEST_P(KnownDamagedBooks, PlaysOrFailsItsLoadAndLeavesNothingBehind) {
    log.Allow("");
    WarmUpEveryFont();
    const KnownDamage& known = GetParam();
    DamagedBook book(1, Sample(known.sample), folder.Path() / "book", known.sample + " damaged: " + known.name,
                     known.damage);
    PlaysOrFailsAndLeavesNothing(book, folder.Path() / "book");
}

INSTANTIATE_TEST_SUITE_P(Found, KnownDamagedBooks, ::testing::ValuesIn(KnownDamages()),
                         [](const ::testing::TestParamInfo<KnownDamage>& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(Seeds, DamagedBooks, ::testing::Range(1U, 1U + BookCount()));

} // namespace
