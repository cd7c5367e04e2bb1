/*
 * Checks how shader names lead to source files, how defines and keywords pick a variant, and how
 * faulty sources are reported. Each test writes GLSL into a temporary assets folder, looks shaders
 * up by name and, where the variant matters on screen, draws with them and reads pixels. The
 * folder object has to live through the lookups, since its destructor resets the assets folder and
 * deletes the files.
 */
#include "RenderFixture.h"

#include <fstream>

using namespace Testing;

namespace {

// A throwaway assets folder with shaders written by the test; the engine's own folder comes back afterwards.
class ShaderFolder {
public:
    // The process id keeps test processes that run at the same time out of each other's folder.
    ShaderFolder() : root_(std::filesystem::path(testing::TempDir()) / ("shaders-" + std::to_string(::getpid()))) {
        // Opening an output file does not create its directories, so the one that the tests write
        // into is made here.
        std::filesystem::create_directories(root_ / "shaders" / "Test");
        Engine::Shader::SetAssetsFolder(root_);
    }
    // A copy would reset the assets folder and delete the files when it dies, while the other
    // object is still in use.
    ShaderFolder(const ShaderFolder&) = delete;
    ShaderFolder& operator=(const ShaderFolder&) = delete;
    ~ShaderFolder() {
        Engine::Shader::SetAssetsFolder({});
        std::filesystem::remove_all(root_);
    }
    void Write(const std::string& name, const std::string& source) const {
        // The temporary stream is closed at the end of the statement, so the source is written out
        // before the next Find. "Test/Chooser" becomes shaders/Test/Chooser.glsl.
        std::ofstream(root_ / "shaders" / (name + ".glsl")) << source;
    }

private:
    std::filesystem::path root_;
};

// Paints a colour chosen by defines: red by default, green with POPUP, blue with TINT_BLUE, white with both.
constexpr const char* CHOOSER = R"(#pragma cull off
#pragma queue 2100 when POPUP
uniform mat4 _ModelMatrix;
uniform mat4 _ViewProjectionMatrix;
uniform sampler2D _SecondTex;
#ifdef VERTEX
in vec3 in_Position;
void main() { gl_Position = _ViewProjectionMatrix * (_ModelMatrix * vec4(in_Position, 1.0)); }
#endif
#ifdef FRAGMENT
out vec4 fragColor;
void main() {
    vec4 color = vec4(1.0, 0.0, 0.0, 1.0);
#if defined(POPUP) && defined(TINT_BLUE)
    color = vec4(1.0);
#elif defined(POPUP)
    color = vec4(0.0, 1.0, 0.0, 1.0);
#elif defined(TINT_BLUE)
    color = vec4(0.0, 0.0, 1.0, 1.0);
#endif
    fragColor = color;
}
#endif
)";

} // namespace

TEST_F(RenderTest, SuffixesAndKeywordsSelectVariantsOfOneSource) {
    const ShaderFolder folder;
    folder.Write("Test/Chooser", CHOOSER);
    Engine::Shader::RegisterSuffix("Popup", "POPUP");
    Engine::Shader::RegisterSuffix("ARPaint", "ARPAINT");

    auto plain = Engine::Shader::Find("Test/Chooser");
    // No file has this name, so the ending "Popup" is taken off and the source of Test/Chooser is
    // used with POPUP defined.
    auto popup = Engine::Shader::Find("Test/ChooserPopup");
    ASSERT_TRUE(plain);
    ASSERT_TRUE(popup);
    EXPECT_EQ(Engine::Shader::Find("Test/Chooser"), plain) << "found once, then kept";
    EXPECT_NE(popup->InstanceId(), plain->InstanceId());
    EXPECT_EQ(popup->Defines(), std::vector<std::string>{"POPUP"});
    EXPECT_EQ(Engine::Shader::Find("Test/ChooserARPaintPopup")->Defines(),
              (std::vector<std::string>{"ARPAINT", "POPUP"}));
    EXPECT_EQ(plain->DefaultRenderQueue(), Engine::RenderQueue::GEOMETRY);
    EXPECT_EQ(popup->DefaultRenderQueue(), 2100) << "a pragma that holds for one suffix";
    EXPECT_EQ(plain->State().cull, Engine::CullMode::Off);
    // CHOOSER declares _SecondTex but never reads it, so a declaration alone has to count as a
    // property.
    EXPECT_TRUE(plain->HasProperty("_SecondTex"));
    EXPECT_FALSE(plain->HasProperty("_MainTex"));

    // A file of the full name wins over suffix stripping.
    folder.Write("Test/ChooserSpecialPopup", CHOOSER);
    EXPECT_TRUE(Engine::Shader::Find("Test/ChooserSpecialPopup")->Defines().empty());

    struct Case {
        std::shared_ptr<Engine::Shader> shader;
        bool blueKeyword;
        Color32 expected;
    };
    auto quad = Quad(-1, -1, 1, 1, 1);
    for (const auto& c :
         {Case{plain, false, RED}, Case{popup, false, GREEN}, Case{plain, true, BLUE}, Case{popup, true, WHITE}}) {
        auto material = Engine::Material::Create(c.shader);
        if (c.blueKeyword) material->EnableKeyword("TINT_BLUE");
        const Engine::DrawItem items[] = {Item(quad, material)};
        renderer->Render(Ortho(), items);
        EXPECT_TRUE(PixelNear(Screen(), 32, 32, c.expected)) << c.shader->Name() << " " << c.blueKeyword;
        // Turning the keyword off again goes back to the plain variant.
        material->DisableKeyword("TINT_BLUE");
        renderer->Render(Ortho(), items);
        // POPUP belongs to the shader and stays, while TINT_BLUE was set on the material: white
        // falls back to green, and blue to red. The draw item is the same as before, so the change
        // of keyword has to be noticed at the next render.
        EXPECT_TRUE(PixelNear(Screen(), 32, 32, c.shader == popup ? GREEN : RED));
    }
}

