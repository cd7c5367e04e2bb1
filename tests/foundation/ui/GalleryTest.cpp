/*
 * Builds one screen holding the toolkit's widgets and checks, at two screen sizes, that it is laid
 * out, filled with text and coloured as intended. Most of the screen is declared as nested Build
 * nodes, which become objects only when MakeGallery hands the outermost one to Build::Make. The
 * paged view is assembled by hand from behaviours and wrapped in a node, so that it nests like the
 * others. The test finds widgets by object name, which ties the names in the builders to those in
 * the test. It reads geometry from the live objects and colours from one captured frame.
 */
#include "engine/core/Object.h"
#include "engine/platform/Input.h"
#include "engine/render/Graphics.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiFixture.h"
#include "engine/ui/build/Build.h"
#include "engine/ui/layout/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/layout/LayoutElement.h"
#include "foundation/scroll/CustomScrollRect.h"
#include "foundation/scroll/ScrollRectDotsSprite.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using Engine::Object;
using Engine::UI::Skin;
namespace Build = Engine::UI::Build;

namespace {

// The size of the panel around the pages. With the rim taken off both sides, a page is 1100 - 2 *
// 40 = 1020 wide.
constexpr float PAGE_WIDTH = 1100;
constexpr float PAGE_HEIGHT = 560;
// The panel's rim: pages show inside it.
constexpr float RIM = 40;
// The side of one page dot, and so also the height of the row of dots.
constexpr float DOT = 48;
// Sky, honey and leaf grounds of the three pages.
constexpr std::array<Engine::Color, 3> PAGE_GROUNDS{Engine::Color{0.561F, 0.816F, 0.933F, 1},
                                                    Engine::Color{1, 0.827F, 0.420F, 1},
                                                    Engine::Color{0.953F, 0.890F, 0.765F, 1}};

// A paged view of coloured pages with a title on each, inside a panel, and its dots under it.
Build::Node PagedView(std::vector<std::string> titles) {
    // The body runs later, once the parent and skin are known, so the titles are moved into the
    // closure and live as long as the node does.
    return Build::Node([titles = std::move(titles)](Object* parent, const Skin& skin) -> Object& {
        // The height is the sum of the parts: 560 for the frame, 20 for the spacing set below and
        // 48 for the dots, 628 in all. A change to the spacing has to be made in both places.
        Object& column = Build::MakeObject(
            parent, "paged", Build::Fill(),
            {.preferredWidth = PAGE_WIDTH, .preferredHeight = PAGE_HEIGHT + DOT + 20, .flexibleWidth = 0});
        auto& stack = column.AddBehaviour<Engine::UI::VerticalLayoutGroup>();
        stack.SetSpacing(20);
        stack.SetChildForceExpandHeight(false);
        Object& frame =
            Build::Panel{.name = "pages-frame", .background = &Skin::panel, .hints = {.preferredHeight = PAGE_HEIGHT}}
                .Make(&column, skin);
        // The view is inset by the rim and clips its content, so pages beside the current one do
        // not show over the panel's border.
        Object& view =
            Build::Panel{.name = "pages", .place = Build::Fill({RIM, RIM, RIM, RIM}), .clip = true}.Make(&frame, skin);
        // Begins with no width of its own: the layout group works out the preferred width of the
        // row of pages and the fitter applies it.
        Object& content = Build::MakeObject(&view, "content", {{0, 0}, {0, 1}, {0, 0.5F}, {0, 0}, {0, 0}}, {});
        auto& row = content.AddBehaviour<Engine::UI::HorizontalLayoutGroup>();
        // Pages keep their preferred width, which equals the view's, so one page fills the view at
        // a time.
        row.SetChildForceExpandWidth(false);
        auto& fit = content.AddBehaviour<Engine::UI::ContentSizeFitter>();
        fit.SetHorizontalFit(Engine::UI::ContentSizeFitter::FitMode::PreferredSize);
        // The grounds repeat when there are more titles than colours: a fourth page, with i = 3,
        // would take ground 3 % 3 = 0 again.
        for (std::size_t i = 0; i < titles.size(); ++i) {
            Build::Make(&content, skin,
                        Build::Panel{.name = "page",
                                     .color = PAGE_GROUNDS[i % PAGE_GROUNDS.size()],
                                     .arrange = Build::Column{.padding = {60, 60, 60, 60}},
                                     .hints = {.preferredWidth = PAGE_WIDTH - (2 * RIM)},
                                     .children = {Build::Label{.text = titles[i], .style = &Skin::title}}});
        }
        // Added once the content is built, since the content is what it scrolls. Movement is
        // sideways only and comes to rest centred on a page.
        auto& scroll = view.AddBehaviour<CustomScrollRect>();
        scroll.SetContent(&Engine::UI::RectTransform::Of(content));
        scroll.SetVertical(false);
        scroll.SetCenterOnChild(true);

        Object& dots = Build::MakeObject(&column, "dots", Build::Fill(), {.preferredHeight = DOT});
        // Kept inactive while it is put together. The dots behaviour needs its scroll view, dot
        // template and both sprites before it goes to work, so the object is switched on last.
        dots.SetActive(false);
        auto& line = dots.AddBehaviour<Engine::UI::HorizontalLayoutGroup>();
        line.SetSpacing(24);
        line.SetChildAlignment(Engine::TextAnchor::MiddleCenter);
        line.SetChildForceExpandWidth(false);
        line.SetChildForceExpandHeight(false);
        Object& dot = Build::Make(&dots, skin,
                                  Build::Picture{.name = "dot",
                                                 .sprite = &Skin::pageDotOff,
                                                 .hints = {.preferredWidth = DOT, .preferredHeight = DOT}});
        // This dot is only the template for the others, and being inactive it is not shown as a
        // dot itself.
        dot.SetActive(false);
        auto& pageDots = dots.AddBehaviour<ScrollRectDotsSprite>();
        pageDots.SetScrollRect(&scroll);
        pageDots.SetDotPrefab(&dot);
        pageDots.SetSprite(skin.pageDotOff);
        pageDots.SetSpriteActive(skin.pageDotOn);
        dots.SetActive(true);
        return column;
    });
}

constexpr auto LEFT = Engine::TextAnchor::MiddleLeft;
// Three buttons at the preferred width need 3 * 400 + 2 * 40 = 1280. The lower minimum lets the
// row shrink to 3 * 340 + 80 = 1100 on a narrow screen.
constexpr Build::Hints BUTTON{.minWidth = 340, .preferredWidth = 400};
// In bytes this is FF F6 E5, the value the test expects on the bare ground. Change the two
// together.
constexpr Engine::Color CREAM{1, 0.965F, 0.898F, 1};

// The last button is not interactable, which puts the disabled look on the screen as well.
Build::Node Buttons() {
    return Build::Panel{.name = "buttons",
                        .arrange = Build::Row{.spacing = 40, .alignment = LEFT},
                        .hints = {.preferredHeight = 170},
                        .children = {
                            Build::Button{.name = "read", .label = "Читать", .hints = BUTTON},
                            Build::Button{.name = "download", .label = "Скачать", .hints = BUTTON},
                            Build::Button{.name = "later", .label = "Потом", .interactable = false, .hints = BUTTON},
                        }};
}

// There is no toggle group here, so each switch is independent. Music starts on, because the test
// samples the colour of its box.
Build::Node Switches() {
    return Build::Panel{.name = "switches",
                        .arrange = Build::Row{.spacing = 60, .alignment = LEFT},
                        .hints = {.preferredHeight = 110},
                        .children = {
                            Build::Toggle{.name = "music", .label = "Музыка", .on = true},
                            Build::Toggle{.name = "voice", .label = "Озвучка"},
                        }};
}

// The toggle group ties the three together as one choice, with the first on from the start.
Build::Node Languages() {
    return Build::Panel{.name = "languages",
                        .arrange = Build::Row{.spacing = 60, .alignment = LEFT},
                        .toggleGroup = true,
                        .hints = {.preferredHeight = 110},
                        .children = {
                            Build::Toggle{.name = "ru", .label = "Русский", .on = true},
                            Build::Toggle{.name = "uk", .label = "Українська"},
                            Build::Toggle{.name = "en", .label = "Английский"},
                        }};
}

// The label asks for a fixed 300 and the slider takes whatever width is left in the row.
Build::Node Volume() {
    return Build::Panel{.name = "volume",
                        .arrange = Build::Row{.spacing = 40},
                        .hints = {.preferredHeight = 100},
                        .children = {
                            Build::Label{.text = "Громкость", .alignment = LEFT, .hints = {.preferredWidth = 300}},
                            Build::Slider{.name = "slider", .value = 0.6F, .hints = {.flexibleWidth = 1}},
                        }};
}

// The three fields show different states: filled in, empty with a placeholder, and masked. The
// test presses the first and counts the masked characters of the last, six for its six letters.
Build::Node Controls() {
    const Build::Hints field{.preferredHeight = 120};
    return Build::Panel{
        .name = "controls",
        .arrange = Build::Column{.spacing = 40},
        .hints = {.flexibleWidth = 1},
        .children = {
            Buttons(),
            Switches(),
            Languages(),
            Volume(),
            Build::Field{.name = "name", .text = "Ёжик", .hints = field},
            Build::Field{.name = "search", .placeholder = "Поиск книг…", .hints = field},
            Build::Field{
                .name = "password", .text = "секрет", .placeholder = "Пароль", .password = true, .hints = field},
        }};
}

// Takes the height left under the paged view. The colour tag in the text exercises rich text, and
// the body wraps in the width that the 40-wide scroll bar leaves. The bar has a fixed size and
// value and is not bound to the text.
Build::Node Story() {
    return Build::Panel{
        .name = "story",
        .background = &Skin::panel,
        .arrange = Build::Row{.padding = {70, 50, 60, 60}, .spacing = 30},
        .hints = {.flexibleHeight = 1},
        .children = {
            Build::Label{.name = "body",
                         .text = "Жил-был ёжик. Каждый вечер он брал <color=#E4683F>фонарик</color> и шёл через лес "
                                 "к старому дубу, где его ждали светлячки.",
                         .hints = {.flexibleWidth = 1}},
            Build::ScrollBar{.name = "scrollbar", .size = 0.4F, .value = 0.7F, .hints = {.preferredWidth = 40}},
        }};
}

// Has the same flexible width as Controls, so the two columns share spare width evenly.
Build::Node Reading() {
    return Build::Panel{.name = "reading",
                        .arrange = Build::Column{.spacing = 40, .fill = false},
                        .hints = {.flexibleWidth = 1},
                        .children = {PagedView({"Ёжик и фонарик", "Старый дуб", "Светлячки"}), Story()}};
}

// Every widget of the toolkit on one screen, in Russian.
Object& MakeGallery(const Skin& skin) {
    const Build::Panel gallery{.name = "gallery",
                               .color = CREAM,
                               .arrange = Build::Column{.padding = {120, 120, 80, 80}, .spacing = 50},
                               .children = {
                                   Build::Label{.name = "heading",
                                                .text = "Полка сказок: все виджеты",
                                                .style = &Skin::title,
                                                .hints = {.preferredHeight = 120}},
                                   Build::Panel{.name = "columns",
                                                .arrange = Build::Row{.spacing = 120, .expand = true},
                                                .hints = {.flexibleHeight = 1},
                                                .children = {Controls(), Reading()}},
                               }};
    // There is no parent: the screen is a root object, and the one the test searches for text.
    return Build::Make(nullptr, skin, Build::Screen{.children = {gallery}});
}

// The name labels the test case and its screenshot, so it has to be unique among the sizes.
struct Size {
    glm::ivec2 pixels;
    const char* name;
};

class Gallery : public Testing::UiFixture, public testing::WithParamInterface<Size> {
protected:
    // The base class is built before the skin member, so the engine is already running at the
    // chosen size when Runtime::Current is asked for its assets.
    Gallery() : UiFixture(GetParam().pixels), skin(Skin::Load(Engine::Runtime::Current().Assets())) {}

