// The clue in the clue window of the match screen: one true feature of the
// opponent's character, among those on which the asking side's standing
// cards still differ.
#include "rules/Clues.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "GameFixture.hpp"
#include "localization/Localizator.hpp"
#include "match/ControlPartida.hpp"
#include "match_ui/ControlInterfaz.hpp"
#include "platform/ui/Label.hpp"
#include "rules/QuestionTypes.hpp"

namespace ff {
namespace {

namespace qt = question_types;

// --- the window of the match screen ---------------------------------------------------------

const char* const kOffer[] = {"video", "confirm", "cancel"};

class CluesTest : public testing::GameFixture {
protected:
    /// A match scene with a clue window under the screen's panelRewarded, the
    /// way the clue panel opens it: only the offer showing.
    void StartMatch(int players, int turn) {
        prefs.SetInt("PLAYERS", players);
        Start("room1");
        Object* panel = engine.CreateObject("panelRewarded");
        ventana_ = panel->CreateChild("ventana");
        const std::vector<std::string> shows = {
            "closeRewarded", "pistaTitle", "si", "no",
            "pelomarron", "pelonegro", "peloamarillo", "pelonaranja", "pelostylelargo", "pelostylecorto", "pelostylecalvo",
            "ojosmarron", "ojosverde", "ojosazul", "skinblanco", "skinnegro",
            "gafas", "pendientes", "barba", "bigote", "sombrero", "accesoriopelo"};
        for (const char* name : kOffer) ventana_->CreateChild(name);
        for (const auto& name : shows) ventana_->CreateChild(name);
        ventana_->FindChild("pistaTitle")->AddComponent<Label>();
        ResetWindow();
        Ui().panelRewarded = panel;
        Match().turnoDe = turn;
        SetSecrets(1, 2);
    }
    void SetSecrets(int p1, int p2) {
        Match().personajePlayer = &Card("P1Board0", p1);
        Match().personajePlayer2 = &Card("P2Board0", p2);
    }
    /// Back to the offer, as the clue panel shows it on opening.
    void ResetWindow() {
        for (const auto& child : ventana_->children()) child->SetActive(false);
        for (const char* name : kOffer) ventana_->FindChild(name)->SetActive(true);
        Title().clear();
    }
    /// Stands only the cards `keep` of a board; the others are ruled out by its owner.
    void StandOnly(const char* board, std::set<int> keep) {
        for (int n = 1; n <= 24; ++n) Card(board, n).descartadaPorPlayer = !keep.count(n);
    }
    /// Makes card `to` of `board` the same character as `from`, name aside.
    void Twin(const char* board, int from, int to) {
        const fichaAtributos& a = Card(board, from);
        fichaAtributos& b = Card(board, to);
        b.peloColor = a.peloColor;
        b.peloLongitud = a.peloLongitud;
        b.colorOjos = a.colorOjos;
        b.colorPiel = a.colorPiel;
        b.tieneGafas = a.tieneGafas;
        b.tienePendientes = a.tienePendientes;
        b.tieneBarba = a.tieneBarba;
        b.tieneBigote = a.tieneBigote;
        b.tieneSombrero = a.tieneSombrero;
        b.tieneAccesorioPelo = a.tieneAccesorioPelo;
    }

    bool Shown(const std::string& name) { return ventana_->FindChild(name)->activeSelf(); }
    std::string& Title() { return ventana_->FindChild("pistaTitle")->GetComponent<Label>()->text; }
    /// The feature child the clue shows (the window's children but the
    /// offer, the frame and the yes/no marks), or "" when none; fails on two.
    std::string FeatureShown() {
        static const std::set<std::string> frame = {"video", "confirm", "cancel", "closeRewarded", "pistaTitle", "si", "no"};
        std::string found;
        for (const auto& child : ventana_->children()) {
            if (frame.count(child->name()) || !child->activeSelf()) continue;
            EXPECT_TRUE(found.empty()) << "two features shown: " << found << " and " << child->name();
            found = child->name();
        }
        return found;
    }

