/*
 * Answers the game's host calls locally. DemoHost::Call picks a route by method name: an overlay
 * built from ordinary scene objects, a page opened through the device, or a message sent back
 * through the engine's host. Overlays are looked up by root name before one is built, so a
 * repeated call does not stack a second. A video then runs on its own as a coroutine in DemoVideo,
 * where one flag decides between the reported ending and the silent one.
 */
#include "platform/host/DemoHost.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/host/PageLink.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/store/PreferenceStore.hpp"
#include "platform/text/XmlReader.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/store/PlayerPrefs.hpp"

namespace ff {

namespace {

// Returns a pointer into the list itself, so it holds only until the list is changed or destroyed;
// nullptr when the key is absent.
const std::string* Find(const std::vector<std::pair<std::string, std::string>>& list, const std::string& key) {
    for (const auto& [k, v] : list)
        if (k == key) return &v;
    return nullptr;
}

// Replaces in place, so a key put twice keeps one entry with the later value. With the default
// SetMoreGame of "1", a host.xml answer of "-1" leaves just "-1", while a method not yet listed is
// appended.
void Put(std::vector<std::pair<std::string, std::string>>& list, const std::string& key, std::string value) {
    for (auto& [k, v] : list)
        if (k == key) {
            v = std::move(value);
            return;
        }
    list.emplace_back(key, std::move(value));
}

Object* Root(Engine& engine, const char* name) {
    Object* o = engine.CreateObject(name);
    o->AddComponent<Canvas>()->sortOrder = DemoHost::kSortOrder;
    o->AddComponent<RectTransform>()->Stretch();
    engine.DontDestroyOnLoad(o);
    // A full-screen shade that takes every tap, so nothing of the game below is touched.
    o->AddComponent<Image>()->color = {0.02f, 0.02f, 0.05f, 0.92f};
    return o;
}

Label* Text(Engine& engine, Object* parent, const std::string& name, const std::string& text, glm::vec2 topLeft,
            glm::vec2 size, float fontSize) {
    Object* o = engine.CreateObject(name, parent);
    o->AddComponent<RectTransform>()->SetTopLeft(topLeft, size);
    auto* label = o->AddComponent<Label>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = {0.95f, 0.95f, 0.95f, 1.0f};
    return label;
}

Button* Control(Engine& engine, Object* parent, const std::string& name, const std::string& caption, glm::vec2 topLeft,
                glm::vec2 size, std::function<void()> onClick) {
    Object* o = engine.CreateObject(name, parent);
    o->AddComponent<RectTransform>()->SetTopLeft(topLeft, size);
    auto* image = o->AddComponent<Image>();
    image->color = {0.85f, 0.85f, 0.9f, 1.0f};
    image->cornerRadius = 16.0f;
    auto* button = o->AddComponent<Button>();
    button->AddListener(std::move(onClick));
    auto* label = Text(engine, o, "caption", caption, {0.0f, 0.0f}, size, 44.0f);
    // Replaces the fixed rectangle Text has just set, so the caption follows the button's own.
    label->gameObject()->GetComponent<RectTransform>()->Stretch();
    label->color = {0.1f, 0.1f, 0.15f, 1.0f};
    return button;
}

} // namespace

// Starts from the defaults and overwrites only what the XML supplies, so an early return still
// yields usable settings. Entries without a method attribute are skipped.
DemoHostSettings DemoHostSettings::Parse(std::string_view xml) {
    DemoHostSettings settings;
    const XmlParseResult parsed = XmlReader::Parse(xml);
    const XmlElement* host = parsed ? parsed.document.LastRoot("host") : nullptr;
    if (!host) return settings;
    if (const std::string* seconds = host->FindAttribute("videoSeconds")) {
        char* end = nullptr;
        const double v = std::strtod(seconds->c_str(), &end);
        // A number must be read, but text after it is tolerated: "7s" gives 7. "abc", "nan", "inf"
        // and "-1" keep the default, and "900" is cut to 600.
        if (end != seconds->c_str() && std::isfinite(v) && v >= 0.0) settings.videoSeconds = std::min(v, 600.0);
    }
    for (const XmlElement* answer : host->ChildrenNamed("answer"))
        if (const std::string* method = answer->FindAttribute("method")) Put(settings.answers, *method, answer->text);
    for (const XmlElement* page : host->ChildrenNamed("page"))
        if (const std::string* method = page->FindAttribute("method")) Put(settings.pages, *method, page->text);
    return settings;
}

DemoHostSettings DemoHostSettings::Load(const Resources& resources) {
    const auto text = resources.LoadText("host");
    return text ? Parse(*text) : DemoHostSettings{};
}

const std::string* DemoHostSettings::AnswerFor(const std::string& method) const { return Find(answers, method); }
const std::string* DemoHostSettings::PageFor(const std::string& method) const { return Find(pages, method); }

// The order of the tests matters: reward videos and CleanPackageData are matched before the
// settings, so host.xml cannot redirect them, and a method with both a page and an answer opens
// the page. An answer is sent back under the caller's first two arguments; with fewer than two,
// nothing is sent.
void DemoHost::Call(Engine& engine, const std::string& method, const std::vector<std::string>& args) {
    if (IsRewardVideo(method)) {
        ShowVideo(engine, method);
    } else if (method == "CleanPackageData") {
        AskToClear(engine);
    } else if (const std::string* page = settings_.PageFor(method)) {
        OpenPage(engine, *page);
    } else if (const std::string* answer = settings_.AnswerFor(method); answer && args.size() >= 2) {
        HostOf(engine).Send({args[0], args[1], *answer});
    }
}

void DemoHost::ShowVideo(Engine& engine, const std::string& method) {
    if (engine.Find(kVideoObject)) return; // one video at a time, as on a device
    Object* root = Root(engine, kVideoObject);
    auto* video = root->AddComponent<DemoVideo>();
    // Play takes the video's length from this field, so it must be set before Start runs.
    video->secondsLeft = settings_.videoSeconds;
    const float w = 1920.0f;
    Text(engine, root, "title", method == "TipVideo" ? "Reward video" : "Reward video: free coins",
         {0.0f, 380.0f}, {w, 120.0f}, 72.0f);
    // ShowLeft finds this label by the object name "countdown", so the two must stay the same.
    Text(engine, root, "countdown", std::to_string(static_cast<int>(std::ceil(settings_.videoSeconds))), {0.0f, 520.0f},
         {w, 120.0f}, 96.0f);
    Control(engine, root, "close", "X", {1760.0f, 40.0f}, {120.0f, 120.0f},
            [ref = Ref<DemoVideo>(video)] {
                if (DemoVideo* v = ref.get()) v->Close();
            });
}

void DemoHost::AskToClear(Engine& engine) {
    if (engine.Find(kConfirmObject)) return;
    Object* root = Root(engine, kConfirmObject);
    Text(engine, root, "question", "Clear all progress of this app?", {0.0f, 400.0f}, {1920.0f, 120.0f}, 64.0f);
    // Both listeners test this reference, so a press that arrives once the overlay is gone does
    // nothing.
    Ref<Object> self(root);
    Control(engine, root, "Yes", "Yes", {660.0f, 600.0f}, {260.0f, 120.0f}, [&engine, self] {
        if (!self) return;
        engine.Destroy(self.get());
        // On a device clearing the data ends the app and its next start opens
        // the menu; here the menu opens at the end of this frame, on a store
        // with no key at all, so its start writes the first-start defaults.
        PrefsOf(engine).ClearAll();
        engine.LoadScene(kRestartScene);
    });
    Control(engine, root, "No", "No", {1000.0f, 600.0f}, {260.0f, 120.0f}, [&engine, self] {
        if (self) engine.Destroy(self.get());
    });
}

void DemoHost::OpenPage(Engine& engine, const std::string& page) {
    if (settings_.pageUrlPrefix) {
        if (const std::optional<std::string> plain = NormalisePagePath(page))
            engine.device().OpenURL(*settings_.pageUrlPrefix + PercentEncodePath(*plain));
        else
            engine.log().Write("host: page " + page + " refused: it could lead outside the page's folder");
        return;
    }
    // Logged as it stands when there are no resource roots, since the loop below then never runs.
    std::string why = "there is no such file";
    // Roots are tried in order and the first that yields the file wins.
    for (const auto& root : engine.resources().roots()) {
        if (const auto file = PageFileUnder(root, page, why)) {
            engine.device().OpenURL(FileUrl(*file));
            return;
        }
        if (!NormalisePagePath(page)) break; // refused whatever the folder
    }
    engine.log().Write("host: no page " + page + " (" + why + ")");
}

namespace {
/// Real seconds by which summed frame times may miss a deadline.
constexpr double kAllowance = 1e-6;
} // namespace

// Play counts from this moment, so time passing between Awake and Start is part of the video.
void DemoVideo::Awake() { startedAt_ = engine().time().realtimeSinceStartup; }

void DemoVideo::Start() { StartCoroutine(Play()); }

Sequence DemoVideo::Play() {
    // The video plays in real time from the moment it was asked for, also
    // while the game is paused. It waits for each whole second shown rather
    // than polling every frame, so that an idle window knows when to wake for
    // the next number.
    const double endAt = startedAt_ + secondsLeft;
    for (;;) {
        secondsLeft = std::max(0.0, endAt - engine().time().realtimeSinceStartup);
        // Close may have set the flag during the wait, so it is tested on each pass. A length of
        // zero leaves the loop at once and goes on to the report.
        if (done_ || secondsLeft <= kAllowance) break;
        ShowLeft();
        // Until the number shown drops by one; frame times summed may fall a
        // hair short of a whole second, hence the allowance.
        const double shown = std::ceil(secondsLeft - kAllowance);
        // With 4.3 seconds left the label reads 5 and the wait is just under 0.3 seconds, ending
        // about when it should turn to 4.
        co_await WaitForSecondsRealtime{std::max(0.0, secondsLeft - (shown - 1.0) - kAllowance)};
    }
    // Close has already destroyed the overlay, and a closed video must not be reported.
    if (done_) co_return;
    secondsLeft = 0.0;
    ShowLeft();
    // Set before the message goes out, so a Close called from then on returns early and cannot
    // destroy the object a second time.
    done_ = true;
    HostOf(engine()).Send({"ADManager", "Video_CallBack", ""});
    engine().Destroy(gameObject());
}

// Setting the flag is what withholds the reward: if Play resumes afterwards, it returns before
// sending. Once the video has finished or been closed, this does nothing.
void DemoVideo::Close() {
    if (done_) return;
    done_ = true;
    engine().Destroy(gameObject());
}

// Rounds up after taking off the allowance, as Play does, so label and wait agree: 4.3 shows 5,
// and 4.0000005 shows 4 rather than 5. At zero the text is emptied. A missing object or label is
// ignored.
void DemoVideo::ShowLeft() {
    Object* countdown = gameObject()->FindChild("countdown");
    if (Label* label = countdown ? countdown->GetComponent<Label>() : nullptr)
        label->text = secondsLeft > kAllowance ? std::to_string(static_cast<int>(std::ceil(secondsLeft - kAllowance))) : "";
}

} // namespace ff
