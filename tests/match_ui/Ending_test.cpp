// Character choice, solving, the end of the match and the reward videos.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ScreenFixture.hpp"
#include "localization/Diccionario.hpp"
#include "localization/Localizator.hpp"
#include "platform/render/Renderer.hpp"
#include "presentation/CoinCounter.hpp"
#include "progress/GPGSIds.hpp"

namespace ff {
namespace {

using testing::GameSession;

// These tests take a match from the character choice to its result and check what it leaves
// behind: the preferences, the starter of the next match, the leaderboard reports and the coins.
// With ChooseAndPlay(3, 10) card 3 is player 1's and card 10 the opponent's, so for side 1 naming
// 10 wins and naming another card loses.
class EndingTest : public testing::ScreenFixture {
protected:
    /// Names the character of grid cell `n` from the game panel and confirms it.
    void Solve(int n) {
        // An ASSERT that fails in here returns from Solve only, not from the test that called it,
        // so the checks after the call still run and may fail as well.
        ASSERT_TRUE(Tap("//panelJuego/resolver"));
        ASSERT_TRUE(Up("//panelFichas"));
        ASSERT_TRUE(Tap("//panelFichas/" + std::to_string(n)));
        ASSERT_TRUE(Up("//panelConfirmResolver"));
        ASSERT_TRUE(Tap("//panelConfirmResolver/ventana/confirm"));
    }
    /// The coin box's figure once its count has ended (at most 2 s).
    std::string CoinsCounted() {
        // The counter changes its figure frame by frame, so the text is read only when it has
        // stopped; read earlier, it could be any value on the way.
        const CoinCounter& counter = *Ui().contadorMonedas;
        RunUntil([&] { return !counter.counting(); }, 2.0);
        return Text("//panelGameResult/rewardPanel/qty");
    }
    /// Runs frames until the coin box's count ends (at most 2 s); returns the
    /// figures it showed meanwhile, one a frame, and the seconds it took.
    std::pair<std::vector<int>, double> Count() {
        const CoinCounter& counter = *Ui().contadorMonedas;
        // The first entry is taken before a frame has run, so front() is the figure the count
        // starts from.
        std::vector<int> shown{counter.shown()};
        double took = 0.0;
        // The 2 s limit keeps a count that never ends from hanging the test; the time returned
        // then breaks the callers' upper bound.
        while (counter.counting() && took < 2.0) {
            Tick();
            took += kFrame;
            shown.push_back(counter.shown());
        }
        return {shown, took};
    }
    bool Grey(const std::string& cell) {
        // Grey means not picked: every channel at 120 of 255, fully opaque. The comparison is
        // exact, so a cell with another tint is not taken for grey.
        return ImageAt("//panelElegirFicha/" + cell)->color == Color{120.0f / 255.0f, 120.0f / 255.0f, 120.0f / 255.0f, 1.0f};
    }
};

TEST_F(EndingTest, TheLastPickCountsAndTheComputerDrawsAnotherCard) {
    StartMatch(1, 0);
    RunUntil([&] { return ChoiceStartedFor() == 1; }, 5.0);
    EXPECT_FALSE(Up("//panelElegirFicha/close")) << "nothing to confirm before a pick";
    ASSERT_TRUE(Tap("//panelElegirFicha/3"));
    // The picked cell keeps its colour. Picking 8 afterwards must grey 3 again, so only one cell
    // stands out.
    EXPECT_FALSE(Grey("3"));
    ASSERT_TRUE(Tap("//panelElegirFicha/8"));
    EXPECT_TRUE(Grey("3"));
    EXPECT_FALSE(Grey("8"));
    ASSERT_TRUE(Tap("//panelElegirFicha/close"));
    ControlPartida& m = Match();
    EXPECT_EQ(m.player1CharId, 8);
    // The character is a card on the player's own board and is compared by address, as P2Board0
    // has a card with the same number.
    EXPECT_EQ(m.personajePlayer.get(), &Card("P1Board0", 8));
    EXPECT_EQ(m.fichaJugador->GetComponent<Renderer>()->material.mainTexture,
              engine.resources().LoadTexture("chars/default/Materials/8"));
    // The computer's card is random, so the test can only say that it is not the player's and that
    // it is the object with that number on P2Board0.
    EXPECT_NE(m.player2CharId, 8);
    EXPECT_EQ(m.personajePlayer2.get(), &Card("P2Board0", m.player2CharId));
    EXPECT_TRUE(Up("//panelCoin")) << "no stored starter: the coin decides";
}

TEST_F(EndingTest, OverManyMatchesTheComputerHoldsEveryCardButThePlayers) {
    std::set<int> drawn;
    // The seeds are fixed, so every run draws the same cards. With 150 matches for 23 possible
    // cards, a card that never comes up points to the range of the draw and not to bad luck.
    for (std::uint32_t seed = 1; seed <= 150; ++seed) {
        StartMatch(1, 0);
        // Seeded after the start, so that random numbers used while the scene loads do not shift
        // the draw.
        engine.random().Seed(seed);
        // The methods are called directly, which saves waiting for the camera in each of the 150
        // matches.
        Ui().PlayerEligeFicha("5");
        Ui().PlayerConfirmaFicha();
        const int card = Match().player2CharId;
        ASSERT_GE(card, 1);
        ASSERT_LE(card, 24);
        EXPECT_NE(card, 5) << "seed " << seed;
        drawn.insert(card);
    }
    // 24 cards less the player's 5 leave 23, so with card 5 ruled out above, each of the others
    // has been drawn at least once.
    EXPECT_EQ(drawn.size(), 23u);
}

TEST_F(EndingTest, InATwoPlayerMatchPlayerTwoChoosesNext) {
    StartMatch(2, 0);
    RunUntil([&] { return ChoiceStartedFor() == 1; }, 5.0);
    ASSERT_TRUE(Tap("//panelElegirFicha/3"));
    ASSERT_TRUE(Tap("//panelElegirFicha/close"));
    // The device changes hands first: the hand-over covers player 1's pick.
    EXPECT_EQ(ChoiceStartedFor(), 0);
    ASSERT_TRUE(Up("//panelChangePlayer"));
    EXPECT_EQ(Text("//panelChangePlayer/Panel/titulo"), GameSession::FillNumber(Diccionario::NextPlayerTurn(), 2));
    // The card on the table shows the question picture while the device changes hands, so player 2
    // does not see what player 1 picked.
    EXPECT_EQ(Match().fichaJugador->GetComponent<Renderer>()->material.mainTexture, engine.resources().LoadTexture("chars/ask"));
    Back();
    ASSERT_TRUE(Up("//panelChangePlayer")) << "only a tap passes the device";
    ASSERT_TRUE(Tap("//panelChangePlayer"));
    EXPECT_EQ(ChoiceStartedFor(), 2);
    EXPECT_EQ(Text("//panelElegirFicha/desc"), GameSession::FillNumber(Diccionario::ChooseCharacterDesc(), 2));
    // All cells are grey again, number 3 included; a cell left in colour would give player 1's
    // choice away.
    for (int n = 1; n <= kCardCount; ++n) EXPECT_TRUE(Grey(std::to_string(n))) << n;
    EXPECT_FALSE(Up("//panelElegirFicha/close"));
    ASSERT_TRUE(Tap("//panelElegirFicha/11"));
    ASSERT_TRUE(Tap("//panelElegirFicha/close"));
    // The second confirmation fills player 2's character from the other board and must leave
    // player 1's untouched.
    EXPECT_EQ(Match().personajePlayer2.get(), &Card("P2Board0", 11));
    EXPECT_EQ(Match().personajePlayer.get(), &Card("P1Board0", 3));
    EXPECT_TRUE(Up("//panelCoin"));
}

TEST_F(EndingTest, AStoredStarterSkipsTheCoinAndSaysWhoPlaysFirst) {
    // whoStarts is the stored side. Against the computer each side has its own message, while two
    // people share one pattern that takes the player's number.
    const struct {
        int players, whoStarts;
        std::string message;
    } cases[] = {{1, 1, Diccionario::Replay1P_Player()},
                 {1, 2, Diccionario::Replay1P_CPU()},
                 {2, 2, GameSession::FillNumber(Diccionario::Replay2P(), 2)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        StartMatch(c.players, c.whoStarts);
        Ui().PlayerEligeFicha("3");
        Ui().PlayerConfirmaFicha();
        // With two people the first confirmation only passes the choice on, so the starter is
        // announced after the second one.
        if (c.players == 2) {
            Ui().PlayerEligeFicha("4");
            Ui().PlayerConfirmaFicha();
        }
        EXPECT_EQ(Message(), c.message);
        EXPECT_FALSE(Up("//panelElegirFicha"));
        EXPECT_FALSE(Up("//panelCoin"));
        // The camera move to the starter is already scheduled, the step that otherwise comes after
        // the coin.
        EXPECT_TRUE(Match().IsInvoking("UbicarJugador"));
    }
}

TEST_F(EndingTest, NamingACharacterEndsTheMatchForTheSideThatNamedIt) {
    // The winner starts the next match, so whoStarts is the side itself when the name is right and
    // the other side when it is wrong: side 1 wrong gives 2, side 2 wrong gives 1.
    const struct {
        int players, side;
        bool right;
        int whoStarts;
    } cases[] = {{1, 1, true, 1}, {1, 1, false, 2}, {2, 1, true, 1}, {2, 2, true, 2}, {2, 2, false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.players) + " players, side " + std::to_string(c.side) + (c.right ? " right" : " wrong"));
        StartMatch(c.players);
        ChooseAndPlay(3, 10);
        ControlPartida& m = Match();
        m.turnoDe = c.side;
        // Each side has to name the other's card: 10 for side 1, 3 for side 2.
        const int secret = c.side == 1 ? 10 : 3;
        ASSERT_TRUE(Tap("//panelJuego/resolver"));
        // A cancelled name leaves the grid open for another.
        ASSERT_TRUE(Tap("//panelFichas/1"));
        EXPECT_EQ(Text("//panelConfirmResolver/ventana/question"),
                  Diccionario::ResolveText().replace(Diccionario::ResolveText().find("{0}"), 3, Card("P1Board0", 1).nombre));
        ASSERT_TRUE(Tap("//panelConfirmResolver/ventana/cancel"));
        EXPECT_TRUE(Up("//panelFichas"));
        // Cancelling drops the name but not the solving, so the next tap on a cell asks for
        // confirmation again and does not cross the cell.
        EXPECT_TRUE(Ui().resolviendo);
        // Card 1 is wrong for both sides, as the secrets are 3 and 10.
        const int named = c.right ? secret : 1;
        ASSERT_TRUE(Tap("//panelFichas/" + std::to_string(named)));
        EXPECT_EQ(ImageAt("//panelConfirmResolver/charImage")->sprite,
                  engine.resources().LoadTexture("chars/default/Materials/" + std::to_string(named)));
        ASSERT_TRUE(Tap("//panelConfirmResolver/ventana/confirm"));
        EXPECT_EQ(prefs.GetInt("WHOSTARTS"), c.whoStarts);
        EXPECT_TRUE(Up("//panelGameResult"));
        EXPECT_FALSE(Up("//panelFichas"));
        EXPECT_FALSE(Up("//panelConfirmResolver"));
    }
}

TEST_F(EndingTest, TheSolveControlDoesNothingOnTheComputersTurn) {
    StartMatch(1);
    ChooseAndPlay(3, 10);
    Match().turnoDe = 2;
    // Called directly, so the method's own check of the turn is tested and not just the control's
    // state.
    Ui().Resolver();
    EXPECT_FALSE(Up("//panelFichas"));
    EXPECT_FALSE(Ui().resolviendo);
}

TEST_F(EndingTest, TheResultCountsGamesAndCoins) {
    // The coins column is what reaches the purse: 4 for beating the computer, 2 for losing to it,
    // none between two people. A two-player match always has a winner in the room, so it shows the
    // stars and plays the win sound even when player 1 names the wrong card.
    const struct {
        int players;
        bool right;
        const char* title;
        bool stars, coinBox;
        int coins, won, twoPlayer;
        const char* sound;
    } cases[] = {
        {1, true, "VICTORY!", true, true, 4, 1, 0, "win"},
        {1, false, "YOU LOSE", false, true, 2, 0, 0, "lose"},
        {2, true, "VICTORY PLAYER 1!", true, false, 0, 0, 1, "win"},
        {2, false, "VICTORY PLAYER 2!", true, false, 0, 0, 1, "win"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // The stored figures start above zero and differ from each other, so a result that
        // overwrites one or adds to the wrong one is noticed.
        prefs.SetInt("COINS", 10);
        prefs.SetInt("HISTORY_COINS", 100);
        prefs.SetInt("GAMES_WON", 5);
        prefs.SetInt("GAMES_DONE", 7);
        prefs.SetInt("GAMES_2P_PLAYED", 2);
        StartMatch(c.players);
        ChooseAndPlay(3, 10);
        const int sounds = Played(c.sound);
        // Player 1 does the naming in every row, so with two people a wrong name makes player 2
        // the winner.
        Solve(c.right ? 10 : 1);
        const std::string title = c.players == 1 ? Localizator::GetLoc(c.title)
                                                 : Localizator::GetLoc("VICTORY PLAYER ") + (c.right ? "1" : "2") + "!";
        EXPECT_EQ(Text("//panelGameResult/title"), title);
        EXPECT_EQ(Localizator::GetLoc("VICTORY PLAYER "), "VICTORY PLAYER ") << "the English of the cases' titles";
        for (const char* star : {"star1", "star2", "star3"}) EXPECT_EQ(Up("//panelGameResult/" + std::string(star)), c.stars);
        EXPECT_EQ(Up("//panelGameResult/loseLogo"), !c.stars);
        EXPECT_EQ(Up("//panelGameResult/rewardPanel"), c.coinBox);
        if (c.players == 2) { EXPECT_TRUE(Up("//panelGameResult/winLogo")); }
        if (!c.stars) { EXPECT_FALSE(Up("//panelGameResult/confetti")); }
        // With two people the box is hidden, but its figure and coinsOnHold still come to 4. The
        // checks of COINS and HISTORY_COINS below show that none of it is paid.
        EXPECT_EQ(CoinsCounted(), c.right || c.players == 2 ? "+4" : "+2");
        EXPECT_EQ(Ui().coinsOnHold, c.right || c.players == 2 ? 4 : 2);
        EXPECT_EQ(prefs.GetInt("COINS"), 10 + c.coins);
        EXPECT_EQ(prefs.GetInt("HISTORY_COINS"), 100 + c.coins);
        EXPECT_EQ(prefs.GetInt("GAMES_WON"), 5 + c.won);
        // Every finished match counts here, won or lost, with one person or two: 7 + 1 = 8.
        EXPECT_EQ(prefs.GetInt("GAMES_DONE"), 8);
        EXPECT_EQ(prefs.GetInt("GAMES_2P_PLAYED"), 2 + c.twoPlayer);
        EXPECT_EQ(Played(c.sound), sounds + 1);
        EXPECT_EQ(Text("//panelGameResult/player2/title"), c.players == 2 ? "Player 2" : "Normal") << "the level played";
        EXPECT_EQ(ImageAt("//panelGameResult/player1/card")->sprite, engine.resources().LoadTexture("chars/default/Materials/3"));
        EXPECT_EQ(ImageAt("//panelGameResult/player2/card")->sprite, engine.resources().LoadTexture("chars/default/Materials/10"));
        // The result is final: the back key leaves it up.
        Back();
        EXPECT_TRUE(Up("//panelGameResult"));
    }
}

TEST_F(EndingTest, SignedInResultsReachTheLeaderboards) {
    for (const bool signedIn : {true, false}) {
        SCOPED_TRACE(signedIn ? "signed in" : "signed out");
        services.signedIn = signedIn;
        // Only the reports of this pass may count, since the first pass leaves three behind.
        services.reports.clear();
        prefs.SetInt("GAMES_WON", 5);
        prefs.SetInt("HISTORY_COINS", 100);
        StartMatch(1);
        ChooseAndPlay(3, 10);
        Solve(10);
        if (!signedIn) {
            EXPECT_TRUE(services.reports.empty());
            EXPECT_EQ(prefs.GetInt("GAMES_WON"), 6) << "counted all the same";
            continue;
        }
        // The order is fixed: total wins, wins at the level played, coins earned.
        ASSERT_EQ(services.reports.size(), 3u);
        EXPECT_EQ(services.reports[0].leaderboard, GPGSIds::leaderboard_total_wins);
        // The score sent is the new total, 5 + 1 = 6, so the preference must be raised before the
        // report is made.
        EXPECT_EQ(services.reports[0].score, 6);
        EXPECT_EQ(services.reports[1].leaderboard, GPGSIds::leaderboard_wins_normal) << "no level stored: normal";
        EXPECT_EQ(services.reports[1].score, 1);
        EXPECT_EQ(prefs.GetInt("WINS_NORMAL"), 1);
        EXPECT_EQ(services.reports[2].leaderboard, GPGSIds::leaderboard_total_earned_coins);
        // The coins earned over all matches, 100 + 4 = 104, and not the purse, which is a separate
        // figure.
        EXPECT_EQ(services.reports[2].score, 104);
        // Finishes the reports as failed; the outcome shows in the log.
        services.Complete(false);
        EXPECT_TRUE(engine.log().Contains("(Total Wins) Leaderboard update success: False"));
    }
}

TEST_F(EndingTest, TheComputerSolvingShowsThePlayersCardAndOnlyItsContinueCounts) {
    StartMatch(1);
    ChooseAndPlay(3, 10);
    ControlPartida& m = Match();
    prefs.SetInt("GAMES_DONE", 0);
    // The turn is given to the computer first, so that its solving counts as a win for side 2 and
    // it is stored as the next starter.
    m.turnoDe = 2;
    m.CPU_Resuelve();
    Tick();
    EXPECT_EQ(ComputerSolved(), 1);
    EXPECT_EQ(Text("//panelCPUResolved/Panel/solucion"),
              Diccionario::CPUResolvesText().replace(Diccionario::CPUResolvesText().find("{0}"), 3, Card("P1Board0", 3).nombre));
    EXPECT_EQ(ImageAt("//panelCPUResolved/Panel/charImage")->sprite, engine.resources().LoadTexture("chars/default/Materials/3"));
    EXPECT_EQ(prefs.GetInt("WHOSTARTS"), 2);
    // The starter is stored as soon as the computer solves, but the game is counted only by the
    // continue control. Counting at both points would add the same match twice.
    EXPECT_EQ(prefs.GetInt("GAMES_DONE"), 0) << "nothing counted yet";
    Back();
    EXPECT_TRUE(Up("//panelCPUResolved"));
    ASSERT_TRUE(Tap("//panelCPUResolved/Panel/continue"));
    EXPECT_EQ(Text("//panelGameResult/title"), Localizator::GetLoc("YOU LOSE"));
    EXPECT_EQ(prefs.GetInt("GAMES_DONE"), 1);
    EXPECT_FALSE(Up("//panelCPUResolved"));
}

TEST_F(EndingTest, PlayAgainLetsTheWinnerStartWithoutATossAndExitGoesToTheMenu) {
    StartMatch(1);
    ChooseAndPlay(3, 10);
    Solve(10);
    ASSERT_TRUE(Tap("//ReloadCurrentScene"));
    EXPECT_EQ(engine.activeSceneName(), "room1");
    // The starter stored by the first match outlives the reload of the scene.
    EXPECT_EQ(Match().turnoDe, 1) << "the winner";
    EXPECT_FALSE(Up("//panelGameResult"));
    ChooseAndPlay(4, 9);
    // The first match had a stored starter and the second takes its winner, so no coin is thrown
    // in either.
    EXPECT_EQ(Played("coin"), 0);
    // The opponent holds 9 in this match, so naming 1 loses; leaving for the menu works after a
    // defeat too.
    Solve(1);
    ASSERT_TRUE(Tap("//ReturnToMenu"));
    EXPECT_EQ(engine.activeSceneName(), "menu");
}

// --- reward videos --------------------------------------------------------------------

TEST_F(EndingTest, TheClueVideoShowsOneClueOncePerPlayer) {
    StartMatch(2);
    ChooseAndPlay(3, 10);
    ControlPartida& m = Match();
    // An offer shows just the video, cancel and confirm children. Walking through all the children
    // also catches a clue text left up from an earlier showing.
    const auto offerOnly = [&] {
        for (const auto& child : engine.FindPath("//panelRewarded/ventana")->children()) {
            const std::string& n = child->name();
            EXPECT_EQ(child->activeSelf(), n == "video" || n == "cancel" || n == "confirm") << n;
        }
    };
    ASSERT_TRUE(Tap("//panelJuego/help"));
    ASSERT_TRUE(Up("//panelRewarded"));
    offerOnly();
    EXPECT_TRUE(Interactable("//panelRewarded/ventana/video"));
    ASSERT_TRUE(Tap("//panelRewarded/ventana/confirm"));
    EXPECT_FALSE(Up("//panelRewarded/ventana/pistaTitle")) << "nothing before the video is watched";
    // Stands for the video having been watched to its end. Only this marks the clue as used, takes
    // the clue control away and swaps the offer for the clue itself.
    VideoWatched();
    EXPECT_EQ(prefs.GetInt("HELP1"), 1);
    EXPECT_FALSE(Up("//panelJuego/help"));
    EXPECT_TRUE(Up("//panelRewarded/ventana/pistaTitle"));
    EXPECT_TRUE(Up("//panelRewarded/ventana/closeRewarded"));
    EXPECT_FALSE(Up("//panelRewarded/ventana/video"));
    ASSERT_TRUE(Tap("//panelRewarded/ventana/closeRewarded"));
    EXPECT_FALSE(Up("//panelRewarded"));
    // HideAllPanels leaves the clue panel; reopened, it is an offer again.
    Ui().ShowPanelRewarded();
    Ui().HideAllPanels();
    EXPECT_TRUE(Up("//panelRewarded"));
    offerOnly();
    Ui().ShowPanelRewarded();
    // HideAllPanels took the game panel down as well; it has to be back before the clue control
    // inside it can be checked.
    Ui().ChangeVisibilityPanelJuego();

    // The first switch goes to player 2, whose HELP2 is still 0, and the second back to player 1,
    // whose HELP1 the video has set.
    m.CambiarTurnoJugador();
    EXPECT_TRUE(Up("//panelJuego/help")) << "player 2 still has a clue";
    m.CambiarTurnoJugador();
    EXPECT_FALSE(Up("//panelJuego/help")) << "player 1's is used";

    // Without network the video cannot be asked for; cancel still closes.
    engine.device().SetNetworkReachable(false);
    Ui().ShowPanelRewarded();
    // Confirm asks for the video just as the video control does, so both are off without a network
    // and cancel is the way out.
    EXPECT_FALSE(Interactable("//panelRewarded/ventana/video"));
    EXPECT_FALSE(Interactable("//panelRewarded/ventana/confirm"));
    ASSERT_TRUE(Tap("//panelRewarded/ventana/cancel"));
    EXPECT_FALSE(Up("//panelRewarded"));
    engine.device().SetNetworkReachable(true);
}

TEST_F(EndingTest, TheDoublingVideoAddsTheResultsCoinsOnceAndItsControlGoes) {
    // The video pays the result's coins a second time: 4 + 4 = 8 for a win, 2 + 2 = 4 for a loss.
    const struct {
        bool win;
        int doubled;
        const char* shown;
    } cases[] = {{true, 8, "+8"}, {false, 4, "+4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.win ? "win" : "loss");
        prefs.SetInt("COINS", 0);
        prefs.SetInt("HISTORY_COINS", 0);
        StartMatch(1);
        ChooseAndPlay(3, 10);
        Solve(c.win ? 10 : 1);
        ASSERT_TRUE(Up("//panelGameResult/rewardPanel/panelDouble"));
        ASSERT_TRUE(Tap("//panelGameResult/rewardPanel/panelDouble/double"));
        // Half of the final sum is the result's own payment, made before the offer was tapped.
        EXPECT_EQ(prefs.GetInt("COINS"), c.doubled / 2) << "nothing before the video is watched";
        VideoWatched();
        EXPECT_EQ(prefs.GetInt("COINS"), c.doubled);
        // The extra coins count as earned too, so the history goes up along with the purse.
        EXPECT_EQ(prefs.GetInt("HISTORY_COINS"), c.doubled);
        EXPECT_EQ(CoinsCounted(), c.shown) << "the coins paid in all";
        EXPECT_FALSE(Up("//panelGameResult/rewardPanel/panelDouble")) << "used once, the offer goes";
        // A second report of the same video pays nothing: one reward per request.
        VideoWatched();
        EXPECT_EQ(prefs.GetInt("COINS"), c.doubled);
        EXPECT_EQ(CoinsCounted(), c.shown);
    }
}

TEST_F(EndingTest, TheCoinBoxCountsUpToThePaymentAndTheDoublingCountsOnFromIt) {
    const struct {
        bool win;
        int paid, doubled;
    } cases[] = {{true, 4, 8}, {false, 2, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.win ? "win" : "loss");
        prefs.SetInt("COINS", 0);
        StartMatch(1);
        ChooseAndPlay(3, 10);
        Solve(c.win ? 10 : 1);
        const CoinCounter& counter = *Ui().contadorMonedas;
        // The target is the full payment from the start, while shown() is still on its way there.
        EXPECT_EQ(counter.target(), c.paid);
        EXPECT_EQ(prefs.GetInt("COINS"), c.paid) << "paid at once: only the figure counts";
        // From nothing, never backwards, to the amount itself, in 0.6 to 1 s.
        const auto [up, took] = Count();
        // The count has not been run before this call, so its first figure must be 0.
        EXPECT_EQ(up.front(), 0);
        EXPECT_TRUE(std::is_sorted(up.begin(), up.end()));
        EXPECT_EQ(up.back(), c.paid);
        // Time is measured in whole frames, so either bound is widened by one frame.
        EXPECT_GE(took, 0.6 - kFrame);
        EXPECT_LE(took, 1.0 + kFrame);
        EXPECT_EQ(Text("//panelGameResult/rewardPanel/qty"), "+" + std::to_string(c.paid));

        // The doubling's coins count on from the figure shown, not from nothing.
        ASSERT_TRUE(Tap("//panelGameResult/rewardPanel/panelDouble/double"));
        // Raises the target from the amount paid to the doubled one, for example from 4 to 8, and
        // sets the counter going again.
        VideoWatched();
        const auto [on, tookOn] = Count();
        EXPECT_TRUE(std::is_sorted(on.begin(), on.end()));
        // The first figure may already be past the old amount but never below it; a fall back to 0
        // would fail here, although the sequence would still be sorted.
        EXPECT_GE(on.front(), c.paid);
        EXPECT_EQ(on.back(), c.doubled);
        EXPECT_LE(tookOn, 1.0 + kFrame);
        EXPECT_EQ(Text("//panelGameResult/rewardPanel/qty"), "+" + std::to_string(c.doubled));
    }
}

} // namespace
} // namespace ff