    /// Checks that the window shows a true clue about `rival` and returns its
    /// feature child.
    std::string CheckClueAbout(const fichaAtributos& rival) {
        static const std::map<std::string, std::string> words = {
            {"marron", "Brown"}, {"negro", "Black"}, {"amarillo", "Blonde"}, {"naranja", "Ginger"}, {"verde", "Green"},
            {"azul", "Blue"},    {"corto", "Short"}, {"largo", "Long"},      {"calvo", "Bald"}};
        static const std::map<std::string, std::pair<bool fichaAtributos::*, const char*>> flags = {
            {"gafas", {&fichaAtributos::tieneGafas, "Glasses"}},
            {"pendientes", {&fichaAtributos::tienePendientes, "Earrings"}},
            {"barba", {&fichaAtributos::tieneBarba, "Beard"}},
            {"bigote", {&fichaAtributos::tieneBigote, "Moustache"}},
            {"sombrero", {&fichaAtributos::tieneSombrero, "Hat / Cap"}},
            {"accesoriopelo", {&fichaAtributos::tieneAccesorioPelo, "Hair accessories"}}};
        for (const char* name : kOffer) EXPECT_FALSE(Shown(name)) << name;
        EXPECT_TRUE(Shown("closeRewarded"));
        EXPECT_TRUE(Shown("pistaTitle"));
        const std::string shown = FeatureShown();
        if (auto flag = flags.find(shown); flag != flags.end()) {
            const bool has = rival.*(flag->second.first);
            EXPECT_EQ(Shown("si"), has) << shown;
            EXPECT_EQ(Shown("no"), !has) << shown;
            EXPECT_EQ(Title(), Localizator::GetLoc(flag->second.second));
            return shown;
        }
        EXPECT_FALSE(Shown("si") || Shown("no")) << "marks belong to the yes/no features";
        const auto ends = [&](const std::string& prefix, const std::string& value) { return shown == prefix + value; };
        if (ends("skin", rival.colorPiel)) {
            EXPECT_EQ(Title(), Localizator::GetLoc("Skin"));
        } else if (ends("pelostyle", rival.peloLongitud)) {
            EXPECT_EQ(Title(), Localizator::GetLoc(words.at(rival.peloLongitud)));
        } else if (ends("pelo", rival.peloColor)) {
            EXPECT_EQ(Title(), Localizator::GetLoc(words.at(rival.peloColor)));
        } else if (ends("ojos", rival.colorOjos)) {
            EXPECT_EQ(Title(), Localizator::GetLoc(words.at(rival.colorOjos)));
        } else {
            ADD_FAILURE() << "\"" << shown << "\" is no true clue about " << rival.nombre;
        }
        return shown;
    }

