/*
 * Checks the behaviours that step through pictures or hold them while enabled, using small files
 * written to a temporary folder that becomes the asset root. Objects are built inactive, filled in
 * and then activated, because enabling is what loads the textures and starts the stepping;
 * disabling lets the textures go again. The shown picture is sampled once per animation step and
 * the sequence compared with the expected one. The last test calls the loading directly, to see
 * which file is chosen for each number.
 */
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Sprite.h"
#include "store/app/ScenesManager.h"
#include "store/app/WindowsFixture.h"
#include "store/app/loading/ResourceImageAnimator.h"
#include "support/TempFolder.h"

#include <string>
#include <vector>

namespace {

using BookStore::ResourceImageAnimator;

// Pictures packed under a folder of their own: frames/pic1 .. frames/pic3, each of one colour.
class PictureAnimationsTest : public Testing::WindowsFixture {
protected:
    // Every picture is 2 by 2, which the variant test relies on to tell it from a larger one. The
    // red value is the number times 60, so 60, 120 and 180, all within a byte. The root is set
    // once the files are there.
    PictureAnimationsTest() {
        std::filesystem::create_directories(packed.Path() / "frames");
        for (int n = 1; n <= 3; ++n) {
            Engine::Image picture(2, 2, 4);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 2; ++x)
                    picture.SetPixel(x, y, {static_cast<std::uint8_t>(n * 60), 0, 0, 255});
            EXPECT_TRUE(picture.SavePng(packed.Path() / "frames" / ("pic" + std::to_string(n) + ".png")));
        }
        Runtime().Assets().SetRoot(packed.Path());
    }

    // The index of the shown texture among the loaded ones, once every step, for `steps` steps.
    std::vector<int> Shown(const ResourceImageAnimator& animator, int steps) {
        std::vector<int> shown;
        for (int step = 0; step < steps; ++step) {
            const auto texture = animator.image->GetTexture();
            int index = -1;
            // Places are counted from one, so with fromIndex at 1 they equal the picture numbers:
            // pic2 lies at textures[1] and gives 2. A texture that is not among the loaded ones
            // leaves -1, which no expected sequence contains.
            for (std::size_t i = 0; i < animator.textures.size(); ++i)
                if (animator.textures[i] == texture) index = static_cast<int>(i) + 1;
            shown.push_back(index);
            // Time passes after the sample, so the first entry is what enabling alone put on show.
            Seconds(animator.animationSpeed);
        }
        return shown;
    }

    Testing::TempFolder packed;
};

TEST_F(PictureAnimationsTest, NumberedPicturesPingPongOrStopAtTheLastAndAreLetGoOnStop) {
    struct Case {
        bool loop, pinpong;
        std::vector<int> shown;
    };
    // With pinpong the picture at a turn stays for two steps: 1, 2, 3, then 3 again before going
    // back, and likewise 1, 1 at the start. Without loop the run ends on 3 and stays there.
    // Without pinpong the step after 3 is 1.
    for (const Case& test : {Case{true, true, {1, 2, 3, 3, 2, 1, 1, 2}}, Case{false, true, {1, 2, 3, 3, 3}},
                             Case{true, false, {1, 2, 3, 1, 2}}}) {
        Engine::Object& object = Engine::Object::Create("animator");
        // Kept inactive until all fields are set, since activation loads the range from fromIndex
        // to toIndex and, with playOnEnable, starts the steps.
        object.SetActive(false);
        auto& raw = object.AddBehaviour<Engine::UI::RawImage>();
        auto& animator = object.AddBehaviour<ResourceImageAnimator>();
        animator.path = "frames/";
        animator.imageName = "pic";
        animator.fromIndex = 1;
        animator.toIndex = 3;
        animator.image = Engine::Handle<Engine::UI::RawImage>(&raw);
        animator.animationSpeed = 0.5F;
        animator.loop = test.loop;
        animator.pinpong = test.pinpong;
        animator.playOnEnable = true;
        object.SetActive(true);
        EXPECT_EQ(animator.textures.size(), 3U);
        EXPECT_EQ(Shown(animator, static_cast<int>(test.shown.size())), test.shown);
        // Disabling must empty the list and also clear the image, which would otherwise keep the
        // last texture alive.
        object.SetActive(false);
        EXPECT_TRUE(animator.textures.empty());
        EXPECT_EQ(raw.GetTexture(), nullptr);
        object.Destroy();
        Frames(1);
    }
}

