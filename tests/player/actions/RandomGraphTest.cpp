/*
 * Builds a random book from a seed, plays with it at random for up to 500 steps and checks that
 * nothing of it survives the unload. RandomBook writes the book as JSON and remembers the action
 * ids it gave out. RandomGraphs opens that book and draws taps, drags, direct calls, page changes
 * and removals from the same generator, so one seed feeds both the book and the play. Description
 * has to run first, since the steps pick from the ids it collects. No step has an expected result;
 * the test relies on the log, live object counts and weak pointers to the actions.
 */
#include "engine/audio/AudioSystem.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "foundation/tween/Tweens.h"
#include "player/PlayerStoreBinding.h"
#include "player/actions/ActionsFixture.h"
#include "player/actions/navigation/ChangeLocaleAction.h"
#include "player/hud/HUD.h"
#include "support/LiveCounts.h"

#include <fmt/format.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// A book whose pages carry graphs of random actions of every kind, with random keys, targets and relations, all
// drawn from one seed.
class RandomBook {
public:
    // The scene ids: pages are 1 to PAGES, followed by the popup and the HUD. HUD is the highest
    // id and so also serves as the upper bound of loops and draws over scenes; another scene needs
    // changes there and in Scene's TYPES.
    static constexpr int PAGES = 2;
    static constexpr int POPUP = 3;
    static constexpr int HUD = 4;
    // Also the offset of the first node after the pictures. The controls node, at PICTURES + 5,
    // has to stay below the fixed offsets that begin at 20, which holds up to 14 pictures.
    static constexpr int PICTURES = 8;

    // The generator's sequence is laid down by the standard, but what the distributions make of it
    // is left to the library, and the order in which a call's arguments are evaluated is left to
    // the compiler. A seed therefore names the same book for one build, not across toolchains.
    explicit RandomBook(std::uint32_t seed) : random_(seed) {}

    std::string Description() {
        std::string scenes;
        // The top-level ids are collected before any scene is written, so that a relation on page
        // 1 can already point at an action of the HUD. Nested ids are added later, as they are
        // made. A second call would add the ids again and build a different book.
        for (int scene = 1; scene <= HUD; ++scene) {
            const int count = scene <= PAGES ? 24 : 8;
            // Steps of ten leave room for nested actions: action 1010 may have children 1011 to
            // 1013, and child 1013 may have its own up to 1016, still short of 1020.
            for (int i = 0; i < count; ++i)
                actionIds_.push_back(scene * 1000 + i * 10);
        }
        for (int scene = 1; scene <= HUD; ++scene)
            scenes += (scene == 1 ? "" : ", ") + Scene(scene);
        return fmt::format(R"({{"pictures": {{"red": {{"color": "#ff0000", "width": 4, "height": 4, "format": "png"}}}},
            "sounds": {{"beep": {{"tone": 660, "seconds": 0.1}}, "speech": {{"tone": 330, "seconds": 0.3}}}},
            "project": {{"uuid": "random-graph", "locales": ["en", "ru"], "scenes": [{}]}}}})",
                           scenes);
    }

    // Nodes of a scene that may be taken away during play: every picture, the zone, the path, the narrated text
    // and the emitter.
    [[nodiscard]] std::vector<int> NodesOf(int scene) const {
        // For scene 2 these are 200 to 211: eight pictures, then 208 the zone, 209 the path, 210
        // the voice and 211 the emitter. The camera, timeline, controls and mesh nodes are left
        // out, so Act does not destroy them directly.
        std::vector<int> nodes(PICTURES + 4);
        for (int k = 0; k < PICTURES + 4; ++k)
            nodes[static_cast<std::size_t>(k)] = scene * 100 + k;
        return nodes;
    }
    [[nodiscard]] const std::vector<int>& ActionIds() const { return actionIds_; }

    // Both ends are included, unlike Real, which leaves out its upper end.
    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    float Real(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random_); }
    bool Chance(float probability) { return Real(0.0f, 1.0f) < probability; }
    template <typename T>
    const T& Pick(const std::vector<T>& from) {
        // The list must not be empty, as a range from 0 to -1 is not allowed. The result refers
        // into the list: with a temporary list, as Keys passes in places, it lasts only until the
        // end of the full expression, long enough for the format call around it.
        return from[static_cast<std::size_t>(Int(0, static_cast<int>(from.size()) - 1))];
    }