    Object* ventana_ = nullptr;
};

TEST_F(CluesTest, WithNothingRuledOutEveryFeatureCanComeUpAndEachClueIsTrue) {
    StartMatch(1, 1);
    std::set<std::string> features;
    for (std::uint32_t seed = 1; seed <= 80; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ResetWindow();
        engine.random().Seed(seed);
        Match().ObtenerPista();
        std::string shown = CheckClueAbout(*Match().personajePlayer2);
        // Name the feature, not its value.
        for (const char* prefix : {"pelostyle", "pelo", "ojos", "skin"})
            if (shown.rfind(prefix, 0) == 0) {
                shown = prefix;
                break;
            }
        features.insert(shown);
    }
    EXPECT_EQ(features.size(), 10u);
}

TEST_F(CluesTest, ABaldRivalsCluesAllHaveATitleAndAPicture) {
    StartMatch(1, 1);
    SetSecrets(1, 4); // Dario: bald, no hair colour
    ASSERT_TRUE(Match().personajePlayer2->peloColor.empty());
    std::set<std::string> shown;
    for (std::uint32_t seed = 1; seed <= 80; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ResetWindow();
        engine.random().Seed(seed);
        Match().ObtenerPista();
        shown.insert(CheckClueAbout(*Match().personajePlayer2));
        EXPECT_FALSE(Title().empty());
    }
    EXPECT_FALSE(shown.count("")) << "a clue whose picture the window lacks";
    EXPECT_TRUE(shown.count("pelostylecalvo")) << "the length still tells";
    EXPECT_EQ(shown.size(), 9u) << "every feature but the hair colour";
}

TEST_F(CluesTest, AFeatureAllStandingCardsShareGivesNoClue) {
    StartMatch(1, 1);
    std::set<int> brownHaired;
    for (int n = 1; n <= 24; ++n)
        if (Card("P1Board0", n).peloColor == "marron") brownHaired.insert(n);
    ASSERT_GE(brownHaired.size(), 3u);
    StandOnly("P1Board0", brownHaired);
    SetSecrets(1, 1); // the opponent's character has black hair
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        ResetWindow();
        engine.random().Seed(seed);
        Match().ObtenerPista();
        const std::string shown = CheckClueAbout(*Match().personajePlayer2);
        EXPECT_FALSE(shown.rfind("pelo", 0) == 0 && shown.rfind("pelostyle", 0) != 0) << shown;
    }
}

TEST_F(CluesTest, AGlassesClueAboutSomeoneWithoutThemShowsNo) {
    StartMatch(1, 1);
    // Two standing cards that differ only in their glasses.
    Twin("P1Board0", 2, 3);
    Card("P1Board0", 3).tieneGafas = !Card("P1Board0", 2).tieneGafas;
    StandOnly("P1Board0", {2, 3});
    SetSecrets(1, 3); // Celia wears no glasses
    ASSERT_FALSE(Match().personajePlayer2->tieneGafas);
    Match().ObtenerPista();
    EXPECT_TRUE(Shown("gafas"));
    EXPECT_TRUE(Shown("no"));
    EXPECT_FALSE(Shown("si"));
    EXPECT_EQ(Title(), Localizator::GetLoc("Glasses"));
    EXPECT_EQ(FeatureShown(), "gafas");
}

TEST_F(CluesTest, BrownEyesAndBrownHairShareTheirTitle) {
    StartMatch(1, 1);
    Twin("P1Board0", 4, 5);
    Card("P1Board0", 5).colorOjos = "verde"; // 4 has brown eyes
    StandOnly("P1Board0", {4, 5});
    Match().personajePlayer2 = &Card("P2Board0", 1); // Amara: brown eyes
    Match().ObtenerPista();
    EXPECT_EQ(FeatureShown(), "ojosmarron");
    const std::string eyes = Title();
    EXPECT_EQ(eyes, Localizator::GetLoc("Brown"));

    ResetWindow();
    Twin("P1Board0", 2, 5); // 2 is Bruno: brown hair
    Card("P1Board0", 5).peloColor = "negro";
    StandOnly("P1Board0", {2, 5});
    Match().personajePlayer2 = &Card("P2Board0", 2);
    Match().ObtenerPista();
    EXPECT_EQ(FeatureShown(), "pelomarron");
    EXPECT_EQ(Title(), eyes);
}

TEST_F(CluesTest, OnPlayerTwosTurnTheClueIsAboutPlayerOneOnPlayerTwosBoard) {
    StartMatch(2, 2);
    // Player 1's board has one card left: it cannot give a clue. Player 2's
    // two standing cards, Amara and Bruno, differ on all but the hat.
    StandOnly("P1Board0", {7});
    StandOnly("P2Board0", {1, 2});
    SetSecrets(1, 2);
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ResetWindow();
        engine.random().Seed(seed);
        Match().ObtenerPista();
        EXPECT_NE(CheckClueAbout(*Match().personajePlayer), "sombrero");
    }
    // The same standing cards on player 1's turn: nothing to tell.
    ResetWindow();
    Match().turnoDe = 1;
    Match().ObtenerPista();
    EXPECT_EQ(FeatureShown(), "");
}

TEST_F(CluesTest, WithOneCardStandingTheWindowKeepsItsOffer) {
    StartMatch(1, 1);
    StandOnly("P1Board0", {9});
    Match().ObtenerPista();
    for (const char* name : kOffer) EXPECT_TRUE(Shown(name)) << name;
    EXPECT_FALSE(Shown("closeRewarded"));
    EXPECT_FALSE(Shown("pistaTitle"));
    EXPECT_EQ(FeatureShown(), "");
    EXPECT_EQ(Title(), "");
}

} // namespace
} // namespace ff