TEST_F(RenderTest, UnknownAndUnsafeNamesFindNothing) {
    const ShaderFolder folder;
    folder.Write("Test/Chooser", CHOOSER);
    std::ofstream(std::filesystem::path(testing::TempDir()) / "Outside.glsl") << CHOOSER;
    for (const char* name : {"Test/Missing", "Test/ChooserPopup", "", "../Outside", "Test/../Test/Chooser",
                             "/Test/Chooser", "Test//Chooser", "Test/Chooser.glsl", "Test\\Chooser"}) {
        // A file system would follow "Test/../Test/Chooser" and "Test//Chooser" to the file just
        // written, so these have to be refused for their form and not for a missing file.
        EXPECT_FALSE(Engine::Shader::Find(name)) << name;
    }
    // "Popup" was not registered in this process yet: no stripping.
    Engine::Shader::RegisterSuffix("Popup", "POPUP");
    // The same name found nothing a moment ago, so a failed lookup must not be remembered once the
    // suffix is registered.
    EXPECT_TRUE(Engine::Shader::Find("Test/ChooserPopup"));
    // A suffix is never the whole file name.
    folder.Write("Test/X", CHOOSER);
    EXPECT_FALSE(Engine::Shader::Find("Test/Popup"));
}

TEST_F(RenderTest, ShaderThatDoesNotCompileLogsOnceAndDrawsNothing) {
    const ShaderFolder folder;
    folder.Write("Test/Broken", R"(uniform mat4 _ViewProjectionMatrix;
#ifdef VERTEX
in vec3 in_Position;
void main() { gl_Position = _ViewProjectionMatrix * vec4(in_Position, 1.0) }
#endif
#ifdef FRAGMENT
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
#endif
)");
    folder.Write("Test/Chooser", CHOOSER);
    auto broken = Engine::Material::Create(Engine::Shader::Find("Test/Broken"));
    auto good = Engine::Material::Create(Engine::Shader::Find("Test/Chooser"));
    auto quad = Quad(-1, -1, 0, 1, 1);
    auto right = Quad(0, -1, 1, 1, 1);
    // The broken item comes first, so the red on the right half also shows that its failure does
    // not end the drawing of the list.
    const Engine::DrawItem items[] = {Item(quad, broken), Item(right, good)};
    watch.Expect("Shader \"Test/Broken\" does not compile (vertex stage)");
    // Three frames use the same broken shader, which is what gives the count of one error below
    // its meaning.
    for (int frame = 0; frame < 3; ++frame)
        renderer->Render(Ortho({0, 0, 1, 1}), items);
    const auto screen = Screen();
    EXPECT_TRUE(PixelNear(screen, LOW, 32, BLUE)) << "the broken item draws nothing";
    EXPECT_TRUE(PixelNear(screen, HIGH, 32, RED)) << "the others still draw";
    std::size_t errors = 0;
    std::string message;
    for (const auto& line : watch.Lines()) {
        if (line.type != Engine::LogType::Error) continue;
        ++errors;
        message = line.text;
    }
    EXPECT_EQ(errors, 1U);
    EXPECT_EQ(message.find('\n'), std::string::npos);
    EXPECT_NE(message.find('4'), std::string::npos) << "the compiler's message, with the line of the file: " << message;
}

TEST_F(RenderTest, PragmaThatIsNotUnderstoodIsReported) {
    const ShaderFolder folder;
    folder.Write("Test/Odd", std::string("#pragma blend sideways\n") + CHOOSER);
    watch.Expect("Shader \"Test/Odd\" line 1: pragma not understood");
    auto shader = Engine::Shader::Find("Test/Odd");
    ASSERT_TRUE(shader);
    EXPECT_EQ(shader->State().blend, Engine::BlendMode::Off);
}
