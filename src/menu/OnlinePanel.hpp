#pragma once
#include <string>

#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ff {

class Label;
class Object;

/// The menu's panel of an online match, on the object "panelOnline": make a
/// room ("Create a game", then its code while the friend has not joined) or
/// join one (the code typed on a keypad of the code's letters). It follows
/// the online session every frame and opens the match once both devices
/// are seated; until then it always says what it waits for.
class OnlinePanel final : public Component {
    FF_COMPONENT(OnlinePanel)
public:
    /// The two first choices: the controls "createGame" and "showKeypad".
    FF_FIELD(Ref<Object>, choice);
    /// The room made, its friend awaited: "Waiting for your friend to join" and the code.
    FF_FIELD(Ref<Object>, waiting);
    FF_FIELD(Ref<Label>, codeLabel);
    /// In a browser, the link that joins the room directly ("…/#join=CODE"); empty elsewhere.
    FF_FIELD(Ref<Label>, linkLabel);
    /// The keypad: "key_A" … "key_9", "keyDelete", "joinGame" and the code typed so far.
    FF_FIELD(Ref<Object>, keypad);
    FF_FIELD(Ref<Label>, typedLabel);
    /// A lost link, a refused code or an old game; empty when all is well.
    FF_FIELD(Ref<Label>, status);
    /// Shown while the match loads.
    FF_FIELD(Ref<Object>, panelLoading);
    /// The code typed so far, in upper case.
    FF_FIELD(std::string, typed);

    /// Shows the panel at its first choices.
    FF_METHOD(Open);
    /// Hides the panel and forgets a room not yet played.
    FF_METHOD(Close);
    FF_METHOD(CreateGame);
    FF_METHOD(ShowKeypad);
    /// Shows the room's code while its match is made, joined or taken up again.
    FF_METHOD(ShowWaiting);
    /// Adds letter `letter` (one of the code's letters) to the code typed.
    void Key(char letter);
    FF_METHOD(DeleteKey);
    /// Joins the room of the code typed, once it is whole.
    FF_METHOD(JoinGame);
    /// Opens the panel on the way into the room `code` (a shared link).
    void JoinLinked(const std::string& code);

    void Update(double dt) override;

private:
    void Refresh();
    bool loading_ = false;
    /// The match scene was asked for (once its pictures are here).
    bool sceneAsked_ = false;
};

} // namespace ff
