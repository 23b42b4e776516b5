/*
 * Switches the panel between its choice, waiting and keypad groups and copies the online session's
 * room onto the labels. Taps change the session or the typed code and then call Refresh, which
 * Update also runs each frame, so a change in the room shows without a tap. Once the room's phase
 * is "pick" or "play", Update shows the loading panel, stores the players setting and asks for the
 * match scene; loading_ and sceneAsked_ keep these steps from being repeated on later frames.
 */
#include "menu/OnlinePanel.hpp"

#include "localization/Localizator.hpp"
#include "online_client/OnlineSession.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/store/PlayerPrefs.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "progress/PrefKeys.hpp"

namespace ff {

namespace {
void Show(const Ref<Object>& o, bool active) {
    if (o && o->activeSelf() != active) o->SetActive(active);
}
// Refresh runs every frame, so a text that has not changed is not assigned again.
void SetText(const Ref<Label>& label, const std::string& text) {
    if (label && label->text != text) label->text = text;
}
} // namespace

void OnlinePanel::Open() {
    gameObject()->SetActive(true);
    typed.clear();
    Show(choice, true);
    Show(waiting, false);
    Show(keypad, false);
    Refresh();
}

void OnlinePanel::Close() {
    OnlineSession& session = OnlineSession::Of(engine());
    // A room nobody has played in yet is let go; a match under way is resumed later.
    if (session.room().phase != "play") session.Forget();
    gameObject()->SetActive(false);
}

void OnlinePanel::CreateGame() {
    OnlineSession::Of(engine()).Create();
    ShowWaiting();
}

void OnlinePanel::ShowWaiting() {
    Show(choice, false);
    Show(keypad, false);
    Show(waiting, true);
    Refresh();
}

void OnlinePanel::ShowKeypad() {
    typed.clear();
    Show(choice, false);
    Show(waiting, false);
    Show(keypad, true);
    Refresh();
}

void OnlinePanel::Key(char letter) {
    if (typed.size() < static_cast<std::size_t>(OnlineSession::kCodeLength)) typed += letter;
    Refresh();
}

void OnlinePanel::DeleteKey() {
    if (!typed.empty()) typed.pop_back();
    Refresh();
}

void OnlinePanel::JoinGame() {
    // JoinLinked comes here without the button that Refresh disables, so the code is checked here
    // as well.
    if (OnlineSession::NormalCode(typed).empty()) return;
    OnlineSession::Of(engine()).Join(typed);
    Refresh();
}

void OnlinePanel::JoinLinked(const std::string& code) {
    Open();
    ShowKeypad();
    // Set after ShowKeypad, which clears typed; a code that NormalCode turns down stays on the
    // keypad to be corrected.
    typed = code;
    JoinGame();
}

void OnlinePanel::Update(double) {
    Refresh();
    const OnlineRoom& room = OnlineSession::Of(engine()).room();
    // Both seats taken: the match begins on each device at the choice of characters.
    if (!loading_ && (room.phase == "pick" || room.phase == "play")) {
        loading_ = true;
        Show(panelLoading, true);
        // Stored before LoadScene below, so the setting is in place when the match scene is asked
        // for.
        PlayerPrefs::SetInt(pref_keys::kPlayers, pref_keys::kOnlinePlayers);
    }
    // In a browser the table's pictures may still be on their way: the
    // loading panel stays up until they have come.
    if (loading_ && !sceneAsked_ && !engine().resources().Coming()) {
        sceneAsked_ = true;
        engine().LoadScene("room1");
    }
}

void OnlinePanel::Refresh() {
    const OnlineSession& session = OnlineSession::Of(engine());
    const OnlineRoom& room = session.room();
    SetText(codeLabel, room.code.empty() ? std::string("......") : room.code);
    SetText(linkLabel, room.code.empty() || session.pageAddress().empty() ? std::string()
                                                                          : session.pageAddress() + "#join=" + room.code);
    // The padding goes into a copy, so the underscores never reach Join: "AB" shows as "AB" with
    // underscores up to kCodeLength.
    std::string shown = typed;
    while (shown.size() < static_cast<std::size_t>(OnlineSession::kCodeLength)) shown += '_';
    SetText(typedLabel, shown);
    if (keypad)
        if (Object* join = keypad->FindChild("joinGame"))
            if (auto* button = join->GetComponent<Button>()) button->interactable = !OnlineSession::NormalCode(typed).empty();

    std::string text;
    const std::string& error = room.error;
    if (error == "update" || error == "version")
        text = Localizator::GetLoc("Please update the game to play online");
    else if (error == "no-room" || error == "full" || error == "expired")
        text = Localizator::GetLoc("No game with this code");
    else if (session.HasStoredSeat() || session.connection() != net::ConnectionState::kIdle)
        if (session.connection() == net::ConnectionState::kLost) text = Localizator::GetLoc("Connection lost, reconnecting...");
    // A room error comes before a lost connection; with neither, text is empty and wipes the last
    // message.
    SetText(status, text);
}

} // namespace ff