private:
    std::string Scene(int scene) {
        // Indexed by scene id, hence the blank first entry.
        static const char* const TYPES[] = {"", "scene2d", "scene2d", "popup", "hud"};
        std::string nodes = fmt::format(R"({{"id": {}, "position": [0, 0, -10], "components": {{"camera": {{{}}}}}}})",
                                        scene * 10, Chance(0.7f) ? R"("projection": "orthographic")" : "");
        for (int k = 0; k < PICTURES; ++k) {
            nodes +=
                fmt::format(R"(, {{"id": {}, "name": "picture-{}", "position": [{}, {}, {}], "rotation": [0, 0, {}],
                "picture": "red", "width": {}, "height": {}{}}})",
                            scene * 100 + k, scene * 100 + k, Real(-12, 12), Real(-9, 9),
                            Chance(0.8f) ? 0.0f : Real(-3, 3), Chance(0.7f) ? 0.0f : Real(0, 360), Real(1, 7),
                            Real(1, 7), Chance(0.15f) ? R"(, "visible": false)" : "");
        }
        nodes +=
            fmt::format(R"(, {{"id": {}, "name": "zone", "scale": [{}, {}, 1], "components": {{"tapzone": {{}}}}}})",
                        scene * 100 + PICTURES, Real(0.5f, 4), Real(0.5f, 3));
        nodes += fmt::format(R"(, {{"id": {}, "name": "path", "components": {{"spline": {{"points": [[{}, {}, 0],
            [{}, {}, 0], [{}, {}, 0]], "smooth": {}, "closed": {}}}}}}})",
                             scene * 100 + PICTURES + 1, Real(-12, 0), Real(-9, 9), Real(-4, 4), Real(-9, 9),
                             Real(0, 12), Real(-9, 9), Int(0, 6), Chance(0.2f) ? "true" : "false");
        // The second timing ends at 0.3, the length in seconds that Description gives to the
        // speech sound. The two need to change together if the highlighting is to last as long as
        // the voice.
        nodes += fmt::format(R"(, {{"id": {}, "name": "voice", "components": {{"audio": {{"key": "speech"}},
            "karaoke": {{"timings": [{{"from": 0, "to": 0.1}}, {{"from": 0.15, "to": 0.3}}]}}}}}})",
                             scene * 100 + PICTURES + 2);
        nodes += fmt::format(R"(, {{"id": {}, "name": "sparks", "position": [{}, {}, 0], "components": {{"particles":
            {{"rate": {}, "life_time": [0.2, 0.6], "shots": {}, "prewarm": {}}}}}}})",
                             scene * 100 + PICTURES + 3, Real(-12, 12), Real(-9, 9), Int(1, 30), Bool(), Bool());
        // The timeline is keyed by a node id, here one of the scene's pictures, so the animation
        // can meet actions that move, reparent or destroy that same picture. The controls use the
        // offsets 20 to 23 for their parts.
        nodes += fmt::format(R"(, {{"id": {}, "name": "show", "components": {{"timeline": {{"timeline": {{"{}":
            {{"position.x": [["Power0.easeNone", 0, 0], ["Sine.easeOut", {}, {}]]}}}}}}}}}}, {{"id": {}, "name": "controls",
            "timeline_controls": true, "nodes": [{{"id": {}, "name": "PlayButton", "picture": "red", "width": 2,
            "height": 2}}, {{"id": {}, "name": "ProgressBar", "points": [[-6, -8, 0], [6, -8, 0]]}},
            {{"id": {}, "name": "ProgressStateMask", "nodes": [{{"id": {}, "name": "ProgressButton", "picture": "red",
            "width": 1, "height": 1}}]}}]}})",
                             scene * 100 + PICTURES + 4, scene * 100 + Int(0, PICTURES - 1), Real(0, 3), Real(-5, 5),
                             scene * 100 + PICTURES + 5, scene * 100 + 20, scene * 100 + 21, scene * 100 + 22,
                             scene * 100 + 23);
        // Not a JSON object but a fragment: it begins with the value of "materials" and goes on
        // with the keys beside it, so it fits only right after that key. As it is passed as an
        // argument and not as the format, its braces are single.
        const std::string quad = R"([{"key": "red"}], "vertices": [[-2,-2,0],[-2,2,0],[2,2,0],[2,-2,0]],
            "uv0": [[0,0],[0,1],[1,1],[1,0]], "indices": [[0,1,2,0,2,3]])";
        nodes += fmt::format(R"(, {{"id": {}, "name": "glow", "position": [{}, {}, 0], "components": {{"glow_mesh":
            {{"materials": {}}}}}}}, {{"id": {}, "name": "flip", "components": {{"frame_animation": {{"frames": [
            {{"materials": {}}}, {{"materials": {}}}, {{"materials": {}}}]}}}}}})",
                             scene * 100 + 24, Real(-10, 10), Real(-8, 8), quad, scene * 100 + 25, quad, quad, quad);
        std::string actions;
        // Has to match the count in Description. With fewer here, ids already given to relations
        // would name nothing; with more, some actions could not be drawn from the id list.
        const int count = scene <= PAGES ? 24 : 8;
        for (int i = 0; i < count; ++i)
            actions += (i == 0 ? "" : ", ") + Action(scene, scene * 1000 + i * 10, 0);
        return fmt::format(R"({{"id": {}, "type": "{}", {} "actions": [{}], "nodes": [{}]}})", scene, TYPES[scene],
                           scene == POPUP ? R"("popup": "custom",)" : "", actions, nodes);
    }

    // Mostly a node that Act may also take away; otherwise a number from 1 to 999, which may be a
    // scene, a camera, another scene's node or nothing: on page 1, 205 is a picture of page 2 and
    // 777 is nothing. Action ids start above 1000 or at it and so cannot come up.
    int NodeId(int scene) { return Chance(0.85f) ? scene * 100 + Int(0, PICTURES + 3) : Int(1, 999); }
    std::string Nodes(int scene) {
        std::string list;
        const int count = Int(0, 3);
        for (int i = 0; i < count; ++i)
            list += fmt::format("{}{}", i == 0 ? "" : ", ", NodeId(scene));
        return "[" + list + "]";
    }
    std::string Vector(float range) { return fmt::format("[{}, {}, {}]", Real(-range, range), Real(-range, range), 0); }
    std::string Time() {
        // Zero is listed twice, so two draws in six give no duration at all, the case where an
        // action may complete inside its own start.
        static const std::vector<float> TIMES{0.0f, 0.0f, 0.01f, 0.1f, 0.3f, 1.0f};
        return fmt::format("{}", Pick(TIMES));
    }
    std::string Bool() { return Chance(0.5f) ? "true" : "false"; }

    // The exit points that the kind fires, so that most relations are ever delivered.
    static const std::vector<std::string>& ExitsOf(const std::string& type) {
        // A name listed twice is drawn more often: a Random relation uses the Random exit in two
        // picks of three. Kinds without a row here get the common three.
        static const std::map<std::string, std::vector<std::string>, std::less<>> EXITS{
            {"Random", {"Start", "Random", "Random"}},
            {"Condition", {"Start", "Equal", "Not_Equal", "Less", "Greater"}},
            {"Counter", {"Start", "Complete", "Reset"}},
            {"Dispatcher", {"Start", "Out"}},
            {"CheckDirection", {"Right", "Left", "Up", "Down", "None", "Start"}},
            {"Popup", {"Start", "Complete", "Stop", "Close"}},
            {"TapTween", {"MouseDown", "Start", "Complete", "Stop"}},
            {"ScreenTap", {"Start", "MouseDown", "MouseUp", "MouseMove"}},
            {"Swipe", {"Up", "Down", "Left", "Right"}},
            {"Drag", {"Start", "OnDrag", "Complete", "Abort", "Stop"}},
            {"DragPath", {"Start", "OnDrag", "Stop"}},
            {"Influence", {"Start", "Stop", "Update"}},
            {"Trigger", {"Start", "Stop", "Enter", "Exit"}},
            {"Transform", {"Start", "Reverse", "Repeat", "Complete", "Stop"}},
            {"Component", {"Start", "Stop", "Complete"}},
            {"InstantiateGroup", {"Start", "Complete"}},
            {"ComponentIn", {"Start"}},
            {"Coloring", {"Start", "Changed", "Complete"}},
        };
        static const std::vector<std::string> COMMON{"Start", "Complete", "Stop"};
        const auto found = EXITS.find(type);
        return found == EXITS.end() ? COMMON : found->second;
    }

    std::string Relations(int scene, const std::string& type) {
        static const std::vector<std::string> STRAY{"Collapsed", "Expanded", "Random", "Out", "Close", "Update"};
        static const std::vector<std::string> INS{"Stop",      "In",       "On",    "Off",    "Reset",
                                                  "Decrement", "Complete", "Close", "Return", "Update",
                                                  "Destroy",   "start",    ""};
        std::string list;
        const int count = Int(1, 4);
        for (int i = 0; i < count; ++i) {
            // Mostly an action of the same scene, where it has nodes that are shown.
            const int sameScene = scene * 1000 + Int(0, scene <= PAGES ? 23 : 7) * 10;
            // The draws happen in turn, so the shares are 10 in a hundred for a node id, 45 for a
            // top-level action of this scene and 45 for an action of any scene. The highest number
            // above, 23 or 7, is one less than the scene's action count and must follow it.
            const int target = Chance(0.1f) ? NodeId(scene) : Chance(0.5f) ? sameScene : Pick(actionIds_);
            const std::string& exit = Chance(0.85f) ? Pick(ExitsOf(type)) : Pick(STRAY);
            // Seven in ten relations use Start, which keeps the graph running; the rest take an
            // entry point from a list that also holds "start" in lower case and an empty name.
            list += fmt::format(R"({}{{"action": {}, "in": "{}", "out": "{}"}})", i == 0 ? "" : ", ", target,
                                Chance(0.7f) ? std::string("Start") : Pick(INS), exit);
        }
        return "[" + list + "]";
    }

    // The keys of one kind, chosen at random.
    std::string Keys(const std::string& type, int scene) {
        // Returns bare pairs of key and value, without braces or an outer comma. The result must
        // not be empty, because Action writes a comma after it; kinds without a branch of their
        // own get the "object": -1 at the end.
        const int zone = scene * 100 + PICTURES;
        const int path = scene * 100 + PICTURES + 1;
        if (type == "Sequence") return fmt::format(R"("loop": {})", Bool());
        if (type == "Random") return fmt::format(R"("unique": {})", Bool());
        if (type == "Condition") {
            static const std::vector<std::string> PROPERTIES{"localPositionX", "worldPositionY", "distance",
                                                             "currentFrame",   "position",       "scale",
                                                             "rotation",       "visible",        "colour"};
            // The counter is the id of an action of whatever kind, not only of a Counter, so the
            // condition also meets references of the wrong type.
            return fmt::format(R"("object": {}, "property": "{}", "int_value": {}, "float_value": {},
                "vector_value": {}, "radius": {}, "object2": {}, "counter": {})",
                               NodeId(scene), Pick(PROPERTIES), Int(-2, 3), Real(-5, 5), Vector(5), Real(0, 2),
                               NodeId(scene), Chance(0.3f) ? Pick(actionIds_) : -1);
        }
        if (type == "Timer" || type == "ToolTip") return fmt::format(R"("time": {}, "text": "hint")", Time());
        if (type == "Sender")
            return Chance(0.5f) ? fmt::format(R"("dispatchers": [{}, {}])", Pick(actionIds_), Pick(actionIds_))
                                : fmt::format(R"("dispatcher": {})", Pick(actionIds_));
        if (type == "SendMessage")
            return fmt::format(R"("object": {}, "method": "{}", "argument": "x")", NodeId(scene),
                               Pick(std::vector<std::string>{"Glow", "Destroy", "OnDestroy", "SetActive"}));
        if (type == "ReceiverMessage")
            return fmt::format(R"("method": "{}")", Pick(std::vector<std::string>{"hello", "bye"}));
        if (type == "Component") return fmt::format(R"("stop_on_complete": {})", Bool());
        if (type == "SceneAction" || type == "ChangeScene" || type == "Popup")
            return fmt::format(R"("scene": {})", Chance(0.8f) ? Int(1, HUD) : -1);
        // 999 is no scene's id, and 3 and 4 are the popup and the HUD, so a list such as [3, 4]
        // names no page. That is how a scenario can leave the book without pages.
        if (type == "Scenario")
            return fmt::format(R"("objects": [{}, {}])", Int(1, HUD), Chance(0.5f) ? Int(1, HUD) : 999);
        if (type == "ChangeLanguage") return R"("locale": "ru")";
        if (type == "Url") return fmt::format(R"("object": {}, "url": " https://example.org ")", NodeId(scene));
        if (type == "UITextState" || type == "CheckDirection") return fmt::format(R"("object": {})", NodeId(scene));
        if (type == "TapTween")
            return fmt::format(
                R"("objects": {}, "animate": {}, "time": {}, "scale": [{}, {}], "audio": {{"key": "beep"}},
                "tag": "{}", "text": "hi")",
                Nodes(scene), Bool(), Time(), Real(0.5f, 1.5f), Real(0.5f, 1.5f), Chance(0.5f) ? "" : "effects");
        if (type == "Drag")
            return fmt::format(
                R"("objects": {}, "target_vector": {}, "min_distance": {}, "time": {}, "area_object_id": {})",
                Nodes(scene), Vector(10), Real(0, 6), Time(), Chance(0.3f) ? zone : -1);
        if (type == "DragPath")
            return fmt::format(R"("object": {}, "objects": {}, "min_distance": {}, "local": {}, "pingpong": {},
                "offset": {}, "speed": {})",
                               Chance(0.8f) ? path : NodeId(scene), Nodes(scene), Real(0.5f, 8), Bool(), Bool(), Bool(),
                               Real(0, 4));
        if (type == "Influence")
            return fmt::format(R"("influence_type": "{}", "object": {}, "sleep_velocity": {}, "friction": {},
                "min_velocity": {}, "max_velocity": {}, "min_for_stop": {}, "ban_rotation": {}, "ban_x": {}, "ban_y": {})",
                               Chance(0.5f) ? "spin" : "move", NodeId(scene), Real(-0.05f, 0.05f), Real(0.5f, 1.0f),
                               Real(0, 0.02f), Real(0, 2), Real(0, 0.01f), Bool(), Bool(), Bool());
        if (type == "CameraZone") return fmt::format(R"("object": {})", Chance(0.7f) ? zone : NodeId(scene));
        if (type == "Trigger") return fmt::format(R"("object": {}, "objects": {})", NodeId(scene), Nodes(scene));
        if (type == "Transform") {
            static const std::vector<std::string> PROPERTIES{"position", "rotation", "scale", "shine"};
            static const std::vector<std::string> EASE_TYPES{"easeIn", "easeOut", "easeInOut", "easeNone", "sideways"};
            static const std::vector<std::string> EASES{"Power0", "Power2", "Sine", "Bounce", "Elastic"};
            return fmt::format(R"("objects": {}, "transform_type": "{}", "target_vector": {}, "time": {}, "loop": {},
                "ping_pong": {}, "is_local": {}, "is_offset": {}, "reset_on_stop": {}, "ease_type": "{}",
                "ease_function": "{}")",
                               Nodes(scene), Pick(PROPERTIES), Vector(6), Time(), Chance(0.2f) ? "true" : "false",
                               Bool(), Bool(), Bool(), Bool(), Pick(EASE_TYPES), Pick(EASES));
        }
        // The book defines only "beep" and "speech", so "none" asks for a sound that does not
        // exist. The ru entry gives another key for the locale that ChangeLanguage names.
        if (type == "Audio")
            return fmt::format(R"("object": {}, "audio": {{"key": "{}", "locales": {{"ru": {{"key": "speech"}}}}}},
                "loop": {}, "singleton": {}, "global": {}, "tag": "{}")",
                               Chance(0.5f) ? NodeId(scene) : -1, Chance(0.8f) ? "beep" : "none",
                               Chance(0.2f) ? "true" : "false", Bool(), Chance(0.2f) ? "true" : "false",
                               Pick(std::vector<std::string>{"", "narration", "music", "SoundFX"}));
        if (type == "Volume")
            return fmt::format(R"("action": {}, "volume": {}, "time": {})", Pick(actionIds_), Real(0, 1), Time());
        if (type == "Karaoke")
            return fmt::format(R"("object": {}, "highlight_type": "{}", "tag": "narration")",
                               Chance(0.7f) ? scene * 100 + PICTURES + 2 : NodeId(scene),
                               Chance(0.5f) ? "word" : "fill");
        if (type == "Particle")
            return fmt::format(R"("object": {}, "time": {})", Chance(0.7f) ? scene * 100 + PICTURES + 3 : NodeId(scene),
                               Time());
        if (type == "Instantiate")
            return fmt::format(R"("object": {}, "parent": {}, "unique": {})", NodeId(scene),
                               Chance(0.5f) ? NodeId(scene) : -1, Bool());
        if (type == "InstantiateGroup")
            return fmt::format(R"("action": {}, "spawn_at_scane": {}, "delay": {})", Pick(actionIds_), Bool(),
                               Chance(0.5f) ? Time() : "-1");
        if (type == "SetParent")
            return fmt::format(R"("object": {}, "object2": {})", NodeId(scene), Chance(0.8f) ? NodeId(scene) : -1);
        if (type == "Camera")
            return fmt::format(R"("object": {}, "target_vector": {}, "target_zoom": {}, "target_rotation": {},
                "time": {})",
                               Chance(0.7f) ? scene * 10 : NodeId(scene), Vector(4), Real(-1, 3), Vector(40), Time());
        if (type == "Move")
            return fmt::format(R"("object": {}, "objects": {}, "time": {}, "local": {}, "loop": {}, "pingpong": {},
                "flip": {})",
                               NodeId(scene),
                               Chance(0.6f) ? fmt::format("[{}, {}]", path, NodeId(scene)) : Nodes(scene), Time(),
                               Bool(), Bool(), Bool(), Bool());
        // Both ends are drawn from -1 to 4 independently, so the range may be reversed or empty,
        // such as from 3 to 1, and the speed may fall below zero.
        if (type == "TimeLine" || type == "TimeLinePlayer")
            return fmt::format(R"("object": {}, "from": {}, "to": {}, "speed": {}, "loop": {}, "pingpong": {})",
                               Chance(0.6f) ? scene * 100 + PICTURES + 4 : NodeId(scene), Int(-1, 4), Int(-1, 4),
                               Real(-1, 3), Bool(), Bool());
        if (type == "Glow")
            return fmt::format(R"("object": {}, "size": [{}, {}], "center": [{}, {}], "power": [{}, {}],
                "opacity": [0, 1], "time": {}, "interval": {}, "loop": {}, "ping_pong": {})",
                               Chance(0.7f) ? scene * 100 + 24 : NodeId(scene), Real(0, 3), Real(0, 3), Real(-1, 1),
                               Real(0, 1), Real(-1, 2), Real(0, 9000), Time(), Chance(0.5f) ? 0.0f : Real(0, 0.5f),
                               Bool(), Bool());
        // The flip node has three frames, while from and to run from -1 to 5 and so reach past
        // them on both sides. The two are drawn independently and may be reversed.
        if (type == "Animate")
            return fmt::format(R"("object": {}, "from": {}, "to": {}, "time": {}, "interval": {}, "loop": {},
                "pingpong": {}, "random": {}, "sequence": {})",
                               Chance(0.7f) ? scene * 100 + 25 : NodeId(scene), Int(-1, 5), Int(-1, 5), Time(),
                               Chance(0.5f) ? 0.0f : Real(0, 0.3f), Bool(), Bool(), Chance(0.2f) ? "true" : "false",
                               Chance(0.2f) ? "true" : "false");
        if (type == "Coloring")
            return fmt::format(R"("objects": {}, "unique": {}, "brush": {})", Nodes(scene), Bool(), Bool());
        if (type == "SetColor") return fmt::format(R"("color": "{}")", Chance(0.5f) ? "#00ff00" : "#3050ff");
        if (type == "SetBrush") return fmt::format(R"("radius": {}, "hardness": {})", Real(-2, 30), Real(-2, 12));
        if (type == "HideShow")
            return fmt::format(R"("objects": {}, "time": {}, "action_type": "{}")", Nodes(scene), Time(),
                               Pick(std::vector<std::string>{"hide", "show", "hideAndShow", "vanish"}));
        return R"("object": -1)";
    }

    std::string Action(int scene, int id, int depth) {
        static const std::vector<std::string> KINDS{"Sequence",
                                                    "Random",
                                                    "Condition",
                                                    "Counter",
                                                    "Timer",
                                                    "Tunnel",
                                                    "Dispatcher",
                                                    "Sender",
                                                    "SendMessage",
                                                    "ReceiverMessage",
                                                    "Component",
                                                    "CustomComplete",
                                                    "CheckDirection",
                                                    "SceneAction",
                                                    "Scenario",
                                                    "ResetScene",
                                                    "ChangeScene",
                                                    "Popup",
                                                    "PopupComplete",
                                                    "ChangeLanguage",
                                                    "Url",
                                                    "TakeScreenShot",
                                                    "UITextState",
                                                    "ToolTip",
                                                    "TapTween",
                                                    "ScreenTap",
                                                    "Swipe",
                                                    "Drag",
                                                    "DragPath",
                                                    "Influence",
                                                    "CameraZone",
                                                    "Trigger",
                                                    "Transform",
                                                    "HideShow",
                                                    "Group",
                                                    "Video",
                                                    "Audio",
                                                    "Volume",
                                                    "Karaoke",
                                                    "Particle",
                                                    "Instantiate",
                                                    "InstantiateGroup",
                                                    "SetParent",
                                                    "Camera",
                                                    "Move",
                                                    "TimeLine",
                                                    "TimeLinePlayer",
                                                    "Coloring",
                                                    "SetColor",
                                                    "SetBrush",
                                                    "Glow",
                                                    "Animate"};
        std::string type = Pick(KINDS);
        // A language change reloads the whole book: rare, or the run would be mostly reloading.
        if (type == "ChangeLanguage" && !Chance(0.15f)) type = "Tunnel";
        std::string children;
        const bool container = type == "Group" || type == "Sequence" || type == "Component" || type == "Random";
        // Containers nest two levels deep at most: at depth 2 the child list stays empty, which
        // ends the recursion and keeps the ids within their block of ten.
        if (container && depth < 2) {
            const int count = Int(0, 3);
            for (int i = 0; i < count; ++i) {
                const int child = id + 1 + i;
                actionIds_.push_back(child);
                std::string made = Action(scene, child, depth + 1);
                // The marker takes the place of a finished child but keeps its id. If that child
                // was a container, the ids of its children stay in the list with nothing written
                // for them, so a lookup by a listed id may find nothing.
                if (type == "Component" && Chance(0.5f)) {
                    const std::string marker = Chance(0.5f) ? "ComponentIn" : "ComponentOut";
                    made = fmt::format(R"({{"type": "{}", "id": {}, "relations": {}}})", marker, child,
                                       Relations(scene, marker));
                }
                children += (i == 0 ? "" : ", ") + made;
            }
        }
        return fmt::format(R"({{"type": "{}", "id": {}, "autostart": {}, {}, "relations": {}, "actions": [{}]}})", type,
                           id, Chance(0.35f) ? "true" : "false", Keys(type, scene), Relations(scene, type), children);
    }

    std::mt19937 random_;
    std::vector<int> actionIds_;
};

