// An online match on the table against a server played by the test (a
// loopback transport): this device's moves go out and count only once the
// server echoes them, the friend's question and folds arrive like the
// computer's, a fold lost with the link is sent again after the resume, and
// the server's end pays the result as a match against the computer does.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameFixture.hpp"
#include "match/ControlPartida.hpp"
#include "match_ui/ControlInterfaz.hpp"
#include "online_client/OnlineSession.hpp"
#include "platform/net/Connection.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/UiInput.hpp"
#include "presentation/fichaAtributos.hpp"
#include "settings/options.hpp"

namespace ff {
namespace {

struct Wire {
    std::vector<std::string> sent;
    net::TransportEvents* events = nullptr;
    int opens = 0;
};

class LoopbackTransport final : public net::Transport {
public:
    explicit LoopbackTransport(Wire& wire) : wire_(wire) {}
    void Open(const std::string&, net::TransportEvents& events) override {
        ++wire_.opens;
        wire_.events = &events;
    }
    void Send(std::string text) override { wire_.sent.push_back(std::move(text)); }
    void Close() override { wire_.events = nullptr; }

private:
    Wire& wire_;
};

constexpr const char* kToken = "00112233445566778899aabbccddeeff";

class RemoteMatch : public ::testing::Test, protected testing::GameSession {
protected:
    RemoteMatch() {
        net::SetTransportFactory(engine, [this] { return std::make_unique<LoopbackTransport>(wire); });
        OnlineSession::Of(engine).SetServer("ws://127.0.0.1:9/play");
        prefs.SetInt("SFX", 1);
    }

    void Say(const std::string& line) {
        ASSERT_NE(wire.events, nullptr);
        wire.events->OnMessage(line);
        Tick();
    }
    void Greet() {
        ASSERT_NE(wire.events, nullptr);
        wire.events->OnOpen();
        Tick();
        Say(R"({"t":"welcome","v":2})");
    }
    std::string LastSent() const { return wire.sent.empty() ? std::string() : wire.sent.back(); }

    /// Seat 0 of a room joined by the friend, then the table at the choice of characters.
    void ToTheTable() {
        OnlineSession::Of(engine).Create();
        Greet();
        Say(std::string(R"({"t":"room","code":"K7QX9M","seat":0,"token":")") + kToken + "\"}");
        Say(R"({"t":"state","code":"K7QX9M","seat":0,"phase":"pick","secret":0,"theyPicked":false,"theyHere":true,)"
            R"("turn":-1,"step":"ask","mine":[],"theirs":[]})");
        prefs.SetInt("PLAYERS", 3);
        Start("room1");
        ASSERT_GT(RunUntil([&] { return ChoiceStartedFor() == 1; }, 5.0), 0.0);
    }

    /// A device back in room K7QX9M at `seat` after a reload: the server
    /// resends `state`, then the scene loads and reaches the table.
    void ReloadedInto(int seat, const std::string& state) {
        prefs.SetString("ONLINE_CODE", "K7QX9M");
        prefs.SetString("ONLINE_TOKEN", kToken);
        prefs.SetInt("ONLINE_SEAT", seat);
        ASSERT_TRUE(OnlineSession::Of(engine).Resume());
        Greet();
        Say(state);
        prefs.SetInt("PLAYERS", 3);
        Start("room1");
        ASSERT_GT(RunUntil([&] { return Match().partidaIniciada; }, 20.0), 0.0);
    }

