#include "engine/ui/Scrollbar.h"

#include "WidgetFixture.h"

#include <vector>

namespace {

using Engine::UI::Scrollbar;

// A track 80 wide and 10 high in the middle of the screen (x 10..90) with a handle a quarter of it long.
class Scrollbars : public Testing::WidgetFixture {
protected:
    Scrollbars() {
        auto& track = Place("track", {50, 50}, {80, 10});
        track.AddBehaviour<Engine::UI::Image>().SetColor({0.2F, 0.2F, 0.2F, 1});
        auto& handleObject = Engine::Object::Create("handle", &track);
        handle = &Engine::UI::RectTransform::Of(handleObject);
        handle->SetSizeDelta({0, 0});
        handleObject.AddBehaviour<Engine::UI::Image>().SetColor(Testing::WHITE_COLOR);
        bar = &track.AddBehaviour<Scrollbar>();
        bar->SetHandleRect(handle);
        bar->SetSize(0.25F);
        bar->OnValueChanged().Add([this](float value) { values.push_back(value); });
    }

    // The handle's left and right edges on the screen.
    [[nodiscard]] glm::vec2 HandleSpan() const {
        const auto corners = handle->WorldCorners();
        return {corners[0].x, corners[2].x};
    }

    Engine::UI::RectTransform* handle;
    Scrollbar* bar;
    std::vector<float> values;
};

TEST_F(Scrollbars, TheHandleFollowsValueSizeAndDirection) {
    EXPECT_EQ(HandleSpan(), glm::vec2(10, 30));
    bar->SetValue(0.5F);
    EXPECT_EQ(HandleSpan(), glm::vec2(40, 60));
    bar->SetValue(2.0F);
    EXPECT_EQ(bar->Value(), 1.0F);
    EXPECT_EQ(HandleSpan(), glm::vec2(70, 90));
    bar->SetDirection(Scrollbar::Direction::RightToLeft);
    EXPECT_EQ(HandleSpan(), glm::vec2(10, 30));
    bar->SetValueWithoutNotify(0.0F);
    EXPECT_EQ(values, (std::vector<float>{0.5F, 1.0F}));
}

TEST_F(Scrollbars, DraggingTheHandleMapsThePointerToTheValue) {
    // Taken 4 units right of its centre, the handle keeps that grip.
    Drag({24, 50}, {54, 52}, 3);
    EXPECT_FLOAT_EQ(bar->Value(), 0.5F);
    EXPECT_EQ(HandleSpan(), glm::vec2(40, 60));
    ASSERT_EQ(values.size(), 3U);
    EXPECT_FLOAT_EQ(values.front(), 1.0F / 6.0F);

    Drag({50, 50}, {99, 50}, 2);
    EXPECT_EQ(bar->Value(), 1.0F);

    // Vertical, from the top: dragging down raises the value.
    bar->SetDirection(Scrollbar::Direction::TopToBottom);
    auto& track = Engine::UI::RectTransform::Of(bar->GetObject());
    track.SetSizeDelta({10, 80});
    bar->SetValue(0.0F);
    Drag({50, 80}, {50, 50}, 3);
    EXPECT_FLOAT_EQ(bar->Value(), 0.5F);
}

TEST_F(Scrollbars, PressingTheTrackPagesTowardsThePointer) {
    Tap({80, 50});
    EXPECT_FLOAT_EQ(bar->Value(), 0.25F);
    // Held, it keeps paging each frame until the handle is under the pointer.
    Down({80, 50});
    Frames(6);
    Up({80, 50});
    EXPECT_FLOAT_EQ(bar->Value(), 1.0F);
    Tap({20, 50});
    EXPECT_FLOAT_EQ(bar->Value(), 0.75F);

    bar->SetInteractable(false);
    Tap({20, 50});
    Drag({70, 50}, {20, 50});
    EXPECT_FLOAT_EQ(bar->Value(), 0.75F);
}

} // namespace
