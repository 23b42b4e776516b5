// Screenshots of the game as the binary draws them (`facefold --script S
// --screenshot OUT.png`, under Xvfb), decoded and compared with where the
// same script puts things when replayed here.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "ScriptDriver.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/CameraMath.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/store/MemoryPreferenceStore.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/UiLayout.hpp"
#include "platform/gl/PngFile.hpp"
#include "platform/desktop/Screenshot.hpp"

namespace ff::desktop {
namespace {

const glm::vec2 kScreen{1920.0f, 1080.0f};

/// The same script run in this process, to know where things are.
struct Replay {
    explicit Replay(const std::string& script) {
        std::istringstream in(script);
        code = driver.Run(in);
    }
    Engine& engine() { return driver.engine(); }
    MemoryPreferenceStore store;
    std::ostringstream out, err;
    ScriptDriver driver{store, out, err};
    int code = 0;
};

/// A folder of its own for one test's scripts and pictures, removed with it.
struct ScratchFolder {
    explicit ScratchFolder(const std::string& prefix)
        : path(std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::filesystem::path path;
};

/// Runs the game binary on `script` in `dir` and decodes its screenshot.
gl::RgbaImage Shoot(const std::filesystem::path& dir, const std::string& name, const std::string& script) {
    const auto scriptFile = dir / (name + ".ffs");
    const auto png = dir / (name + ".png");
    const auto log = dir / (name + ".log");
    std::ofstream(scriptFile) << script;
    std::filesystem::remove(png);
    const std::string command = std::string("'") + FACEFOLD_BIN + "' --script '" + scriptFile.string() + "' --screenshot '" +
                                png.string() + "' >'" + log.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream logIn(log);
    const std::string output((std::istreambuf_iterator<char>(logIn)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << "\n" << output;
    auto image = gl::ReadPng(png);
    EXPECT_TRUE(image.has_value()) << "no picture at " << png << "\n" << output;
    if (!image) return {};
    EXPECT_EQ(image->width, 1920);
    EXPECT_EQ(image->height, 1080);
    return *image;
}

glm::vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

/// The colour the script gave the Image on `path`.
glm::vec3 ImageColour(Engine& e, const char* path) {
    const Object* o = e.FindPath(path);
    const Image* image = o ? o->GetComponent<Image>() : nullptr;
    EXPECT_TRUE(image) << "no image at " << path;
    return image ? Rgb(image->color) : glm::vec3(-1.0f);
}

/// Mean colour (0 to 1) of the square of side 2r+1 around p.
glm::vec3 MeanAround(const gl::RgbaImage& img, glm::vec2 p, int r = 4) {
    glm::vec3 sum(0.0f);
    int n = 0;
    for (int y = static_cast<int>(p.y) - r; y <= static_cast<int>(p.y) + r; ++y)
        for (int x = static_cast<int>(p.x) - r; x <= static_cast<int>(p.x) + r; ++x) {
            if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
            const auto* px = img.At(x, y);
            sum += glm::vec3(px[0], px[1], px[2]) / 255.0f;
            ++n;
        }
    return n ? sum / static_cast<float>(n) : sum;
}

::testing::AssertionResult Near(glm::vec3 found, glm::vec3 expected, float tolerance) {
    const glm::vec3 d = glm::abs(found - expected);
    if (d.x <= tolerance && d.y <= tolerance && d.z <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "found " << found.x << "," << found.y << "," << found.z << " expected " << expected.x
                                         << "," << expected.y << "," << expected.z;
}

/// Share of the pixels of `r` for which `test` holds.
template <typename Test>
float Share(const gl::RgbaImage& img, Rect r, Test test) {
    int hits = 0, n = 0;
    for (int y = std::max(0, static_cast<int>(r.min.y)); y < std::min(img.height, static_cast<int>(r.max.y)); ++y)
        for (int x = std::max(0, static_cast<int>(r.min.x)); x < std::min(img.width, static_cast<int>(r.max.x)); ++x) {
            const auto* px = img.At(x, y);
            hits += test(glm::vec3(px[0], px[1], px[2]) / 255.0f) ? 1 : 0;
            ++n;
        }
    return n ? static_cast<float>(hits) / static_cast<float>(n) : 0.0f;
}

const char* const kMenuScript = "start\nwait 0.5\n";

/// The table from the player's seat: the character chosen, the camera at the
/// player's spot, the game panel up (it leaves the table in view).
std::string BoardScript(int colourIndex) {
    return "pref-int P1C " + std::to_string(colourIndex) +
           "\npref-int P2C 9\npref-int PLAYERS 1\npref-int WHOSTARTS 1\nstart room1\nwait 2.5\n"
           "tap //panelElegirFicha/3\ntap //panelElegirFicha/close\nwait 6\n";
}

/// The menu's buttons and title are drawn where their rectangles are: the
/// player choice that leads on to the match, the title above the choices.
void CheckMenu(Replay& replay, const gl::RgbaImage& shot) {
    Object* start = replay.engine().FindPath("//SetGamePlayers_2");
    Object* title = replay.engine().FindPath("//title");
    Object* onePlayer = replay.engine().FindPath("//SetGamePlayers_1");
    const Object* titleText = replay.engine().FindPath("//title/text");
    ASSERT_TRUE(start && title && onePlayer && titleText && titleText->GetComponent<Label>());
    ASSERT_FALSE(shot.pixels.empty());
    const Rect button = ui_layout::ScreenRect(*start, kScreen);
    const Rect titleRect = ui_layout::ScreenRect(*title, kScreen);
    const glm::vec3 buttonColour = ImageColour(replay.engine(), "//SetGamePlayers_2");
    const glm::vec3 backdrop = ImageColour(replay.engine(), "//menuControl"); // the panel behind the buttons
    const glm::vec3 titleColour = Rgb(titleText->GetComponent<Label>()->color);

    const float midY = button.centre().y;
    // Inside the button's rectangle, clear of its caption: the button's colour.
    EXPECT_TRUE(Near(MeanAround(shot, {button.min.x + button.size().x * 0.08f, midY}), buttonColour, 0.08f));
    EXPECT_TRUE(Near(MeanAround(shot, {button.max.x - button.size().x * 0.08f, midY}), buttonColour, 0.08f));
    // Just beside it: the panel behind.
    EXPECT_TRUE(Near(MeanAround(shot, {button.min.x - 40.0f, midY}), backdrop, 0.06f));
    EXPECT_TRUE(Near(MeanAround(shot, {button.max.x + 40.0f, midY}), backdrop, 0.06f));
    // The caption is dark text in the middle of the button.
    const Rect middle{button.centre() - button.size() * 0.3f, button.centre() + button.size() * 0.3f};
    EXPECT_GT(Share(shot, middle, [](glm::vec3 c) { return c.r + c.g + c.b < 0.6f; }), 0.05f) << "no caption on the button";
    // The title is drawn in its colour inside its rectangle, and not below it.
    const auto titled = [&](glm::vec3 c) { return Near(c, titleColour, 0.12f); };
    EXPECT_GT(Share(shot, titleRect, titled), 0.04f) << "no title text";
    const float nextRow = ui_layout::ScreenRect(*onePlayer, kScreen).min.y;
    const Rect belowTitle{{titleRect.min.x, titleRect.max.y + 20.0f}, {titleRect.max.x, nextRow - 20.0f}};
    EXPECT_LT(Share(shot, belowTitle, titled), 0.001f);
}

/// The frame of the first player's board shows in its colour, as the replay
/// painted it, where the camera projects it: lit, the colour's strongest
/// channel stays clearly the strongest.
void CheckBoardFrame(Replay& replay, const gl::RgbaImage& shot) {
    Engine& e = replay.engine();
    const Object* frame = e.FindPath("//P1Board0/frame");
    const Camera* camera = MainCamera(e);
    ASSERT_TRUE(frame && camera && frame->activeInHierarchy() && frame->GetComponent<Renderer>());
    ASSERT_FALSE(shot.pixels.empty());
    const glm::vec3 painted = Rgb(frame->GetComponent<Renderer>()->material.color);
    const int channel = painted.g > painted.r ? (painted.b > painted.g ? 2 : 1) : (painted.b > painted.r ? 2 : 0);

    const glm::mat4 vp = ProjectionMatrix(*camera, kScreen.x / kScreen.y) * ViewMatrix(*camera->gameObject());
    Rect box{glm::vec2(1e9f), glm::vec2(-1e9f)};
    for (int k = 0; k < 8; ++k) {
        const glm::vec3 corner{k & 1 ? 0.5f : -0.5f, k & 2 ? 0.5f : -0.5f, k & 4 ? 0.5f : -0.5f};
        const auto p = WorldToScreen(glm::vec3(frame->localToWorld() * glm::vec4(corner, 1.0f)), vp, kScreen);
        ASSERT_TRUE(p.has_value());
        box.min = glm::min(box.min, *p);
        box.max = glm::max(box.max, *p);
    }
    ASSERT_GT(box.size().x, 200.0f) << "the frame should span much of the screen from the player's seat";
    ASSERT_GT(box.size().y, 4.0f);
    // The middle of the frame's span, away from its ends and edges.
    const Rect middle{{glm::mix(box.min.x, box.max.x, 0.25f), glm::mix(box.min.y, box.max.y, 0.35f)},
                      {glm::mix(box.min.x, box.max.x, 0.65f), glm::mix(box.min.y, box.max.y, 0.65f) + 1.0f}};
    const auto dominant = [&](glm::vec3 px) {
        const float main = px[channel];
        const float other = std::max(px[(channel + 1) % 3], px[(channel + 2) % 3]);
        return main > 0.15f && main > other * 1.6f;
    };
    EXPECT_GT(Share(shot, middle, dominant), 0.6f)
        << "frame at " << middle.min.x << "," << middle.min.y << " - " << middle.max.x << "," << middle.max.y;
    // Well above the frame is the board and its cards, not the player's colour.
    const Rect above{{middle.min.x, box.min.y - 160.0f}, {middle.max.x, box.min.y - 120.0f}};
    EXPECT_LT(Share(shot, above, dominant), 0.2f);
}

TEST(Screenshot, Menu) {
    const ScratchFolder dir("facefold-shot-");
    Replay replay(kMenuScript);
    ASSERT_EQ(replay.code, 0) << replay.err.str();
    CheckMenu(replay, Shoot(dir.path, "menu", kMenuScript));
}

TEST(Screenshot, Board) {
    // The player's colour (P1C) paints the frame of their board.
    const ScratchFolder dir("facefold-shot-");
    std::vector<glm::vec3> painted;
    for (const int colourIndex : {4, 1}) {
        SCOPED_TRACE(colourIndex);
        const std::string script = BoardScript(colourIndex);
        Replay replay(script);
        ASSERT_EQ(replay.code, 0) << replay.err.str();
        CheckBoardFrame(replay, Shoot(dir.path, "board-" + std::to_string(colourIndex), script));
        const Object* frame = replay.engine().FindPath("//P1Board0/frame");
        ASSERT_TRUE(frame);
        painted.push_back(Rgb(frame->GetComponent<Renderer>()->material.color));
    }
    EXPECT_GT(glm::length(painted[0] - painted[1]), 0.3f) << "two colour choices should paint two colours";
}

// The same frames drawn in an OpenGL ES 3.0 context with the web dialect's
// shaders: the renderer keeps to what WebGL 2 offers.
TEST(Screenshot, WebDialect) {
    const ScratchFolder scratch("facefold-web-");
    const std::filesystem::path& dir = scratch.path;
    std::string error;
    {
        Replay menu(kMenuScript);
        ASSERT_TRUE(TakeScreenshot(menu.engine(), dir / "menu.png", error, {1920, 1080}, gl::ShaderTarget::Web)) << error;
        const auto shot = gl::ReadPng(dir / "menu.png");
        ASSERT_TRUE(shot.has_value());
        CheckMenu(menu, *shot);
    }
    {
        Replay board(BoardScript(4));
        ASSERT_TRUE(TakeScreenshot(board.engine(), dir / "board.png", error, {1920, 1080}, gl::ShaderTarget::Web)) << error;
        const auto shot = gl::ReadPng(dir / "board.png");
        ASSERT_TRUE(shot.has_value());
        CheckBoardFrame(board, *shot);
    }
}

} // namespace
} // namespace ff::desktop
