#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "rules/Characters.hpp"

namespace ff {

/// The game's drawn pictures, as SVG text: the character portraits of the
/// three picture sets and their companions (card back, menu previews, clue
/// icons). The build rasterizes them; nothing here touches files.
namespace portrait_art {

/// A picture set, numbered by the board design that shows it: 0 Classic, 1 Arcade, 2 Garden.
enum class Style { Classic = 0, Arcade = 1, Garden = 2 };

inline constexpr Style kStyles[] = {Style::Classic, Style::Arcade, Style::Garden};
inline constexpr int kPortraitWidth = 256;
inline constexpr int kPortraitHeight = 320;

/// The folder under "chars/" holding the set: PictureFolder of its board design.
const char* FolderOf(Style style);
/// The set drawn on board design `board` (0..2; anything else is Classic).
Style StyleOfBoard(int board);

/// Fill colours of the features, so a picture can be checked for them.
/// Hair: "marron", "negro", "amarillo", "naranja"; "" for anything else.
std::string_view HairColour(std::string_view peloColor);
/// Iris: "marron", "verde", "azul"; "" for anything else.
std::string_view EyeColour(std::string_view colorOjos);
/// Skin: "blanco" or "negro" (anything else is drawn light).
std::string_view SkinColour(std::string_view colorPiel);

/// The portrait of card `cardNumber` (1..24, which only picks the neutral
/// looks: face shape, clothes, expression, background tint) showing exactly
/// the features of `c`. 256 x 320. Each drawn feature sits in a group whose
/// class names it: "gafas", "pendientes", "barba", "bigote", "sombrero",
/// "accesorioPelo", and the hair as "pelo-largo", "pelo-corto" or "calvo".
std::string Portrait(const CharacterDef& c, int cardNumber, Style style);

/// The back of a card, shown before a secret character is picked. 256 x 320.
std::string CardBack();

/// A square head-and-shoulders crop of card `cardNumber` in `style`. 256 x 256.
std::string MenuPreview(int cardNumber, Style style);

/// The names of the clue pictures: the clue child of every question type
/// ("pelostylelargo", ..., "skinnegro"), then the marks "si" and "no".
const std::vector<std::string>& ClueNames();
/// The clue icon `name`, 128 x 128; empty for a name not in ClueNames().
std::string Clue(const std::string& name);

/// The names of the screens' icons: the match screen's turn arrow, stars,
/// logos, coin sides, cell marks and control icons ("arrow", "star", ...,
/// "exit"), then the menu's: the nine language flags ("flag_en", ...,
/// "flag_zh"), the roulette wheel and its light, chest, gift, shop, lock,
/// check mark, the prize pictures ("coins", "chest_open", "palette", drawn
/// white to take the tint of the colour won), the chest's glow ("radial"),
/// globe, player figures, the game's logo and the forward arrow ("next").
const std::vector<std::string>& IconNames();
/// Pixel size of a rasterized icon.
struct IconSize {
    int width;
    int height;
};
/// 256 x 256, except "confetti" (a 1024 x 512 strip), the flags (384 x 256)
/// and the wheel and logo (512 x 512).
IconSize SizeOfIcon(const std::string& name);
/// The icon `name` at SizeOfIcon(name); empty for a name not in IconNames().
std::string Icon(const std::string& name);

/// One page showing the 24 characters in the three sets, each labelled with
/// its name and features.
std::string CharacterSheet();

/// A picture the game loads: its resource path (no extension), its SVG and
/// the pixel size to rasterize it at.
struct Picture {
    std::string path;
    std::string svg;
    int width;
    int height;
};

/// Every picture the game loads, in a fixed order: the 72 portraits
/// ("chars/<folder>/Materials/<n>"), "chars/ask", the menu previews
/// ("menu/boards/<b>/<k>", k = 1..4: cards 1, 2, 11 and 16 in board b's set)
/// the clues ("clues/<name>") and the match screen's icons ("ui/<name>").
std::vector<Picture> AllPictures();

} // namespace portrait_art
} // namespace ff
