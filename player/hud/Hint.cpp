/*
 * Shows a message bubble at the top or bottom of its parent, sliding and fading in, and hides it
 * on request or after a time. SetOptions stores the size that Fit and Show work from, so it has to
 * come before Show; Fit then narrows or shifts the bubble round the obstacles. A hint may carry
 * one action, run when the hint is hidden or when another Show replaces it. Tweens and delays
 * reach the hint through handles, as it may be gone when they fire.
 */
#include "player/hud/Hint.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/text/Font.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/log/NDebug.h"
#include "foundation/tween/Tweens.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace BookPlayer {
namespace {

constexpr float WIDE = 16.0f / 9.0f;
constexpr float DEFAULT_WIDTH_PERCENT = 100.0f;
constexpr float DEFAULT_HEIGHT_PERCENT = 20.0f;
constexpr float DEMONSTRATION_DELAY = 1.0f;
constexpr float DEMONSTRATION_TIME = 30.0f;

// The casts are needed: std::tolower is undefined for a negative char other than EOF, which a byte
// above 127 is where char is signed.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

std::string_view Hint::PositionName(Position where) {
    return where == Position::Top ? "Top" : "Bottom";
}

Engine::UI::CanvasGroup* Hint::Group() const {
    return GetObject().GetBehaviour<Engine::UI::CanvasGroup>();
}

void Hint::SetOptions(int widthPercent, int heightPercent, Engine::Color32 color, std::optional<std::string_view> font,
                      int fontSize, bool showBorder) {
    const int w = std::clamp(widthPercent, 0, 100);
    const int h = std::clamp(heightPercent, 0, 100);
    if (Engine::UI::Image* picture = ground.Get()) picture->SetColor(GroundFor(color.ToColor()).ToColor());
    if (Engine::UI::Text* label = text.Get()) {
        label->SetColor(color.ToColor());
        // Halves to even, as the tool rounds.
        const int size = static_cast<int>(std::nearbyint(static_cast<float>(fontSize) * FONT_SCALE));
        label->SetFontSize(size);
        label->SetResizeTextMaxSize(size);
        // An unknown name, like no name, falls back to the first font. With no fonts, or an empty
        // first entry, the label keeps the face it has.
        std::shared_ptr<Engine::Font> chosen;
        if (font) {
            const auto found = std::ranges::find_if(fonts, [&](const std::shared_ptr<Engine::Font>& face) {
                return face && SameIgnoringCase(face->Name(), *font);
            });
            if (found != fonts.end()) chosen = *found;
        }
        if (!chosen && !fonts.empty()) chosen = fonts.front();
        if (chosen) label->SetFont(chosen);
    }
    if (Engine::Object* frame = border.Get()) frame->SetActive(showBorder);
    auto* rect = GetObject().GetBehaviour<Engine::UI::RectTransform>();
    const Engine::UI::RectTransform* parent = rect ? rect->ParentRect() : nullptr;
    // Without a parent rectangle there is nothing to measure against, and width and height keep
    // their earlier values.
    if (!parent) return;
    // The parent's height in its own units, which are the bubble's.
    const float parentHeight = parent->GetRect().height;
    // Both sides come from the parent's height, and a given percentage counts double, while 0 (or
    // less, after the clamp) takes the default undoubled. For a parent 900 high, 50 by 20 gives
    // 900 * 16/9 = 1600 wide and 40%, or 360, high; 0 by 0 gives 1600 by 180. A width of 100 gives
    // 3200, which Fit cuts to the parent's.
    width = parentHeight * WIDE * (w == 0 ? DEFAULT_WIDTH_PERCENT : 2.0f * static_cast<float>(w)) / 100.0f;
    height = parentHeight * (h == 0 ? DEFAULT_HEIGHT_PERCENT : 2.0f * static_cast<float>(h)) / 100.0f;
    rect->SetSizeWithCurrentAnchors(Engine::UI::RectTransform::Axis::Horizontal, width);
    rect->SetSizeWithCurrentAnchors(Engine::UI::RectTransform::Axis::Vertical, height);
}

Engine::Color32 Hint::GroundFor(Engine::Color textColor) {
    const float onDark = Engine::Color::ContrastRatio(textColor, DARK_GROUND.ToColor());
    const float onLight = Engine::Color::ContrastRatio(textColor, LIGHT_GROUND.ToColor());
    // The dark ground wins whenever it is legible, even if the light one would contrast more, and
    // also wins a tie. The light one is taken only when dark falls short of the threshold and
    // light does better.
    return onDark >= LEGIBLE_CONTRAST || onDark >= onLight ? DARK_GROUND : LIGHT_GROUND;
}

// Finds the top edge and width for a bubble that stays centred. The height is never changed: the
// bubble is narrowed if enough width remains, otherwise moved down from the top or up from the
// bottom. Without a usable parent or obstacles, the default place stands.
Hint::Place Hint::Fit(Position where) const {
    const bool top = where == Position::Top;
    Place place{top ? TOP_SHOWN_Y : height + BOTTOM_SHOWN_OFFSET, width};
    const auto* rect = GetObject().GetBehaviour<Engine::UI::RectTransform>();
    const Engine::UI::RectTransform* parent = rect ? rect->ParentRect() : nullptr;
    if (!parent) return place;
    const Engine::UI::Rect area = parent->GetRect();
    if (area.height <= 0.0f) return place;
    place.width = std::min(width, area.width - (2.0f * CLEARANCE));
    if (!keepClear) return place;

    // The obstacles in the parent's units, x from its centre and y from its top, as the bubble is placed.
    const auto corners = parent->WorldCorners();
    // Corner 0 is the bottom left, 1 the top left and 2 the top right, so this is world units to
    // one parent unit. If 900 units span 1800 pixels it is 2, and an obstacle edge 300 pixels
    // right of the centre lands at x = 150.
    const float scale = (corners[1].y - corners[0].y) / area.height;
    if (scale <= 0.0f) return place;
    const float centre = (corners[0].x + corners[2].x) * 0.5f;
    std::vector<Engine::UI::Rect> obstacles;
    for (const Engine::UI::Rect& pixels : keepClear()) {
        obstacles.push_back(Engine::UI::Rect::FromMinMax((pixels.Min() - glm::vec2(centre, corners[1].y)) / scale,
                                                         (pixels.Max() - glm::vec2(centre, corners[1].y)) / scale));
    }
    // Below this width the bubble moves instead of shrinking; one that is narrower to begin with
    // is held to its own width.
    const float narrowest = std::min(place.width, area.height * NARROWEST);
    // Each pass moves the bubble past at least one obstacle, so there are at most as many passes as obstacles.
    for (std::size_t pass = 0; pass <= obstacles.size(); ++pass) {
        float halfRoom = place.width * 0.5f;
        float past = place.top;
        bool blocked = false;
        for (const Engine::UI::Rect& obstacle : obstacles) {
            // Touching at exactly the clearance counts as apart, so a top bubble moved to an
            // obstacle's limit is no longer blocked by it on the next pass.
            const bool apart =
                obstacle.Max().y + CLEARANCE <= place.top - height || obstacle.Min().y - CLEARANCE >= place.top;
            if (apart) continue;
            // Room is measured from the centre line to the obstacle's near side, since a centred
            // bubble grows equally both ways. With a clearance of 10, say, an obstacle from x =
            // 300 to 400 leaves 290, so a width of 580. One that touches or spans the centre line
            // leaves none, which forces a move.
            const float room = obstacle.Min().x > 0.0f   ? obstacle.Min().x - CLEARANCE
                               : obstacle.Max().x < 0.0f ? -obstacle.Max().x - CLEARANCE
                                                         : 0.0f;
            halfRoom = std::min(halfRoom, room);
            blocked = true;
            // The place is the bubble's top edge, so going above an obstacle must add the bubble's
            // height, while going below needs only the clearance. The furthest of the blocking
            // obstacles decides.
            past = top ? std::min(past, obstacle.Min().y - CLEARANCE)
                       : std::max(past, obstacle.Max().y + CLEARANCE + height);
        }
        if (!blocked) return place;
        if (halfRoom * 2.0f >= narrowest) {
            place.width = std::min(place.width, halfRoom * 2.0f);
            return place;
        }
        // The width is still the full one here, as narrowing happens only on return; the next pass
        // measures the room afresh at the new height.
        place.top = past;
    }
    return place;
}

void Hint::CallHideActions() {
    // Each action is dropped before it runs, so that it may show the next hint or hide this one. An action that
    // shows a hint makes that hint the one this call replaces, whose action runs next.
    for (int chained = 0; onHide; ++chained) {
        // An action that shows a hint carrying the same action would otherwise keep this loop
        // going for ever.
        if (chained == MAX_CHAINED_ACTIONS) {
            Engine::Log::Warning("Hint: hide actions keep showing hints; the rest are dropped");
            onHide = nullptr;
            return;
        }
        Action action = std::move(onHide);
        onHide = nullptr;
        action();
    }
}

void Hint::Show(Position where, std::string_view message, float time, Action hideAction) {
    // The replaced hint's action runs before anything of the new one is set, so whatever it shows
    // is overwritten below and the new action isn't taken for the old.
    CallHideActions();
    position = where;
    if (Engine::UI::Text* label = text.Get()) label->SetText(message);
    onHide = std::move(hideAction);

    // This also ends the replaced hint's pending auto-hide, which would otherwise cut the new hint
    // short.
    Tween::Stop(TweenTarget(this));
    Engine::Object& object = GetObject();
    Engine::UI::CanvasGroup* group = Group();
    // Only a hidden bubble starts transparent; one still on screen keeps its alpha and fades on
    // from there, though its slide starts over.
    if (!object.ActiveSelf() && group) group->SetAlpha(0.0f);
    object.SetActive(true);

    auto* rect = object.GetBehaviour<Engine::UI::RectTransform>();
    const bool top = where == Position::Top;
    if (rect) {
        const Place place = Fit(where);
        rect->SetSizeWithCurrentAnchors(Engine::UI::RectTransform::Axis::Horizontal, place.width);
        rect->SetAnchoredPosition({0.0f, top ? TOP_START_Y : BOTTOM_START_Y});
        Tween::Move(TweenTarget(this), SLIDE_SECONDS, 0.0f)
            ->ToY(place.top)
            ->Anchored()
            ->Ease(Tween::EaseType::easeOutQuart)
            ->Start();
    }
    const Engine::Handle<Hint> self(this);
    // With no group this runs from 1 to 1 and changes nothing, but its completion still starts the
    // auto-hide.
    Tween::Value(APPEAR_SECONDS, 0.0f)
        ->From(group ? group->Alpha() : 1.0f)
        ->To(1.0f)
        ->OnUpdate([self](float alpha) {
            const Hint* hint = self.Get();
            if (Engine::UI::CanvasGroup* shown = hint ? hint->Group() : nullptr) shown->SetAlpha(alpha);
        })
        ->OnComplete([self, time] {
            // A time of 0 or less leaves the hint up until Hide or another Show. Otherwise the
            // time counts from the end of the fade-in, not from the call.
            if (!self || time <= 0.0f) return;
            Tween::Delay(time, [self] {
                if (Hint* hint = self.Get()) hint->Hide();
            })->Start(TweenTarget(self.Get()));
        })
        ->Start(TweenTarget(this));
}

// Hides at once, with no fade. Called again while hidden, it finds no action left to run.
void Hint::Hide() {
    // Taken first and run last: an action that shows the next hint finds the bubble gone and keeps its own.
    Action action = std::move(onHide);
    onHide = nullptr;
    NDebug::Log("Hide hint! ", PositionName(position));
    // Ends a slide or fade still running, which would go on writing position and alpha after they
    // are set below, and the pending auto-hide.
    Tween::Stop(TweenTarget(this));
    Engine::Object& object = GetObject();
    Engine::Transform& transform = object.GetTransform();
    const glm::vec3 at = transform.Position();
    // Set in world space, unlike the anchored slide in Show, which puts the bubble back at its
    // start position before it moves.
    transform.SetPosition({at.x, position == Position::Bottom ? BOTTOM_HIDDEN_WORLD_Y : TOP_HIDDEN_WORLD_Y, 0.0f});
    if (Engine::UI::CanvasGroup* group = Group()) group->SetAlpha(0.0f);
    object.SetActive(false);
    if (action) action();
}

void Hint::ShowDemonstration(Position where) {
    const Engine::Handle<Hint> self(this);
    Tween::Delay(DEMONSTRATION_DELAY, [self, where] {
        Hint* hint = self.Get();
        if (!hint) return;
        // By the sizing in SetOptions, 50 by 20 becomes the parent's height times 16/9 wide and
        // 40% of it high; with no font named, the first one is used.
        hint->SetOptions(50, 20, Engine::Color32{0, 0, 255, 255}, std::nullopt, 40, true);
        hint->Show(where, "Text", DEMONSTRATION_TIME, nullptr);
    })->Start();
}

void Hint::ShowTop() {
    ShowDemonstration(Position::Top);
}

void Hint::ShowBottom() {
    ShowDemonstration(Position::Bottom);
}

void Hint::HideHint() {
    // The hint is looked up again after the delay, and whichever hint is up by then is the one
    // hidden.
    const Engine::Handle<Hint> self(this);
    Tween::Delay(DEMONSTRATION_DELAY, [self] {
        if (Hint* hint = self.Get()) hint->Hide();
    })->Start();
}

} // namespace BookPlayer