    Wire wire;
};

TEST_F(RemoteMatch, PlaysAWholeMatchThroughTheServer) {
    ToTheTable();
    // Pablo (16) is this side's secret; the friend's stays unknown here.
    Ui().PlayerEligeFicha("16");
    Ui().PlayerConfirmaFicha();
    EXPECT_EQ(LastSent(), R"({"t":"pick","card":16})");
    EXPECT_EQ(Match().personajePlayer2.get(), nullptr) << "the friend's card is the server's";
    Say(R"({"t":"picked","seat":0})");
    Say(R"({"t":"picked","seat":1})");
    Say(R"({"t":"toss","coin":"cara","first":0})");
    EXPECT_EQ(Match().turnoDe, 1);
    ASSERT_GT(RunUntil([&] { return Match().partidaIniciada; }, 15.0), 0.0);
    Wait(1.6);

    // This side asks: the server's answer is what shows, and what the log keeps.
    Ui().MakeQuestion("accGlasses");
    Ui().ConfirmQuestion();
    EXPECT_EQ(LastSent(), R"({"t":"ask","q":"accGlasses"})");
    EXPECT_TRUE(Match().logPreguntas.empty()) << "no answer before the server's";
    Say(R"({"t":"answer","seat":0,"q":"accGlasses","yes":false})");
    ASSERT_EQ(Match().logPreguntas.size(), 2u);
    EXPECT_EQ(Match().logPreguntas[0], "You: Is wearing glasses?");
    EXPECT_EQ(Match().logPreguntas[1], "No");
    // Fold card 2 (Bruno wears glasses) and end the turn.
    Wait(0.6);
    Ui().OcultarRespuesta();
    Ui().CambiarEstadoFichaInterfaz("2");
    Ui().ChangeVisibilityPanelFichas();
    EXPECT_EQ(LastSent(), R"({"t":"fold","cards":[2]})");
    // The friend's turn shows at once: Ask must not stay lit for the round trip.
    EXPECT_EQ(Match().turnoDe, 2);
    EXPECT_FALSE(ui::IsInteractable(*Ui().panelJuego->FindChild("newQuestion")));

    // The link drops before the server's echo: the resume sends the fold again.
    wire.events->OnClosed("cut");
    Tick();
    Wait(0.6);
    ASSERT_EQ(wire.opens, 2);
    Greet();
    EXPECT_EQ(LastSent(), std::string(R"({"t":"resume","code":"K7QX9M","token":")") + kToken + "\"}");
    Say(R"({"t":"state","code":"K7QX9M","seat":0,"phase":"play","secret":16,"theyPicked":true,"theyHere":true,)"
        R"("turn":0,"step":"fold","mine":[],"theirs":[],"q":"accGlasses","yes":false})");
    EXPECT_EQ(LastSent(), R"({"t":"fold","cards":[2]})");
    Say(R"({"t":"folded","seat":0,"cards":[2],"turn":1})");
    EXPECT_EQ(Match().turnoDe, 2);

    // The friend asks and folds: the question shows as the computer's, their cards lie down.
    Say(R"({"t":"answer","seat":1,"q":"otherBeard","yes":false})");
    ASSERT_EQ(Match().logPreguntas.size(), 4u);
    EXPECT_EQ(Match().logPreguntas[2], "Opponent: Has beard?");
    EXPECT_TRUE(Ui().panelRespuesta->activeSelf());
    Say(R"({"t":"folded","seat":1,"cards":[2,6,10],"turn":0})");
    EXPECT_EQ(Match().turnoDe, 1);
    EXPECT_EQ(Match().restantesPlayer2, 21);
    for (int n : {2, 6, 10}) EXPECT_TRUE(Match().allCharsCPU[static_cast<std::size_t>(n - 1)]->descartadaPorCPU) << n;
    Ui().OcultarRespuesta();
    EXPECT_EQ(Match().turnoDe, 1) << "reading their question leaves the turn where the server put it";

    // This side names Elske (5); the server judges it right.
    Ui().Resolver();
    Ui().CambiarEstadoFichaInterfaz("5");
    Ui().ConfirmarResolucion();
    EXPECT_EQ(LastSent(), R"({"t":"name","card":5})");
    EXPECT_FALSE(Ui().panelGameResult->activeSelf()) << "no verdict before the server's";
    Say(R"({"t":"end","winner":0,"reason":"named","named":5,"secret":16,"theirs":5})");
    EXPECT_TRUE(Ui().panelGameResult->activeSelf());
    EXPECT_EQ(Match().player2CharId, 5);
    EXPECT_EQ(prefs.GetInt("COINS"), 4);
    EXPECT_EQ(prefs.GetInt("ONLINE_WINS"), 1);
    EXPECT_EQ(prefs.GetInt("ONLINE_GAMES"), 1);
    EXPECT_FALSE(prefs.HasKey("GAMES_WON")) << "online wins are counted apart";
    EXPECT_EQ(prefs.GetString("ONLINE_CODE"), "");
}

// The server made this side's folds and the friend played a whole turn while
// the link was down: the resumed state gives the turn back, with nothing sent again.
TEST_F(RemoteMatch, AResumeAfterTheFriendsWholeTurnGivesTheTurnBack) {
    ToTheTable();
    Ui().PlayerEligeFicha("16");
    Ui().PlayerConfirmaFicha();
    Say(R"({"t":"picked","seat":0})");
    Say(R"({"t":"picked","seat":1})");
    Say(R"({"t":"toss","coin":"cara","first":0})");
    ASSERT_GT(RunUntil([&] { return Match().partidaIniciada; }, 15.0), 0.0);
    Wait(1.6);
    Ui().MakeQuestion("accGlasses");
    Ui().ConfirmQuestion();
    Say(R"({"t":"answer","seat":0,"q":"accGlasses","yes":false})");
    Wait(0.6);
    Ui().OcultarRespuesta();
    Ui().CambiarEstadoFichaInterfaz("2");
    Ui().ChangeVisibilityPanelFichas();
    ASSERT_EQ(LastSent(), R"({"t":"fold","cards":[2]})");
    ASSERT_EQ(Match().turnoDe, 2);

    wire.events->OnClosed("cut");
    Tick();
    Wait(0.6);
    Greet();
    const std::size_t sent = wire.sent.size();
    // accGlasses (10) by seat 0, no: 40; the friend's otherBeard (14), asked while the link was down, yes: 59.
    Say(R"({"t":"state","code":"K7QX9M","seat":0,"phase":"play","secret":16,"theyPicked":true,"theyHere":true,)"
        R"("turn":0,"step":"ask","mine":[2],"theirs":[7,8],"q":"","yes":false,"log":[40,59]})");
    EXPECT_EQ(wire.sent.size(), sent) << "the server has the folds: nothing goes again";
    ASSERT_EQ(Match().logPreguntas.size(), 4u) << "the question missed with the link is in the log";
    EXPECT_EQ(Match().logPreguntas[2], "Opponent: Has beard?");
    EXPECT_EQ(Match().turnoDe, 1);
    EXPECT_TRUE(ui::IsInteractable(*Ui().panelJuego->FindChild("newQuestion")));
    EXPECT_EQ(Match().restantesPlayer2, 22);
}

TEST_F(RemoteMatch, AFriendGoneForGoodLosesTheMatch) {
    ToTheTable();
    Ui().PlayerEligeFicha("16");
    Ui().PlayerConfirmaFicha();
    Say(R"({"t":"picked","seat":0})");
    Say(R"({"t":"away","seat":1})");
    EXPECT_TRUE(engine.FindPath("//estadoOnline")->activeSelf());
    Say(R"({"t":"end","winner":0,"reason":"left","named":0,"secret":16,"theirs":0})");
    EXPECT_TRUE(Ui().panelGameResult->activeSelf());
    EXPECT_EQ(TextOf(Ui().panelGameResult->FindChild("title")), "Your friend left: you win");
    EXPECT_EQ(prefs.GetInt("COINS"), 4);
    EXPECT_EQ(prefs.GetInt("ONLINE_WINS"), 1);
}

TEST_F(RemoteMatch, AMatchLoadedAgainMidPlayTakesTheTableUpWhereTheServerHasIt) {
    ReloadedInto(0, R"({"t":"state","code":"K7QX9M","seat":0,"phase":"play","secret":16,"theyPicked":true,)"
                    R"("theyHere":true,"turn":1,"step":"ask","mine":[2,4],"theirs":[1,3,5],"q":"","yes":false})");
    if (HasFatalFailure()) return;
    EXPECT_EQ(ChoiceStartedFor(), 0) << "the secret is already chosen";
    EXPECT_EQ(Match().player1CharId, 16);
    ASSERT_NE(Match().personajePlayer.get(), nullptr);
    EXPECT_EQ(Match().personajePlayer->nombre, "Pablo");
    EXPECT_EQ(Match().turnoDe, 2) << "the friend's turn, as the server says";
    EXPECT_EQ(Match().restantesPlayer1, 22);
    EXPECT_TRUE(Card("P1Board0", 2).descartadaPorPlayer);
    EXPECT_EQ(Match().restantesPlayer2, 21);
    EXPECT_TRUE(Match().allCharsCPU[4]->descartadaPorCPU);
}

// Reloaded mid-match, the log shows what it showed before: each question with
// its asker and answer, oldest first, this side's own kept for the assistant.
TEST_F(RemoteMatch, AMatchLoadedAgainMidPlayShowsTheSameLog) {
    // Seat 0 (the friend) asked otherBeard (14), yes: 57; this seat accGlasses (10), no: 42;
    // then the friend hairLong (0), no: 0.
    ReloadedInto(1, R"({"t":"state","code":"K7QX9M","seat":1,"phase":"play","secret":16,"theyPicked":true,)"
                    R"("theyHere":true,"turn":1,"step":"ask","mine":[2],"theirs":[1],"board":0,"myColor":1,)"
                    R"("theirColor":0,"log":[57,42,0]})");
    if (HasFatalFailure()) return;
    EXPECT_EQ(Match().logPreguntas, (std::vector<std::string>{"Opponent: Has beard?", "Yes", "You: Is wearing glasses?",
                                                              "No", "Opponent: Has long hair?", "No"}));
    EXPECT_EQ(Match().lastLogSaved, 2);
    EXPECT_EQ(Match().clavesJugador, std::vector<std::string>{"accGlasses"});
    EXPECT_EQ(Match().respuestasJugador, std::vector<int>{0});
    // The log panel, newest first.
    Ui().ActualizaLog();
    Object* content = Ui().panelHistorial->FindChild("Historial")->FindChild("Viewport")->FindChild("Content");
    EXPECT_EQ(TextOf(content->FindChild("1")).rfind("#3 Opponent: Has long hair?", 0), 0u) << TextOf(content->FindChild("1"));
    EXPECT_EQ(TextOf(content->FindChild("3")).rfind("#1 Opponent: Has beard?", 0), 0u) << TextOf(content->FindChild("3"));
}

// The joiner plays on the creator's board, its side and the friend's in the
// colours the room settled; what this device stores for local games stays.
TEST_F(RemoteMatch, TheJoinerPlaysTheCreatorsBoardInTheRoomsColours) {
    prefs.SetInt("BOARD", 0);
    prefs.SetInt("P1C", 3);
    prefs.SetInt("P2C", 1);
    OnlineSession::Of(engine).Join("K7QX9M");
    Greet();
    EXPECT_EQ(LastSent(), R"({"t":"join","code":"K7QX9M","color":3})");
    Say(R"({"t":"room","code":"K7QX9M","seat":1,"token":")" + std::string(kToken) + "\"}");
    // The creator chose colour 3 too: this side shows the palette's next.
    Say(R"({"t":"state","code":"K7QX9M","seat":1,"phase":"pick","secret":0,"theyPicked":false,"theyHere":true,)"
        R"("turn":-1,"step":"","mine":[],"theirs":[],"board":2,"myColor":4,"theirColor":3})");
    prefs.SetInt("PLAYERS", 3);
    Start("room1");
    ASSERT_GT(RunUntil([&] { return ChoiceStartedFor() == 1; }, 5.0), 0.0);

