// The interface grid against the 3D boards: copies both ways, marking, the
// assistant, the computer's rulings and the counters.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ScreenFixture.hpp"
#include "localization/Localizator.hpp"
#include "rules/QuestionTypes.hpp"
#include "settings/options.hpp"

namespace ff {
namespace {

// These tests drive the match screen by scene paths and then read two things that must agree: the
// cells of the grid in panelFichas and the 3D cards of P1Board0 or P2Board0. Opening the grid
// copies the board's lying cards into crossed cells, and closing it writes the crosses back, so a
// check between the two steps sees them differ on purpose.
class BoardViewTest : public testing::ScreenFixture {
protected:
    // Collects the numbers from 1 to kCardCount for which the predicate holds. Comparing whole
    // sets catches cells that changed but should not have, which a check of the expected cells
    // alone would let through.
    std::set<int> Where(const std::function<bool(int)>& holds) {
        std::set<int> cells;
        for (int n = 1; n <= kCardCount; ++n)
            if (holds(n)) cells.insert(n);
        return cells;
    }
    std::set<int> CrossedCells() { return Where([&](int n) { return Crossed(n); }); }
    std::set<int> MarkedCells() { return Where([&](int n) { return Marked(n); }); }
};

TEST_F(BoardViewTest, BothGridsShowPlayerOnesCards) {
    StartMatch(2);
    for (int n = 1; n <= kCardCount; ++n) {
        // The card holds a localization key in nombre, so the expected text is its translation and
        // not the field itself.
        const std::string name = Localizator::GetLoc(Card("P1Board0", n).nombre);
        EXPECT_EQ(Text("//panelFichas/" + std::to_string(n) + "/name"), name);
        EXPECT_EQ(Text("//panelElegirFicha/" + std::to_string(n) + "/name"), name);
        const Texture* picture = engine.FindPath("//P1Board0/fichas/ficha" + std::to_string(n))
                                     ->GetComponent<Renderer>()
                                     ->material.mainTexture;
        EXPECT_EQ(ImageAt("//panelFichas/" + std::to_string(n) + "/pic")->sprite, picture);
        EXPECT_EQ(ImageAt("//panelElegirFicha/" + std::to_string(n) + "/pic")->sprite, picture);
    }
}

TEST_F(BoardViewTest, TheGridCopiesTheBoardAndWritesItBack) {
    StartMatch(1);
    ChooseAndPlay(3, 10);
    ControlPartida& m = Match();
    // Scattered cells that include the last one, 24, so an error of one in the cell-to-card
    // numbering shows up.
    const std::set<int> lying{2, 7, 11, 19, 24};
    for (int n : lying) LayDown("P1Board0", n);

    // Opening: exactly the lying cards are crossed, dimmed to AlphaFichasOff.
    ASSERT_TRUE(Tap("//panelJuego/zoomCards"));
    EXPECT_TRUE(CameraLocked());
    EXPECT_EQ(CrossedCells(), lying);
    for (int n = 1; n <= kCardCount; ++n) EXPECT_EQ(PictureAlpha(n), lying.count(n) ? 60 : 255) << n;

    // Three more crossed, one uncrossed, then closed: the board follows.
    for (int n : {4, 5, 6}) ASSERT_TRUE(Tap("//panelFichas/" + std::to_string(n)));
    ASSERT_TRUE(Tap("//panelFichas/7"));
    EXPECT_FALSE(Crossed(7));
    EXPECT_EQ(PictureAlpha(7), 255);
    EXPECT_FALSE(LiesOn("P1Board0", 4)) << "the board moves only when the grid closes";
    ASSERT_TRUE(Tap("//panelFichas/close"));
    for (int n = 1; n <= kCardCount; ++n) {
        // Down at the end are the five laid at first, less 7, plus 4, 5 and 6: seven cards in all.
        // That leaves 24 - 7 = 17 standing, the figure the counter checks below expect.
        const bool down = (lying.count(n) && n != 7) || (n >= 4 && n <= 6);
        EXPECT_EQ(LiesOn("P1Board0", n), down) << n;
        // Only the four cells tapped by hand are checked for descartadaPorPlayer: true for 4 to 6,
        // which were crossed, and false for 7, which was uncrossed.
        if (n >= 4 && n <= 7) { EXPECT_EQ(Card("P1Board0", n).descartadaPorPlayer, down) << n; }
    }
    EXPECT_EQ(m.restantesPlayer1, 17);
    EXPECT_EQ(Text("//panelPlayer/remaining"), "17 / 24");
    EXPECT_TRUE(Up("//panelJuego"));
    EXPECT_EQ(m.turnoDe, 1) << "looking at the cards passes no turn";
    EXPECT_FALSE(CameraLocked()) << "the bare game panel gives the table back to the fingers";
}

TEST_F(BoardViewTest, TappingACellTwiceLeavesItAsItWas) {
    StartMatch(1);
    ChooseAndPlay(3, 10);
    Ask("other", "otherBeard"); // Jonas (10) has a beard: the beardless are marked
    ASSERT_TRUE(Tap("//panelRespuesta"));
    ASSERT_TRUE(Marked(1));
    ASSERT_TRUE(Blinking(1));
    // Earlier steps may have played the touch sound already, so the count is taken here and only
    // the two taps below are measured against it.
    const int touches = Played("touchCard");
    ASSERT_TRUE(Tap("//panelFichas/1"));
    EXPECT_TRUE(Crossed(1));
    EXPECT_EQ(PictureAlpha(1), 60);
    // The first tap both crosses the cell and clears the assistant's mark; uncrossing it
    // afterwards must not bring the mark or the blinking back.
    EXPECT_FALSE(Marked(1));
    EXPECT_FALSE(Blinking(1));
    ASSERT_TRUE(Tap("//panelFichas/1"));
    EXPECT_FALSE(Crossed(1));
    EXPECT_EQ(PictureAlpha(1), 255);
    EXPECT_FALSE(Marked(1));
    EXPECT_FALSE(Blinking(1));
    EXPECT_EQ(Played("touchCard"), touches + 2);
}

TEST_F(BoardViewTest, TheAssistantMarksTheStandingCardsTheAnswerRulesOut) {
    const struct {
        int opponent; // Jonas has a beard, Hugo has none
        bool yes;
    } cases[] = {{10, true}, {8, false}};
    // Each case starts its own match, so the cards laid down and the answer given in the first do
    // not reach the second.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yes ? "yes" : "no");
        StartMatch(1);
        ChooseAndPlay(3, c.opponent);
        LayDown("P1Board0", 2);  // bearded, lying
        LayDown("P1Board0", 13); // beardless, lying
        Ask("other", "otherBeard");
        ASSERT_TRUE(Up("//panelRespuesta"));
        ASSERT_TRUE(Tap("//panelRespuesta"));
        ASSERT_TRUE(Up("//panelFichas"));
        const std::set<int> marked = MarkedCells();
        for (int n = 1; n <= kCardCount; ++n) {
            const bool beard = Card("P1Board0", n).tieneBarba;
            // A standing card is ruled out when its beard differs from the answer. After a yes the
            // beardless are marked, after a no the bearded; 2 and 13 already lie and stay unmarked
            // either way, one of each kind.
            const bool expected = n != 2 && n != 13 && beard != c.yes;
            EXPECT_EQ(marked.count(n) == 1, expected) << n;
            EXPECT_EQ(Blinking(n), expected) << n;
        }
        // Only the first opening after an answer marks.
        Ui().descartando = false;
        // With descartando cleared the close counts as a plain look at the cards, so the game
        // panel comes back and the grid can be opened again in the same turn.
        ASSERT_TRUE(Tap("//panelFichas/close"));
        ASSERT_TRUE(Tap("//panelJuego/zoomCards"));
        EXPECT_TRUE(MarkedCells().empty());
    }
}

TEST_F(BoardViewTest, NoMarksWithTheAssistantOff) {
    StartMatch(1);
    ChooseAndPlay(3, 10);
    // Set after StartMatch because the start of the match writes ASSISTANT back to 1; set earlier,
    // the 0 would be lost.
    prefs.SetInt("ASSISTANT", 0);
    Ask("other", "otherBeard");
    ASSERT_TRUE(Tap("//panelRespuesta"));
    EXPECT_TRUE(MarkedCells().empty());
}

TEST_F(BoardViewTest, EachPlayersGridHasThatPlayersColourAndBoard) {
    StartMatch(2);
    ChooseAndPlay(3, 10);
    ControlPartida& m = Match();
    LayDown("P2Board0", 9);
    for (const int side : {1, 2}) {
        SCOPED_TRACE("player " + std::to_string(side));
        // The turn is assigned directly, so the grid is opened for each side without the hand-over
        // in between.
        m.turnoDe = side;
        ASSERT_TRUE(Tap("//panelJuego/zoomCards"));
        EXPECT_EQ(ImageAt("//panelFichas/5")->color, options::BoardColors(side == 1 ? 3 : 9));
        // Side 2 must see its own card 9 and not the cell 1 that side 1 crossed in the pass
        // before.
        EXPECT_EQ(CrossedCells(), side == 1 ? std::set<int>{} : std::set<int>{9});
        ASSERT_TRUE(Tap("//panelFichas/" + std::to_string(side == 1 ? 1 : 2)));
        ASSERT_TRUE(Tap("//panelFichas/close"));
    }
    // Player 1 laid down one card, 24 - 1 = 23. Player 2 has card 9 from the setup and card 2 from
    // the grid, 24 - 2 = 22.
    EXPECT_EQ(Text("//panelPlayer/remaining"), "23 / 24");
    EXPECT_EQ(Text("//panelCPU/remaining"), "22 / 24");
    EXPECT_EQ(m.restantesPlayer2, 22);
    EXPECT_TRUE(LiesOn("P1Board0", 1));
    EXPECT_FALSE(LiesOn("P2Board0", 1));
    EXPECT_TRUE(LiesOn("P2Board0", 2));
}

TEST_F(BoardViewTest, TheComputersRulingsFallOnItsBoardWhenTheAnswerIsDismissed) {
    StartMatch(1);
    ChooseAndPlay(3, 10);
    ControlPartida& m = Match();
    const std::set<int> ruled{1, 4, 8, 15, 16, 22};
    // The rulings are flags on the cards of P1Board0, while the cards that must fall are the same
    // numbers on P2Board0, the computer's board.
    for (int n : ruled) Card("P1Board0", n).descartadaPorCPU = true;
    m.turnoDe = 2;
    Ui().MostrarRespuesta("Q", "A");
    Wait(0.5); // a just-shown answer ignores taps for half a second
    ASSERT_TRUE(Tap("//panelRespuesta"));
    EXPECT_EQ(Where([&](int n) { return LiesOn("P2Board0", n); }), ruled);
    // Six cards ruled out of 24 leave 18.
    EXPECT_EQ(ComputersCountShown(), "18 / 24");
    EXPECT_EQ(m.turnoDe, 1);
    EXPECT_TRUE(Up("//panelJuego"));
    EXPECT_FALSE(Up("//panelFichas")) << "the person rules nothing out after the computer's question";
}

} // namespace
} // namespace ff