    static Engine::UI::RectTransform& RectOf(const std::string& name) {
        Object* object = Object::Find(name);
        EXPECT_NE(object, nullptr) << name;
        return Engine::UI::RectTransform::Of(*object);
    }
    static glm::vec2 CentreOf(const std::string& name) {
        // Corners 0 and 2 lie opposite each other, so their mean is the centre: (100, 200) and
        // (500, 300) give (300, 250).
        const auto corners = RectOf(name).WorldCorners();
        return glm::vec2(corners[0] + corners[2]) * 0.5F;
    }

    Skin skin;
};

TEST_P(Gallery, ShowsEveryWidgetWholeAndInReach) {
    Object& root = MakeGallery(skin);
    // Layout must have run before any rectangle is read, the position of the press below included.
    Frames(3);
    // The name field is being edited, so that its caret shows.
    const glm::vec2 name = CentreOf("name");
    // Press and release go into separate frames, so the field sees a whole click. World corners
    // serve directly as pointer positions here.
    Platform().Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Down, 0, name});
    Frames(1);
    Platform().Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Up, 0, name});
    Frames(2);
    auto* field = Object::Find("name")->GetBehaviour<Engine::UI::InputField>();
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->CaretVisible());
    // Taken while the field is being edited; the screenshot and the colour probes below all read
    // this one image.
    const auto frame = Frame();
    // Pictures are written only when the variable names a folder, for example as
    // gallery-1024x768.png. Without it the checks run just the same.
    if (const char* shots = std::getenv("STORYSHELF_SHOTS")) {
        const auto file = std::filesystem::path(shots) / (std::string("gallery-") + GetParam().name + ".png");
        EXPECT_TRUE(frame.SavePng(file)) << file;
    }

    // Every widget lies wholly on the screen.
    const glm::vec2 screen = GetParam().pixels;
    // Half a pixel of slack allows for rounding in the layout. Corner 0 holds the smallest
    // coordinates and corner 2 the largest, so these two settle the whole rectangle.
    for (const char* widget : {"read", "download", "later", "music", "voice", "ru", "uk", "en", "slider", "name",
                               "search", "password", "pages-frame", "dots", "body", "scrollbar", "heading"}) {
        const auto corners = RectOf(widget).WorldCorners();
        EXPECT_GE(corners[0].x, -0.5F) << widget;
        EXPECT_GE(corners[0].y, -0.5F) << widget;
        EXPECT_LE(corners[2].x, screen.x + 0.5F) << widget;
        EXPECT_LE(corners[2].y, screen.y + 0.5F) << widget;
    }
    // No text lost a character to its box: each is laid out whole, on as many lines as it needs.
    std::vector<Engine::UI::Text*> texts;
    root.GetBehavioursInChildren(texts);
    // Guards the loop below, which would pass without checking anything if the search found no
    // texts.
    ASSERT_GE(texts.size(), 20U);
    for (const auto* text : texts) {
        const auto& characters = text->CachedGenerator().Characters();
        // A negative line number marks a character that was not placed on a line.
        const auto lost = std::ranges::count_if(characters, [](const auto& info) { return info.line < 0; });
        EXPECT_EQ(lost, 0) << "'" << text->GetText() << "' on " << GetParam().name;
    }
    // The password shows dots; one page dot is lit, coral.
    EXPECT_EQ(Object::Find("password")->GetBehaviour<Engine::UI::InputField>()->TextComponent()->GetText(), "••••••");
    const auto* dots = Object::Find("dots")->GetBehaviour<ScrollRectDotsSprite>();
    // One dot for each page title, with the inactive template left out. The view has not been
    // scrolled, so the first dot is the active one.
    ASSERT_EQ(dots->Dots().size(), 3U);
    EXPECT_EQ(dots->ActiveIndex(), 0);

    // Probes: the cream ground, a honey button, the leaf box of a switched-on toggle.
    const auto near = [&](glm::vec2 at, Engine::Color32 want, const char* what) {
        const auto pixel = frame.Pixel(static_cast<int>(at.x), static_cast<int>(at.y));
        EXPECT_NEAR(pixel.r, want.r, 24) << what;
        EXPECT_NEAR(pixel.g, want.g, 24) << what;
        EXPECT_NEAR(pixel.b, want.b, 24) << what;
    };
    const auto read = RectOf("read").WorldCorners();
    // Corners 0 and 1 share the left edge, so this is a point 12 pixels inside it at half height.
    near({read[0].x + 12, (read[0].y + read[1].y) * 0.5F}, {0xFF, 0xD3, 0x6B, 255}, "button");
    const auto box = Engine::UI::RectTransform::Of(*Object::Find("music")->FindChild("box")).WorldCorners();
    const float side = box[2].x - box[0].x;
    // The point lies right of and below the centre by 0.28 of the side. In a box 50 pixels wide
    // that is 14, well within the 25 to its edge.
    near(glm::vec2(box[0] + box[2]) * 0.5F + glm::vec2(0.28F * side, -0.28F * side), {0x35, 0xA3, 0x91, 255},
         "toggle on");
    // Four pixels in from the right edge lies in the gallery's padding, where no widget covers the
    // ground.
    near({screen.x - 4, screen.y * 0.5F}, {0xFF, 0xF6, 0xE5, 255}, "ground");
}

// One screen is 4:3 and the other a wide 20:9, so the same tree has to fit both a narrow and a
// wide shape.
INSTANTIATE_TEST_SUITE_P(Screens, Gallery,
                         testing::Values(Size{{1024, 768}, "1024x768"}, Size{{2400, 1080}, "2400x1080"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