TEST_F(PictureAnimationsTest, TheLoaderShowsItsTexturesWhileEnabledAndTheSpriteStepperLoadsNothing) {
    Engine::Object& object = Engine::Object::Create("loader");
    object.SetActive(false);
    auto& raw = object.AddBehaviour<Engine::UI::RawImage>();
    auto& loader = object.AddBehaviour<BookStore::ResourceLoader>();
    // The entry names the target, the path without its extension and an empty texture slot, which
    // the loader fills while enabled and clears when disabled.
    loader.images = {{Engine::Handle<Engine::UI::RawImage>(&raw), "frames/pic2", nullptr}};
    object.SetActive(true);
    ASSERT_NE(raw.GetTexture(), nullptr);
    EXPECT_EQ(raw.GetTexture()->Width(), 2);
    object.SetActive(false);
    EXPECT_EQ(raw.GetTexture(), nullptr);
    EXPECT_EQ(loader.images[0].texture, nullptr);

    Engine::Object& holder = Engine::Object::Create("dragon");
    holder.SetActive(false);
    auto& image = holder.AddBehaviour<Engine::UI::Image>();
    auto& dragon = holder.AddBehaviour<BookStore::Dragon>();
    const auto texture = Engine::Texture::Create(2, 2);
    // Both sprites share one texture, so the steps can be told apart only by comparing the
    // sprites.
    dragon.sprites = {Engine::UI::Sprite::Create(texture), Engine::UI::Sprite::Create(texture)};
    dragon.image = Engine::Handle<Engine::UI::Image>(&image);
    dragon.animationSpeed = 0.5F;
    holder.SetActive(true);
    std::vector<int> shown;
    for (int step = 0; step < 5; ++step) {
        shown.push_back(image.GetSprite() == dragon.sprites[0] ? 1 : 2);
        Seconds(0.5F);
    }
    // Samples at 0, 0.5, 1, 1.5 and 2 seconds: with two sprites each end is a turn, so after the
    // first sample each sprite stays for two steps.
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 2, 1, 1}));
}

TEST_F(PictureAnimationsTest, AHighResolutionVariantIsPreferredWherePacked) {
    Engine::Image large(4, 4, 4);
    // Only pic2 gets a variant, so one load covers both the fallback and the preference. The
    // picture is 4 wide against 2, and the width tells which file was taken.
    EXPECT_TRUE(large.SavePng(packed.Path() / "frames" / "pic2@2x.png"));
    Engine::Object& conductor = Engine::Object::Create("ScenesManager");
    auto& flow = conductor.AddBehaviour<BookStore::ScenesManager>();
    // The suffix has to be in place before LoadImages, which picks the file names. The animator's
    // object stays inactive, so nothing else loads.
    flow.retinaSuffix = BookStore::ScenesManager::RETINA;
    Engine::Object& object = Engine::Object::Create("animator");
    object.SetActive(false);
    auto& animator = object.AddBehaviour<ResourceImageAnimator>();
    animator.path = "frames/";
    animator.imageName = "pic";
    animator.fromIndex = 1;
    animator.toIndex = 2;
    animator.LoadImages();
    ASSERT_EQ(animator.textures.size(), 2U);
    ASSERT_NE(animator.textures[0], nullptr);
    EXPECT_EQ(animator.textures[0]->Width(), 2) << "without a variant, the picture itself";
    ASSERT_NE(animator.textures[1], nullptr);
    EXPECT_EQ(animator.textures[1]->Width(), 4);
    animator.fromIndex = 3;
    animator.toIndex = 1;
    // The earlier two textures must go as well: loading again replaces the list and does not add
    // to it.
    animator.LoadImages();
    EXPECT_TRUE(animator.textures.empty()) << "a backward range loads nothing";
}

} // namespace