// One test per seed: the seed comes in as the parameter, and the fixture supplies the player, the
// log and the input.
class RandomGraphs : public Testing::ActionsFixture, public ::testing::WithParamInterface<std::uint32_t> {
protected:
    // Nothing here looks at the pixels, and the software rasteriser's cost grows with them: the screen stays
    // 160 x 120 for input and layout, drawn into a tenth of that.
    RandomGraphs() : ActionsFixture({160, 120}, 10) {}

    // One random thing a child, the book or the host might do.
    void Act(RandomBook& book) {
        const glm::vec2 screen(160, 120);
        const auto anywhere = [&] { return glm::vec2(book.Real(0, screen.x), book.Real(0, screen.y)); };
        // The bounds are cumulative, so the difference from the previous one is the share: 25 to
        // 39 is 15 in a hundred. Where a branch needs a project and there is none, the choice
        // falls through to the next match: 30 becomes a drag, 60 a run of frames and 89 a closing
        // of the popup.
        const int choice = book.Int(0, 99);
        // Fetched anew for each step, because a language change builds the book again between
        // steps.
        BookPlayer::Project* project = Player().project.Get();
        if (choice < 25) {
            Tap(anywhere());
        } else if (choice < 40 && project) {
            // On a picture of the scene shown, where listeners are.
            const auto* node = project->ReferencedNode(book.Pick(book.NodesOf(book.Int(1, RandomBook::PAGES))));
            if (node && node->GetObject().ActiveInHierarchy()) Tap(ScreenOf(node->GetTransform().Position()));
        } else if (choice < 55) {
            Drag(anywhere(), anywhere(), book.Int(2, 20));
        } else if (choice < 70 && project) {
            // Holds the action for the length of the call, even if the call makes the book drop
            // it.
            const auto action = project->ReferencedAction(book.Pick(book.ActionIds()));
            static const std::vector<std::string> POINTS{"Start", "Start",     "Start",    "Stop", "In",
                                                         "Reset", "Decrement", "Complete", "Close"};
            if (action) action->InvokeMethod(book.Pick(POINTS));
        } else if (choice < 85) {
            Frames(book.Int(1, 30));
        } else if (choice < 88) {
            Player().SwitchToPage(book.Int(0, 1));
        } else if (choice < 90 && project) {
            const auto found = project->references.find(RandomBook::POPUP);
            if (found != project->references.end())
                Player().ShowPopup(dynamic_cast<BookPlayer::Scene*>(found->second.object.Get()));
        } else if (choice < 92) {
            Player().HidePopup();
        } else if (choice < 93) {
            Player().ResetScene();
        } else if (choice < 96) {
            // The same two names that Keys gives to ReceiverMessage actions, so the call can reach
            // them.
            Player().CallMethod(book.Chance(0.5f) ? "hello" : "bye");
        } else if (project) {
            // A node taken away mid-play, as a spawned copy's removal would.
            BookPlayer::Node* node = project->ReferencedNode(book.Pick(book.NodesOf(book.Int(1, RandomBook::HUD))));
            if (node) node->GetObject().Destroy();
        }
    }
};