    ASSERT_EQ(Match().allP1Boards.size(), 3u);
    EXPECT_EQ(Match().tableroJugador.get(), Match().allP1Boards[2].get());
    EXPECT_EQ(Match().tableroJugador2.get(), Match().allP2Boards[2].get());
    EXPECT_TRUE(Match().allP1Boards[2]->activeSelf());
    EXPECT_FALSE(Match().allP1Boards[0]->activeSelf());
    EXPECT_EQ(Ui().CFolder, "2") << "the pictures of the creator's board";
    const auto colourOf = [&](const char* tag) {
        const std::vector<Object*> tagged = engine.FindGameObjectsWithTag(tag);
        EXPECT_FALSE(tagged.empty()) << tag;
        return tagged.empty() ? Color{} : tagged.front()->GetComponent<Renderer>()->material.color;
    };
    const auto same = [](Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
    EXPECT_TRUE(same(colourOf("player1Colorify"), options::BoardColors(4)));
    EXPECT_TRUE(same(colourOf("player2Colorify"), options::BoardColors(3)));
    EXPECT_TRUE(same(Ui().flechaCPU->GetComponent<Image>()->color, options::BoardColors(3)));

    EXPECT_EQ(prefs.GetInt("BOARD"), 0);
    EXPECT_EQ(prefs.GetInt("P1C"), 3);
    EXPECT_EQ(prefs.GetInt("P2C"), 1);
}

TEST_F(RemoteMatch, TheSameSecretTwiceIsChosenAgain) {
    ToTheTable();
    Ui().PlayerEligeFicha("16");
    Ui().PlayerConfirmaFicha();
    EXPECT_FALSE(Ui().panelElegirFicha->activeSelf());
    Say(R"({"t":"repick"})");
    EXPECT_EQ(ChoiceStartedFor(), 1);
    EXPECT_EQ(Match().personajePlayer.get(), nullptr);
    Ui().PlayerEligeFicha("9");
    Ui().PlayerConfirmaFicha();
    EXPECT_EQ(LastSent(), R"({"t":"pick","card":9})");
}

} // namespace
} // namespace ff