TEST_P(RandomGraphs, RandomGraphsRunWithoutFaultAndLeaveNothingBehind) {
    // Allowed, not expected: which of these messages appear depends on the seed, and a run without
    // them passes too.
    log.Allow("Actions cycling detected");
    // Sounds started faster than they end use up the mixer's voices; the rest stay silent.
    log.Allow("no more voices can be made");
    log.Allow("Unknown condition property");
    log.Allow("Action with method");
    log.Allow("Not Implemented: ");
    log.Allow("refused");
    log.Allow("Invalid timing for animate action");
    // Comes before the first count, so that what the fonts keep loaded is in both counts and does
    // not look like something the book left behind.
    WarmUpEveryFont();
    const Testing::LiveCounts before = Testing::LiveCounts::Now();
    RandomBook book(GetParam());
    const auto folder = Book(book.Description());
    std::vector<std::string> handed;
    // A capture completes only when the host has a screenshot callback, so without this one the
    // relations behind its Complete exit would not run. What is handed over is not checked.
    Player().playerStoreBinding->onScreenshot = [&handed](const std::string& file) { handed.push_back(file); };
    Player().playerStoreBinding->onOpenUrl = [&handed](const std::string& url) { handed.push_back(url); };
    std::vector<std::weak_ptr<BookPlayer::Actions::BaseAction>> made;
    // Every action of the open book, weakly: none may outlive it.
    const auto track = [&made](const BookPlayer::Project* project) {
        // Called again after each step, so one action is entered many times. That does not disturb
        // the result, since the final count only has to be zero.
        if (!project) return;
        for (const auto& scene : project->scenes) {
            if (!scene) continue;
            for (const auto& action : scene->allSceneActions)
                made.push_back(action);
        }
    };
    // The HUD's actions may leave the book without pages as it starts: then the load fails, cleanly.
    const auto outcome = Load(folder);
    // A failed load is accepted only with InvalidProject. The steps are then skipped, but the
    // unload and the final checks still run on what was built.
    ASSERT_TRUE(outcome.completed || outcome.error == BookPlayer::Player::Error::InvalidProject);
    track(Player().project.Get());
    for (int step = 0; outcome.completed && step < 500; ++step) {
        Act(book);
        // A language change builds the book again: its actions must go as well.
        track(Player().project.Get());
    }
    // Whatever runs, even a page that replays itself for ever, an unload ends it.
    bool unloaded = false;
    // The unload reports its end through the callback while later frames run, so the flag must
    // outlive the wait. The wait is asserted because counting before the end would prove nothing.
    Player().Unload([&unloaded] { unloaded = true; });
    ASSERT_TRUE(RunUntil([&unloaded] { return unloaded; }, 60.0));
    // This is static and would outlast the book: after a change to ru, the next seed's book would
    // begin with that choice still set.
    BookPlayer::Actions::ChangeLocaleAction::Locale.reset();
    // Leaves time for whatever goes some frames after the unload, before the second count.
    Frames(90);
    const Testing::LiveCounts after = Testing::LiveCounts::Now();
    EXPECT_EQ(after, before) << "outlived the book";
    int alive = 0;
    // Complements the counts: a weak pointer that has not expired shows an action still held by
    // something outside the book, such as a callback, or by a cycle of shared pointers.
    for (const auto& action : made)
        alive += action.expired() ? 0 : 1;
    EXPECT_EQ(alive, 0) << "actions outlived the book";
}

// The upper end is not included, so the seeds are 1 to 300. Test names carry an index from 0 by
// default, so the test ending in /41 runs seed 42.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomGraphs, ::testing::Range(1U, 301U));

} // namespace
