/*
 * Builds the game's pictures as SVG text: card portraits in three styles, the card back, menu
 * previews, question clues, icons and a contact sheet. A card number seeds Pick, LookOf turns the
 * picks into a Look, a Pen holds the style's outlines and id prefix, and Figure appends shapes to
 * one string in painting order. CardBody puts definitions, background, figure and name plate
 * together, and Document adds the svg root. Clue and Icon choose a drawing by name and return an
 * empty string for an unknown one. Output depends on the arguments and constant tables alone, so
 * repeated calls give identical text. AllPictures gathers the results with their paths and sizes.
 */
#include "content/PortraitArt.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <utility>

#include "rules/Board.hpp"
#include "rules/QuestionTypes.hpp"

namespace ff::portrait_art {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Formats into a stack buffer first and goes to the heap only for longer text, so the many short
// tags cost one pass. A formatting error gives an empty string. The attribute lets the compiler
// check the arguments against the format, which matters with calls that pass a dozen or more
// numbers.
[[gnu::format(printf, 1, 2)]] std::string Fmt(const char* fmt, ...) {
    char buf[1024];
    va_list ap;
    va_start(ap, fmt);
    const int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (n < 0) return {};
    // vsnprintf returns the length without the closing NUL, hence the strict comparison: 1023
    // characters fit the buffer, while 1024 would already have lost their last one.
    if (static_cast<std::size_t>(n) < sizeof buf) return std::string(buf, static_cast<std::size_t>(n));
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    // The first vsnprintf used up the argument list, so it has to be started again before a second
    // pass reads the same arguments.
    va_start(ap, fmt);
    std::vsnprintf(big.data(), big.size(), fmt, ap);
    va_end(ap);
    // Drops the extra byte that was reserved for the NUL vsnprintf writes, so that later appends
    // do not leave a zero inside the SVG.
    big.resize(static_cast<std::size_t>(n));
    return big;
}

// Works in one pass over the source, so an ampersand produced here is not escaped again. Calling
// it twice on the same text would do that: & becomes &amp;amp;. Bytes of multi-byte UTF-8
// characters go through untouched. Text such as character names must pass here before it enters a
// tag.
std::string Escape(std::string_view text) {
    std::string out;
    for (char ch : text) {
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += ch;
        }
    }
    return out;
}

// ---------------------------------------------------------------- colours

struct Rgb {
    double r, g, b;
};

// Expects "#rrggbb" and reads digit pairs at positions 1, 3 and 5; "#9b5b2e" gives 155, 91, 46.
// Setting bit 0x20 makes capital letters lower case. A string of another length, the empty one
// included, counts as black, but the digits themselves are not checked.
Rgb ToRgb(std::string_view hex) {
    auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    auto byte = [&](std::size_t i) { return nibble(hex[i]) * 16 + nibble(hex[i + 1]); };
    if (hex.size() != 7) return {0, 0, 0};
    return {double(byte(1)), double(byte(3)), double(byte(5))};
}

// Clamps before rounding, so a mix with t outside 0 to 1 still gives two hex digits per channel
// instead of a longer, malformed colour.
std::string ToHex(Rgb c) {
    auto clamp = [](double v) { return int(std::lround(v < 0 ? 0 : v > 255 ? 255 : v)); };
    return Fmt("#%02x%02x%02x", clamp(c.r), clamp(c.g), clamp(c.b));
}

// Moves each channel from a towards b by the fraction t: 0 gives a, 1 gives b. Shade("#ffffff",
// 0.2) takes 51 from 255 and gives "#cccccc"; Tint("#000000", 0.2) gives "#333333". The result is
// rounded to whole channel values, so nested calls round more than once.
std::string Mix(std::string_view a, std::string_view b, double t) {
    const Rgb x = ToRgb(a), y = ToRgb(b);
    return ToHex({x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t});
}
std::string Shade(std::string_view c, double t) { return Mix(c, "#000000", t); }
std::string Tint(std::string_view c, double t) { return Mix(c, "#ffffff", t); }

// The feature colours are the same in every set, so a hair colour or an eye
// colour means one thing whichever board is on the table.
constexpr const char* kHairBrown = "#9b5b2e";
// The hair strings also work as keys: HairShine, BrowColour, LookOf, FacialHair and Beard compare
// a hair colour with them by content. A colour may change here freely, as long as HairColour goes
// on returning these same constants.
constexpr const char* kHairBlack = "#1d1b22";
constexpr const char* kHairBlonde = "#f3cf55";
constexpr const char* kHairGinger = "#e0602a";
// The bald keep their beards and brows grey: no hair colour to suggest.
constexpr const char* kBaldBeard = "#aaa49c";
constexpr const char* kBaldBrow = "#6f6862";
constexpr const char* kSkinLight = "#f8d5b8";
constexpr const char* kSkinDark = "#6a432f";
constexpr const char* kInk = "#2a1d1f";

// Black and blonde have highlights of their own, a bluish grey and a pale cream; the other colours
// are lightened by 30 percent. Callers draw shine only when there is hair, so the empty colour
// does not arrive here.
std::string HairShine(std::string_view hair) {
    if (hair == kHairBlack) return "#59607e";
    if (hair == kHairBlonde) return "#fff3b8";
    return Tint(hair, 0.3);
}

// Tests the colour, not the length: a character whose length is "calvo" but whose colour is known
// still gets brows in that colour, and the grey is for an empty one.
std::string BrowColour(std::string_view hair) {
    if (hair.empty()) return kBaldBrow;
    if (hair == kHairBlonde) return "#c4962c";
    if (hair == kHairBlack) return kHairBlack;
    return Shade(hair, 0.2);
}

// ---------------------------------------------------------------- geometry

struct Pt {
    double x, y;
};

// A closed Catmull-Rom curve through `p`: organic outlines from a few points.
std::string Smooth(const std::vector<Pt>& p) {
    const std::size_t n = p.size();
    // Two points or fewer enclose no area, so the path data is empty and nothing is drawn. The
    // check also keeps the modulo below away from zero.
    if (n < 3) return {};
    std::string d = Fmt("M%.1f,%.1f", p[0].x, p[0].y);
    for (std::size_t i = 0; i < n; ++i) {
        // The neighbours wrap round the ends, which closes the curve without a corner. Each span
        // becomes a cubic whose handles are a sixth of the distance between the points on either
        // side. For the square (0,0), (60,0), (60,60), (0,60) the first span runs from (0,0) to
        // (60,0) with handles (10,-10) and (50,-10), so it bulges slightly outwards.
        const Pt& p0 = p[(i + n - 1) % n];
        const Pt& p1 = p[i];
        const Pt& p2 = p[(i + 1) % n];
        const Pt& p3 = p[(i + 2) % n];
        d += Fmt("C%.1f,%.1f %.1f,%.1f %.1f,%.1f", p1.x + (p2.x - p0.x) / 6, p1.y + (p2.y - p0.y) / 6,
                 p2.x - (p3.x - p1.x) / 6, p2.y - (p3.y - p1.y) / 6, p2.x, p2.y);
    }
    return d + "Z";
}

// A closed outline with sharp corners.
std::string Poly(const std::vector<Pt>& p) {
    std::string d;
    // The first point opens the path with M and the others add straight lines. The spiky haircut
    // uses this in place of Smooth, which would round off its tips.
    for (std::size_t i = 0; i < p.size(); ++i) d += Fmt("%c%.1f,%.1f", i ? 'L' : 'M', p[i].x, p[i].y);
    return d + "Z";
}

// Deterministic variety: the same card always gets the same looks.
std::uint32_t Scramble(std::uint32_t x) {
    // Unsigned arithmetic wraps in a defined way, so the pictures come out the same on every
    // platform. Each step can be undone, so two different inputs never give the same output; zero
    // stays zero.
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
// Returns a number from 0 to count - 1 that is fixed by card and salt; count must be above zero. A
// separate salt per trait keeps the choices independent, so a new trait with a new salt leaves
// existing portraits alone. Changing a salt or a count redraws that trait across the deck. Reusing
// both on purpose gives the same answer in two places, as Background and NamePlate do for the
// Classic tint.
int Pick(int card, int salt, int count) {
    return int(Scramble(std::uint32_t(card) * 0x9e3779b1U + std::uint32_t(salt) * 0x85ebca77U) % std::uint32_t(count));
}

// The head: centre of the face, half width, height of the skull above the
// centre and of the jaw below it, and how square the chin is.
struct Head {
    double cx = 128, cy = 150;
    // jaw is how far the outline's handle drops straight down from the ear, and chinW how far the
    // handles at chin level reach to each side; larger values of both make the face squarer. The
    // square face has 58 and 42 where the heart has 40 and 18.
    double w, top, low, chinW, jaw;
};

// Evaluates a cubic Bezier: t = 0 gives a, t = 1 gives d, and b and c pull the curve without lying
// on it. Jaw uses it to follow the face, and the Garden vines to place their leaves.
Pt Cubic(Pt a, Pt b, Pt c, Pt d, double t) {
    const double u = 1 - t;
    return {u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x,
            u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y};
}

// The right half of the jaw line, from the ear down to the chin.
Pt Jaw(const Head& h, double t) {
    // These four points must stay the same as the right-hand curve in FacePath, or the beard
    // leaves the edge of the face. On the round head t = 0 is (191,150) at the ear, t = 0.5 is
    // (172.25,204.25) and t = 1 is (128,224) at the chin.
    return Cubic({h.cx + h.w, h.cy}, {h.cx + h.w, h.cy + h.jaw}, {h.cx + h.chinW, h.cy + h.low}, {h.cx, h.cy + h.low},
                 t);
}

// Starts at the left ear, goes over the skull in half an ellipse, then down the right jaw to the
// chin and up the left. The two arc ends are 2w apart and the horizontal radius is w, so the arc
// peaks exactly top units above the centre: y = 78 on the round head.
std::string FacePath(const Head& h) {
    return Fmt("M%.1f,%.1f A%.1f,%.1f 0 0 1 %.1f,%.1f C%.1f,%.1f %.1f,%.1f %.1f,%.1f C%.1f,%.1f %.1f,%.1f %.1f,%.1fZ",
               h.cx - h.w, h.cy, h.w, h.top, h.cx + h.w, h.cy, h.cx + h.w, h.cy + h.jaw, h.cx + h.chinW, h.cy + h.low,
               h.cx, h.cy + h.low, h.cx - h.chinW, h.cy + h.low, h.cx - h.w, h.cy + h.jaw, h.cx - h.w, h.cy);
}

// ---------------------------------------------------------------- looks

// Everything about a card that no question asks about.
struct Look {
    Head head;
    // These numbers choose branches in Figure's drawing methods. The switches let their last shape
    // be the default branch, so a new shape needs its own case before that as well as a larger
    // count in LookOf.
    int shortCut;  // 0 crop, 1 swept, 2 spiky, 3 curly
    int longCut;   // 0 centre parting, 1 fringe, 2 side parting
    bool wavy;
    int hat;        // 0 cap, 1 beanie, 2 trilby, 3 bowler
    int accessory;  // 0 bow, 1 flower, 2 clip
    int mouth;      // 0 smile, 1 laugh, 2 smirk, 3 small smile
    // An index from 0 to 2 into the table of lifts in Brows, which has exactly three entries.
    int brows;
    // 0 draws a small curve under the tip, 1 a rounded ball with a highlight, 2 a line down one
    // side that follows `side`.
    int nose;
    int collar;  // 0 crew, 1 v-neck, 2 shirt collar, 3 turtleneck
    bool stripes;
    int frames;   // 0 round, 1 square, 2 wide
    int earring;  // 0 hoop, 1 drop
    int tache;    // 0 bushy, 1 handlebar, 2 trim
    int side;     // +1 or -1: which way the parting, the cap and the bow go
    // Half the width of the torso at the bottom of the picture, between 98 and 113, measured from
    // the centre of the face.
    double shoulders;
    std::string shirt, trim, hatColour, hatBand, accColour, earColour, frameColour;
    int tint;
};

// Hues near `hair` would blur the hair's edge against clothes or a hat.
bool ClashesWithHair(std::string_view colour, std::string_view hair) {
    // A bald head has no hair edge to lose, so any colour will do.
    if (hair.empty()) return false;
    const Rgb a = ToRgb(colour), b = ToRgb(hair);
    // The distance is the sum of the three channel differences, from 0 to 765. Ginger hair
    // (224,96,42) against the shirt #e45b5b (228,91,91) gives 4 + 5 + 49 = 58 and clashes; against
    // #3b82c4 it gives 165 + 34 + 154 = 353 and does not.
    const double d = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    return d < 170;
}

// Starts at the entry Pick gives and walks round the palette until a colour neither clashes with
// the hair nor equals `avoid`. `avoid` is compared as text, so it rules out an identical colour,
// not a similar one. The palette must not be empty, since its size is the divisor in Pick.
std::string PickColour(int card, int salt, const std::vector<const char*>& palette, std::string_view hair,
                       std::string_view avoid = {}) {
    const int start = Pick(card, salt, int(palette.size()));
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const char* c = palette[(std::size_t(start) + i) % palette.size()];
        if (!ClashesWithHair(c, hair) && avoid != c) return c;
    }
    // Nothing in the palette qualified, so the first choice stands even though it clashes: a shirt
    // always gets some colour.
    return palette[std::size_t(start)];
}

Look LookOf(const CharacterDef& c, int card) {
    static const Head kFaces[] = {
        {128, 150, 63, 72, 74, 34, 46},  // round
        {128, 150, 58, 74, 80, 26, 50},  // oval
        {128, 150, 62, 70, 75, 42, 58},  // square
        {128, 150, 61, 73, 79, 18, 40},  // heart
    };
    const std::string hair{HairColour(c.peloColor)};
    Look k{};
    // The counts here must match the shapes that exist: four faces in the table above, and as many
    // haircuts, hats, mouths and so on as Figure can draw. The salts 1 to 17 and 20 to 23 in this
    // function belong to one trait each.
    k.head = kFaces[Pick(card, 1, 4)];
    k.shortCut = Pick(card, 2, 4);
    k.longCut = Pick(card, 3, 3);
    k.wavy = Pick(card, 4, 2) == 1;
    k.hat = Pick(card, 5, 4);
    k.accessory = Pick(card, 6, 3);
    k.mouth = Pick(card, 7, 4);
    k.brows = Pick(card, 8, 3);
    k.nose = Pick(card, 9, 3);
    k.collar = Pick(card, 10, 4);
    // One pick in three gives stripes, and likewise one in three gives drop earrings below, so the
    // plain shirt and the hoop are the common cases.
    k.stripes = Pick(card, 11, 3) == 0;
    k.frames = Pick(card, 12, 3);
    k.earring = Pick(card, 13, 3) == 0 ? 1 : 0;
    k.tache = Pick(card, 14, 3);
    k.side = Pick(card, 15, 2) ? 1 : -1;
    // Gives 98, 103, 108 or 113.
    k.shoulders = 98 + Pick(card, 16, 4) * 5;
    k.tint = Pick(card, 17, 8);
    k.shirt = PickColour(card, 20,
                         {"#3b82c4", "#e45b5b", "#41a67e", "#8a63c9", "#f29e38", "#2fb5b0", "#e86fa6", "#5a6fd6",
                          "#c9503a", "#6bb04a"},
                         hair);
    k.trim = Tint(k.shirt, 0.55);
    // Comes after the shirt because the shirt's colour is passed as the one to avoid. In the same
    // way trim and hatBand are lighter versions of colours that must already be set.
    k.hatColour = PickColour(card, 21, {"#d8433b", "#2f5fb3", "#3c9a5f", "#7a4fc2", "#1f9aa8"}, hair, k.shirt);
    k.hatBand = Tint(k.hatColour, 0.6);
    // The hair accessory gets a fixed contrasting colour on ginger and blonde hair; other hair,
    // and no hair, chooses between pink and yellow.
    if (hair == kHairGinger) k.accColour = "#36a9e8";
    else if (hair == kHairBlonde) k.accColour = "#e8345a";
    else k.accColour = Pick(card, 22, 2) ? "#ff5fa2" : "#ffd23f";
    // Gold reads on every hair colour but blonde.
    k.earColour = hair == kHairBlonde ? "#18b3c4" : "#f5c21b";
    const bool darkSkin = std::string_view(c.colorPiel) == "negro";
    // Both calls with salt 23 and count 3 return the same number, so the nested tests work as one
    // three-way choice. Dark skin chooses between two bright frames instead, as the blue, wine and
    // near-black ones would hardly show on it.
    k.frameColour = darkSkin ? (Pick(card, 23, 2) ? "#f0c24b" : "#e8434f")
                             : (Pick(card, 23, 3) == 0 ? "#2f5dbd" : Pick(card, 23, 3) == 1 ? "#b23a48" : "#262330");
    return k;
}

// ---------------------------------------------------------------- styles

// How a set paints: outlines, ids of shared definitions.
struct Pen {
    Style style;
    std::string id;  // prefix keeping ids unique when pictures share a page

    // Ref is the way to use what Id names: with the prefix "p", Id("card") gives "pcard" for the
    // definition and Ref("card") gives "url(#pcard)". Both must get the same name, and the
    // definition must be in the same document.
    std::string Ref(const char* name) const { return "url(#" + id + name + ")"; }
    std::string Id(const char* name) const { return id + name; }

    // A filled shape with this set's outline.
    std::string Fill(std::string_view colour) const {
        // A string_view need not end in a NUL, which %s relies on, so the colour is copied first.
        // Fill and Hair return attributes to put inside a tag, whereas Line returns whole
        // elements.
        const std::string c{colour};
        switch (style) {
        case Style::Arcade:
            return Fmt("fill=\"%s\" stroke=\"#120e1f\" stroke-width=\"4\" stroke-linejoin=\"round\"", c.c_str());
        case Style::Garden:
            // A soft pencil line, the same brown whatever the paint.
            return Fmt("fill=\"%s\" stroke=\"#6d5846\" stroke-width=\"1.4\" stroke-opacity=\"0.6\" stroke-linejoin=\"round\"",
                       c.c_str());
        // Classic leaves the switch for the return below it: a thin outline in the fill's own
        // colour, 30 percent darker.
        case Style::Classic: break;
        }
        return Fmt("fill=\"%s\" stroke=\"%s\" stroke-width=\"1.6\" stroke-linejoin=\"round\"", c.c_str(),
                   Shade(c, 0.3).c_str());
    }
    // Hair (and beards): a firmer edge, so it stands off skin of a similar tone.
    std::string Hair(std::string_view colour) const {
        // The comic outline is already dark and 4 wide, so Arcade hair needs no stronger edge of
        // its own.
        if (style == Style::Arcade) return Fill(colour);
        const std::string c{colour};
        return Fmt("fill=\"%s\" stroke=\"%s\" stroke-width=\"2.6\" stroke-linejoin=\"round\"", c.c_str(),
                   Shade(c, 0.5).c_str());
    }
    // An unfilled stroke; the comic set draws it over a dark under-stroke.
    std::string Line(const std::string& d, std::string_view colour, double width) const {
        const std::string c{colour};
        std::string out;
        // Later elements paint over earlier ones, so the dark stroke has to come first. It is 4
        // units wider, which leaves a rim of 2 on each side of the coloured line.
        if (style == Style::Arcade)
            out += Fmt("<path d=\"%s\" fill=\"none\" stroke=\"#120e1f\" stroke-width=\"%.1f\" stroke-linecap=\"round\" "
                       "stroke-linejoin=\"round\"/>",
                       d.c_str(), width + 4);
        out += Fmt("<path d=\"%s\" fill=\"none\" stroke=\"%s\" stroke-width=\"%.1f\" stroke-linecap=\"round\" "
                   "stroke-linejoin=\"round\"/>",
                   d.c_str(), c.c_str(), width);
        return out;
    }
    // Eyes adds 0.8 to this for the lash line, which is then 4.0 wide in Arcade and 3.0 in the
    // other sets.
    double Thick() const { return style == Style::Arcade ? 3.2 : 2.2; }
};

// ---------------------------------------------------------------- the figure

struct Figure {
    // The first three members are references, so the character, the look and the pen must outlive
    // the Figure. CardBody keeps the last two as locals for as long as it draws. It also fills
    // this struct by position, so the order of the members matters.
    const CharacterDef& c;
    const Look& k;
    const Pen& pen;
    // Filled from the character's hair colour alone, without regard to the length; Draw is what
    // combines the two to decide whether the head is bald.
    std::string hair;  // "" for the bald
    std::string skin;
    bool darkSkin;
    // The drawing so far. The methods below only append, and SVG paints in document order, so the
    // order of the calls in Draw decides what covers what.
    std::string out;

    const Head& h() const { return k.head; }

    void Add(const std::string& s) { out += s; }

    // --- hair shapes

    // The skull's cover: an arc over the head down to the temples, then back
    // along `hairline` (right to left).
    std::vector<Pt> Cap(double grow, double lift, const std::vector<Pt>& hairline, int bumps, double bumpSize) const {
        std::vector<Pt> p;
        // grow widens the hair all round the skull, while lift raises only the crown. On the round
        // head, grow 6 and lift 5 give radii 69 and 83, so the hair peaks at y = 150 - 2 - 83 =
        // 65, against 78 for the skull.
        const double rx = h().w + grow, ry = h().top + grow + lift;
        p.push_back({h().cx - h().w + 1, h().cy + 4});
        // Four steps per bump sample its start, flank, peak and other flank, enough for Smooth to
        // round it. Seven bumps make 28 steps. Without bumps the arc has 16 steps and so 17
        // points, a number TopHair counts on when it raises the spikes.
        const int steps = bumps > 0 ? bumps * 4 : 16;
        for (int i = 0; i <= steps; ++i) {
            // y grows downwards in SVG, so angles from pi to 2 pi have a negative sine and pass
            // over the head from left to right. That is why the hairline must be given from right
            // to left: it takes the outline back to where it began.
            const double t = kPi + kPi * i / steps;
            double r = 1.0;
            if (bumps > 0) r += bumpSize * std::abs(std::sin(t * bumps));
            p.push_back({h().cx + rx * r * std::cos(t), h().cy - 2 + ry * r * std::sin(t)});
        }
        p.push_back({h().cx + h().w - 1, h().cy + 4});
        // The hairline comes in by reference and may be shared, so each point is copied before a
        // hat lowers it. Points already below 34 units above the centre stay where they are.
        for (Pt q : hairline) {
            // Under a hat the fringe comes down far enough to show below the brim.
            if (c.sombrero) q.y = std::max(q.y, h().cy - 34);
            p.push_back(q);
        }
        return p;
    }

    // Reflects across the middle of the face. This also turns the direction of the points round,
    // so a hairline must be reversed afterwards before it goes to Cap.
    std::vector<Pt> Mirror(std::vector<Pt> p) const {
        for (Pt& q : p) q.x = 2 * h().cx - q.x;
        return p;
    }

    // Returns the lower edge of the short cuts from the right temple to the left, in offsets from
    // the centre of the face so that it fits the four head shapes. Both ends lie 5 or 6 units
    // inside the edge of the face.
    std::vector<Pt> ShortHairline() const {
        const double x = h().cx, y = h().cy, w = h().w;
        std::vector<Pt> p;
        switch (k.shortCut) {
        case 0:
            p = {{x + w - 5, y - 20}, {x + w - 16, y - 38}, {x + 26, y - 42}, {x + 10, y - 35},
                 {x - 8, y - 41}, {x - 30, y - 38}, {x - w + 16, y - 37}, {x - w + 5, y - 20}};
            break;
        case 1:
            p = {{x + w - 5, y - 22}, {x + w - 14, y - 44}, {x + 18, y - 50}, {x - 8, y - 40},
                 {x - 30, y - 30}, {x - w + 12, y - 24}, {x - w + 5, y - 14}};
            if (k.side < 0) {
                p = Mirror(p);
                // Mirroring made the points run from left to right. Without this the outline from
                // Cap would cross itself over the forehead.
                std::reverse(p.begin(), p.end());
            }
            break;
        case 2:
            p = {{x + w - 5, y - 20}, {x + w - 18, y - 40}, {x + 30, y - 30}, {x + 18, y - 44},
                 {x + 4, y - 30}, {x - 10, y - 44}, {x - 24, y - 31}, {x - 36, y - 44},
                 {x - w + 14, y - 32}, {x - w + 5, y - 20}};
            break;
        default:
            // Nine points across the forehead for the curls, every second one 6 units lower, on an
            // arch 10 units high in the middle. At i = 4, u is 0.5, so the point is at (x, y -
            // 40); at i = 0 it is at (x + w - 6, y - 30).
            for (int i = 0; i <= 8; ++i) {
                const double u = double(i) / 8;
                const double px = x + w - 6 - u * (2 * w - 12);
                const double py = y - 30 - 10 * std::sin(u * kPi) + (i % 2 ? 6 : 0);
                p.push_back({px, py});
            }
            break;
        }
        return p;
    }

    // Ends lower at the temples than most short cuts, about 8 units above the centre, so that the
    // top hair runs into the locks at the sides. The centre parting rises to 58 above the centre
    // on both sides of a notch at 52; the fringe stays near 30, straight across.
    std::vector<Pt> LongHairline() const {
        const double x = h().cx, y = h().cy, w = h().w;
        std::vector<Pt> p;
        switch (k.longCut) {
        case 0:
            p = {{x + w - 7, y - 8}, {x + w - 14, y - 34}, {x + 30, y - 50}, {x + 7, y - 58},
                 {x, y - 52}, {x - 7, y - 58}, {x - 30, y - 50}, {x - w + 14, y - 34}, {x - w + 7, y - 8}};
            break;
        case 1:
            p = {{x + w - 7, y - 8}, {x + w - 12, y - 30}, {x + 30, y - 32}, {x, y - 29},
                 {x - 30, y - 32}, {x - w + 12, y - 30}, {x - w + 7, y - 8}};
            break;
        default:
            p = {{x + w - 7, y - 10}, {x + w - 14, y - 36}, {x + 26, y - 56}, {x + 14, y - 60},
                 {x - 10, y - 44}, {x - 40, y - 26}, {x - w + 7, y - 8}};
            if (k.side < 0) {
                p = Mirror(p);
                std::reverse(p.begin(), p.end());
            }
            break;
        }
        return p;
    }

    // Adds one highlight along the upper left of the crown. grow should be a little more than the
    // one given to Cap, 9 for 7 and 8 for 6 in TopHair, as the stroke is measured from the skull.
    // It is left out under a hat, which would be painted over it.
    void Shine(double grow) {
        const double x = h().cx, y = h().cy, w = h().w, t = h().top + grow;
        const std::string d = Fmt("M%.1f,%.1f Q%.1f,%.1f %.1f,%.1f", x - w * 0.72, y - t * 0.55, x - w * 0.55,
                                  y - t * 0.95, x - w * 0.05, y - t * 1.02);
        Add(Fmt("<path d=\"%s\" fill=\"none\" stroke=\"%s\" stroke-width=\"5\" stroke-linecap=\"round\" "
                "stroke-opacity=\"0.75\"/>",
                d.c_str(), HairShine(hair).c_str()));
    }

    // Long hair behind the head, visible around the neck.
    void BackHair() {
        // Builds one wide shape from the crown down to the shoulders. Draw calls this before Body,
        // so the neck and shirt cover its middle and the hair shows only at the sides. It is 12
        // percent darker than the front hair, to look further back.
        const double x = h().cx, y = h().cy, w = h().w;
        const double wave = k.wavy ? 7 : 0;
        std::vector<Pt> p;
        for (int i = 0; i <= 16; ++i) {
            const double t = kPi + kPi * i / 16;
            p.push_back({x + (w + 13) * std::cos(t), y - 6 + (h().top + 13) * std::sin(t)});
        }
        // The right side from top to bottom. The wave is added to one point and taken from the
        // next, which makes the edge swing; straight hair has wave 0 and runs smoothly. The last
        // height is fixed on the card and does not move with the head.
        const std::vector<Pt> right = {
            {x + w + 17, y + 30}, {x + w + 24 + wave, y + 80}, {x + w + 26 - wave, y + 118}, {x + w + 22, 282}};
        for (const Pt& q : right) p.push_back(q);
        p.push_back({x + 30, 276});
        p.push_back({x - 30, 276});
        // The left side is the right one reflected and read backwards, so the outline goes on from
        // the bottom up to its start without crossing.
        for (auto it = right.rbegin(); it != right.rend(); ++it) p.push_back({2 * x - it->x, it->y});
        Add("<path d=\"" + Smooth(p) + "\" " + pen.Hair(Shade(hair, 0.12)) + "/>");
    }

    // Long hair falling in front of the shoulders on both sides.
    void Locks() {
        // Each lock is written once with offsets multiplied by s, so -1 gives the mirror image.
        // The inner edge begins 10 units inside the face; Face is drawn later and covers that
        // part, which hides the seam.
        const double x = h().cx, y = h().cy, w = h().w;
        const double wave = k.wavy ? 6 : 0;
        for (int s : {-1, 1}) {
            std::vector<Pt> p = {{x + s * (w - 10), y - 38}, {x + s * (w - 4), y + 8},  {x + s * (w - 6), y + 46},
                                 {x + s * (w - 2 + wave), y + 96}, {x + s * (w + 2), 300}, {x + s * (w + 14), 310},
                                 {x + s * (w + 30), 300}, {x + s * (w + 30 - wave), y + 100},
                                 {x + s * (w + 20 + wave), y + 44}, {x + s * (w + 14), y - 8}, {x + s * (w + 4), y - 40}};
            Add("<path d=\"" + Smooth(p) + "\" " + pen.Hair(hair) + "/>");
            // A strand line so the lock reads as hair, not as a scarf.
            const std::string strand = Fmt("M%.1f,%.1f C%.1f,%.1f %.1f,%.1f %.1f,%.1f", x + s * (w + 8), y + 10,
                                           x + s * (w + 12), y + 60, x + s * (w + 8 + wave), y + 110, x + s * (w + 14),
                                           292.0);
            Add(Fmt("<path d=\"%s\" fill=\"none\" stroke=\"%s\" stroke-width=\"3.5\" stroke-linecap=\"round\" "
                    "stroke-opacity=\"0.7\"/>",
                    strand.c_str(), HairShine(hair).c_str()));
        }
    }

    // Tests for "largo" first, so the short cuts below also serve any other length that Draw has
    // not treated as bald. Cuts 2 and 3 need their own outlines; crop and swept differ only in
    // their hairline.
    void TopHair() {
        if (std::string_view(c.peloLongitud) == "largo") {
            Add("<path d=\"" + Smooth(Cap(7, 4, LongHairline(), 0, 0)) + "\" " + pen.Hair(hair) + "/>");
            if (!c.sombrero) Shine(9);
            return;
        }
        if (k.shortCut == 2) {
            // No bumps are asked for, so the outline is the left temple at index 0, the 17 points
            // of the arc at 1 to 17, the right temple and then the hairline.
            std::vector<Pt> p = Cap(6, 4, ShortHairline(), 0, 0);
            // Spikes: push every other point of the crown outwards.
            for (std::size_t i = 2; i + 1 < 18 && i < p.size(); i += 2) {
                // Moves the even points from 2 to 16, eight spikes, 12 percent away from the
                // middle and 10 units up. The points between them stay and become the valleys, and
                // both ends of the arc stay down at the temples.
                p[i].x += (p[i].x - h().cx) * 0.12;
                p[i].y -= 10;
            }
            Add("<path d=\"" + Poly(p) + "\" " + pen.Hair(hair) + "/>");
        } else if (k.shortCut == 3) {
            Add("<path d=\"" + Smooth(Cap(6, 2, ShortHairline(), 7, 0.07)) + "\" " + pen.Hair(hair) + "/>");
        } else {
            Add("<path d=\"" + Smooth(Cap(6, 5, ShortHairline(), 0, 0)) + "\" " + pen.Hair(hair) + "/>");
        }
        if (!c.sombrero) Shine(8);
    }

    // Two highlights are all that marks a bald head, since no hair is drawn over the skull. The
    // large one is fainter on dark skin, where white stands out more.
    void Scalp() {
        const double x = h().cx, y = h().cy;
        Add(Fmt("<ellipse cx=\"%.1f\" cy=\"%.1f\" rx=\"20\" ry=\"9\" transform=\"rotate(-22 %.1f %.1f)\" "
                "fill=\"#ffffff\" fill-opacity=\"%s\"/>",
                x - 22, y - h().top * 0.78, x - 22, y - h().top * 0.78, darkSkin ? "0.35" : "0.6"));
        Add(Fmt("<ellipse cx=\"%.1f\" cy=\"%.1f\" rx=\"5\" ry=\"3\" fill=\"#ffffff\" fill-opacity=\"0.5\"/>", x + 4,
                y - h().top * 0.9));
    }

    // --- body and face

    void Body() {
        // sw is half the width of the shoulders, the one measure of the body that varies from card
        // to card.
        const double x = h().cx, sw = k.shoulders;
        // The outline ends at y = 332, below the 320 of the card, so its bottom edge is cut away
        // by the card's clip and the body seems to go on.
        const std::string torso = Fmt("M%.1f,332 C%.1f,280 %.1f,254 %.1f,246 L%.1f,246 C%.1f,254 %.1f,280 %.1f,332Z",
                                      x - sw, x - sw, x - sw + 26, x - 36, x + 36, x + sw - 26, x + sw, x + sw);
        // Neck first: the collar overlaps it.
        Add(Fmt("<path d=\"M%.1f,%.1f L%.1f,262 Q%.1f,270 %.1f,262 L%.1f,%.1fZ\" %s/>", x - 20, h().cy + 40, x - 21,
                x, x + 21, x + 20, h().cy + 40, pen.Fill(skin).c_str()));
        // The shadow of the chin on the neck. It must come after the neck and before Face, which
        // then leaves only its lower part showing.
        Add(Fmt("<ellipse cx=\"%.1f\" cy=\"%.1f\" rx=\"21\" ry=\"9\" fill=\"%s\"/>", x, h().cy + h().low + 2,
                Shade(skin, 0.18).c_str()));
        // Garden clothes are washed-out pastels; the other sets keep them bold.
        const std::string shirt = pen.style == Style::Garden ? Tint(k.shirt, 0.3) : k.shirt;
        Add("<path d=\"" + torso + "\" " + pen.Fill(shirt) + "/>");
        if (k.stripes) {
            // The stripes are plain bars across the whole card at y = 272, 292 and 312, and this
            // clip cuts them to the shirt. It repeats the torso path, so both always have the same
            // shape.
            Add("<clipPath id=\"" + pen.Id("torso") + "\"><path d=\"" + torso + "\"/></clipPath>");
            Add("<g clip-path=\"" + pen.Ref("torso") + "\" fill=\"" + k.trim + "\" fill-opacity=\"0.8\">");
            for (int yy = 272; yy < 330; yy += 20) Add(Fmt("<rect x=\"0\" y=\"%d\" width=\"256\" height=\"8\"/>", yy));
            Add("</g>");
        }
        // The collar goes on last because it covers the top edge of the shirt. The v-neck does so
        // with a wedge of skin colour, which looks like an opening in the cloth; the turtleneck
        // hides part of the neck too.
        switch (k.collar) {
        case 0:
            Add(pen.Line(Fmt("M%.1f,247 Q%.1f,276 %.1f,247", x - 34, x, x + 34), k.trim, 7));
            break;
        case 1:
            Add(Fmt("<path d=\"M%.1f,246 L%.1f,284 L%.1f,246Z\" %s/>", x - 30, x, x + 30, pen.Fill(skin).c_str()));
            Add(pen.Line(Fmt("M%.1f,246 L%.1f,284 L%.1f,246", x - 30, x, x + 30), k.trim, 5));
            break;
        case 2:
            Add(Fmt("<path d=\"M%.1f,244 L%.1f,268 L%.1f,282Z\" %s/>", x - 36, x - 2, x - 24, pen.Fill("#fbf7ef").c_str()));
            Add(Fmt("<path d=\"M%.1f,244 L%.1f,268 L%.1f,282Z\" %s/>", x + 36, x + 2, x + 24, pen.Fill("#fbf7ef").c_str()));
            break;
        default:
            Add(Fmt("<rect x=\"%.1f\" y=\"236\" width=\"56\" height=\"24\" rx=\"11\" %s/>", x - 28,
                    pen.Fill(k.trim).c_str()));
            break;
        }
    }

    // Drawn before Face: each ear is centred 2 units outside the head with a radius of 10, so the
    // inner 8 units disappear behind the face and the ear looks attached.
    void Ears() {
        for (int s : {-1, 1}) {
            const double ex = h().cx + s * (h().w + 2), ey = h().cy + 10;
            Add(Fmt("<ellipse cx=\"%.1f\" cy=\"%.1f\" rx=\"10\" ry=\"15\" %s/>", ex, ey, pen.Fill(skin).c_str()));
            Add(Fmt("<path d=\"M%.1f,%.1f Q%.1f,%.1f %.1f,%.1f\" fill=\"none\" stroke=\"%s\" stroke-width=\"2.5\" "
                    "stroke-linecap=\"round\"/>",
                    ex + s * 3, ey - 8, ex - s * 4, ey, ex + s * 2, ey + 8, Shade(skin, 0.25).c_str()));
        }
    }

    void Face() {
        Add("<path d=\"" + FacePath(h()) + "\" " + pen.Fill(skin) + "/>");
        // The other two sets shade the face with the outline and blush alone, so this clip is
        // defined just for Arcade.
        if (pen.style == Style::Arcade) {
            // Cel shading down the right side of the face.
            Add("<clipPath id=\"" + pen.Id("face") + "\"><path d=\"" + FacePath(h()) + "\"/></clipPath>");
            // A large ellipse mostly outside the head, of which the clip keeps the part on the
            // face. Its inner edge lies 1.25 - 0.55 = 0.7 of the half width from the centre: x =
            // 172.1 on the round head, whose face ends at 191.
            Add(Fmt("<ellipse cx=\"%.1f\" cy=\"%.1f\" rx=\"%.1f\" ry=\"%.1f\" fill=\"%s\" clip-path=\"%s\"/>",
                    h().cx + h().w * 1.25, h().cy + 10, h().w * 0.55, h().top + 20, Shade(skin, 0.16).c_str(),
                    pen.Ref("face").c_str()));
        }
        // A deeper red and a little more opacity on dark skin, where the light pink would look
        // chalky.
        const std::string blush = darkSkin ? "#c8505a" : "#ff8c8c";
        for (int s : {-1, 1})
            Add(Fmt("<ellipse cx=\"%.1f\" cy=\"%.1f\" rx=\"11\" ry=\"7\" fill=\"%s\" fill-opacity=\"%s\"/>",
                    h().cx + s * 38, h().cy + 30, blush.c_str(), darkSkin ? "0.45" : "0.4"));
    }

    void Eyes() {
        const std::string iris{EyeColour(c.colorOjos)};
        for (int s : {-1, 1}) {
            // The eyes are 25 units to each side on all heads. Brows and Glasses repeat this 25,
            // and Glasses the 2 below the centre too, so moving the eyes means changing it there
            // as well.
            const double ex = h().cx + s * 25, ey = h().cy + 2;
            // The pointer from Shade(...).c_str() belongs to a temporary string that lives until
            // the end of this statement. Putting the pointer in a variable first would leave it
            // dangling.
            Add(Fmt("<ellipse cx=\"%.1f\" cy=\"%.1f\" rx=\"16\" ry=\"15.5\" fill=\"#ffffff\" stroke=\"%s\" "
                    "stroke-width=\"%.1f\"/>",
                    ex, ey, pen.style == Style::Arcade ? "#120e1f" : Shade(skin, 0.35).c_str(),
                    pen.style == Style::Arcade ? 3.0 : 1.4));
            Add(Fmt("<circle cx=\"%.1f\" cy=\"%.1f\" r=\"11.5\" fill=\"%s\" stroke=\"%s\" stroke-width=\"1.6\"/>", ex,
                    ey + 1.5, iris.c_str(), Shade(iris, 0.45).c_str()));
            Add(Fmt("<circle cx=\"%.1f\" cy=\"%.1f\" r=\"4.8\" fill=\"#150f14\"/>", ex, ey + 1.5));
            // The highlights use ex - 4 and ex + 4 without the factor s, so both eyes catch the
            // light from the same side. Mirroring them would make the gaze look crossed.
            Add(Fmt("<circle cx=\"%.1f\" cy=\"%.1f\" r=\"3.6\" fill=\"#ffffff\"/>", ex - 4, ey - 3));
            Add(Fmt("<circle cx=\"%.1f\" cy=\"%.1f\" r=\"1.7\" fill=\"#ffffff\" fill-opacity=\"0.85\"/>", ex + 4,
                    ey + 5.5));
            // The upper lash line, flicked at the outer corner.
            const std::string lid = Fmt("M%.1f,%.1f Q%.1f,%.1f %.1f,%.1f L%.1f,%.1f", ex - s * 16, ey + 1, ex,
                                        ey - 20, ex + s * 16, ey - 1, ex + s * 20, ey - 5);
            Add(Fmt("<path d=\"%s\" fill=\"none\" stroke=\"%s\" stroke-width=\"%.1f\" stroke-linecap=\"round\" "
                    "stroke-linejoin=\"round\"/>",
                    lid.c_str(), kInk, pen.Thick() + 0.8));
        }
    }

    void Brows() {
        const std::string colour = BrowColour(hair);
        // Chosen by k.brows. A lift raises the arch and, at 0.4 of its size, lowers the outer end:
        // 5 gives a high, curved brow, -3 a flat one. Draw paints the brows after the hair, so a
        // deep fringe does not hide them.
        const double lift[] = {0, 5, -3};
        for (int s : {-1, 1}) {
            const double ex = h().cx + s * 25, ey = h().cy - 23;
            const std::string d = Fmt("M%.1f,%.1f Q%.1f,%.1f %.1f,%.1f", ex - s * 14, ey + 2, ex, ey - 7 - lift[k.brows],
                                      ex + s * 14, ey + 1 + lift[k.brows] * 0.4);
            Add(Fmt("<path d=\"%s\" fill=\"none\" stroke=\"%s\" stroke-width=\"5.5\" stroke-linecap=\"round\"/>",
                    d.c_str(), colour.c_str()));
        }
    }

    void Nose() {
        const double x = h().cx, y = h().cy;
        // Dark skin needs a stronger shade for a line to show at all, 45 percent against 30.
        const std::string line = Shade(skin, darkSkin ? 0.45 : 0.3);
        switch (k.nose) {
        case 0:
            Add(Fmt("<path d=\"M%.1f,%.1f Q%.1f,%.1f %.1f,%.1f\" fill=\"none\" stroke=\"%s\" stroke-width=\"3\" "
                    "stroke-linecap=\"round\"/>",
                    x - 6, y + 29, x, y + 35, x + 6, y + 29, line.c_str()));
            break;
        case 1:
            Add(Fmt("<ellipse cx=\"%.1f\" cy=\"%.1f\" rx=\"7.5\" ry=\"5.5\" fill=\"%s\"/>", x, y + 28,
                    Shade(skin, 0.14).c_str()));
            Add(Fmt("<circle cx=\"%.1f\" cy=\"%.1f\" r=\"2\" fill=\"#ffffff\" fill-opacity=\"0.5\"/>", x - 2, y + 26));
            break;
        default:
            Add(Fmt("<path d=\"M%.1f,%.1f Q%.1f,%.1f %.1f,%.1f\" fill=\"none\" stroke=\"%s\" stroke-width=\"3\" "
                    "stroke-linecap=\"round\"/>",
                    x + k.side * 2, y + 12, x + k.side * 9, y + 28, x - k.side * 3, y + 32, line.c_str()));
            break;
        }
    }

    void Mouth() {
        // m is the height of the mouth, 55 below the centre. Draw calls this after Beard because
        // the laugh reaches m + 15, which is 70 below the centre, past the inner edge of the beard
        // at 67; painted earlier, its lower part would be covered.
        const double x = h().cx, m = h().cy + 55;
        const std::string lip = darkSkin ? "#3b1a18" : "#9a3b40";
        switch (k.mouth) {
        case 0:
            Add(pen.Line(Fmt("M%.1f,%.1f Q%.1f,%.1f %.1f,%.1f", x - 17, m - 3, x, m + 12, x + 17, m - 3), lip, 4));
            break;
        case 1:
            Add(Fmt("<path d=\"M%.1f,%.1f Q%.1f,%.1f %.1f,%.1f Q%.1f,%.1f %.1f,%.1f Q%.1f,%.1f %.1f,%.1fZ\" "
                    "fill=\"#6b1f2a\" stroke=\"%s\" stroke-width=\"%.1f\" stroke-linejoin=\"round\"/>",
                    x - 19, m - 4, x, m + 1, x + 19, m - 4, x + 15, m + 15, x, m + 15, x - 15, m + 15, x - 19, m - 4,
                    pen.style == Style::Arcade ? "#120e1f" : lip.c_str(), pen.style == Style::Arcade ? 3.0 : 1.5));
            Add(Fmt("<path d=\"M%.1f,%.1f Q%.1f,%.1f %.1f,%.1f L%.1f,%.1f Q%.1f,%.1f %.1f,%.1fZ\" fill=\"#ffffff\"/>",
                    x - 15, m - 2, x, m + 2, x + 15, m - 2, x + 13, m + 3, x, m + 6, x - 13, m + 3));
            Add(Fmt("<ellipse cx=\"%.1f\" cy=\"%.1f\" rx=\"7\" ry=\"3.5\" fill=\"#e36f7b\"/>", x, m + 11));
            break;
        case 2:
            // All horizontal offsets carry k.side, so the raised corner changes sides with it,
            // together with the parting and the cap.
            Add(pen.Line(Fmt("M%.1f,%.1f Q%.1f,%.1f %.1f,%.1f", x - 15 * k.side, m, x + 2 * k.side, m + 9,
                             x + 18 * k.side, m - 6),
                         lip, 4));
            break;
        default:
            Add(Fmt("<path d=\"M%.1f,%.1f Q%.1f,%.1f %.1f,%.1f Q%.1f,%.1f %.1f,%.1fZ\" fill=\"#8a2c36\" stroke=\"%s\" "
                    "stroke-width=\"1.5\"/>",
                    x - 10, m - 1, x, m + 2, x + 10, m - 1, x, m + 12, x - 10, m - 1,
                    pen.style == Style::Arcade ? "#120e1f" : lip.c_str()));
            break;
        }
    }

    // Blonde facial hair a shade deeper than the hair, or it vanishes on light skin.
    std::string FacialHair() const {
        // Beard and Moustache both take their colour from here, so the two always match. The empty
        // colour must be caught first, or it would be painted as an invalid fill.
        if (hair.empty()) return kBaldBeard;
        return hair == kHairBlonde ? "#dcae38" : hair;
    }

    void Beard() {
        const Head& g = h();
        // One U-shaped outline: down the jaw (a little outside it, fuller at
        // the chin), back up the other side, then along the bare cheeks and
        // under the mouth, which stay uncovered.
        std::vector<Pt> p;
        // Seven points from the right ear to the chin, pushed outwards by up to 10 percent and
        // downwards by up to 22 units as t goes to 1. On the round head the first is (190,148),
        // and the last, at the chin, is (127,246), 22 below the jaw.
        for (int i = 0; i <= 6; ++i) {
            const double t = double(i) / 6;
            const Pt j = Jaw(g, t);
            p.push_back({g.cx + (j.x - g.cx) * (1.0 + 0.1 * t) - 1, j.y + 22 * t * t - 2 * (1 - t)});
        }
        // Reflects the same points for the left side, from the chin up to the ear. It starts at 5
        // because point 6 is the chin itself, and repeating that would put a kink in the curve.
        for (int i = 5; i >= 0; --i) p.push_back({2 * g.cx - p[std::size_t(i)].x, p[std::size_t(i)].y});
        // The inner edge, from the left ear under the mouth to the right ear, so it carries on
        // from the point just added and ends beside the first one.
        const std::vector<Pt> inner = {{g.cx - g.w + 12, g.cy - 2}, {g.cx - g.w + 16, g.cy + 24},
                                       {g.cx - 28, g.cy + 38},      {g.cx - 23, g.cy + 62},
                                       {g.cx, g.cy + 67},           {g.cx + 23, g.cy + 62},
                                       {g.cx + 28, g.cy + 38},      {g.cx + g.w - 16, g.cy + 24},
                                       {g.cx + g.w - 12, g.cy - 2}};
        p.insert(p.end(), inner.begin(), inner.end());
        const std::string colour = FacialHair();
        Add("<g class=\"barba\">");
        Add("<path d=\"" + Smooth(p) + "\" " + pen.Hair(colour) + "/>");
        // A few strokes of texture on the chin.
        const std::string tex = hair == kHairBlack ? "#4a4a5e" : Shade(colour, 0.25);
        // Five short strokes 11 units apart. The outer ones start 4 units higher per step and lean
        // outwards, which follows the round of the chin.
        for (int i = -2; i <= 2; ++i)
            Add(Fmt("<path d=\"M%.1f,%.1f l%.1f,7\" stroke=\"%s\" stroke-width=\"2.2\" stroke-linecap=\"round\" "
                    "stroke-opacity=\"0.7\"/>",
                    g.cx + i * 11, g.cy + g.low + 1 - std::abs(i) * 4, i * 1.2, tex.c_str()));
        Add("</g>");
    }

    // Each shape is a closed outline, symmetrical about the middle of the face, between the nose
    // and the upper lip. It is painted after the mouth, so it may overlap the lip as a real one
    // does.
    void Moustache() {
        const double x = h().cx, y = h().cy;
        std::string d;
        switch (k.tache) {
        case 0:
            d = Fmt("M%.1f,%.1f C%.1f,%.1f %.1f,%.1f %.1f,%.1f C%.1f,%.1f %.1f,%.1f %.1f,%.1f C%.1f,%.1f %.1f,%.1f "
                    "%.1f,%.1f C%.1f,%.1f %.1f,%.1f %.1f,%.1fZ",
                    x, y + 38, x - 8, y + 33, x - 27, y + 34, x - 33, y + 50, x - 21, y + 51, x - 9, y + 49, x, y + 45,
                    x + 9, y + 49, x + 21, y + 51, x + 33, y + 50, x + 27, y + 34, x + 8, y + 33, x, y + 38);
            break;
        case 1:
            d = Fmt("M%.1f,%.1f C%.1f,%.1f %.1f,%.1f %.1f,%.1f C%.1f,%.1f %.1f,%.1f %.1f,%.1f C%.1f,%.1f %.1f,%.1f "
                    "%.1f,%.1f C%.1f,%.1f %.1f,%.1f %.1f,%.1fZ",
                    x, y + 39, x - 12, y + 32, x - 30, y + 44, x - 38, y + 34, x - 36, y + 50, x - 14, y + 52, x, y + 46,
                    x + 14, y + 52, x + 36, y + 50, x + 38, y + 34, x + 30, y + 44, x + 12, y + 32, x, y + 39);
            break;
        default:
            d = Fmt("M%.1f,%.1f Q%.1f,%.1f %.1f,%.1f L%.1f,%.1f Q%.1f,%.1f %.1f,%.1fZ", x - 29, y + 50, x, y + 27,
                    x + 29, y + 50, x + 20, y + 53, x, y + 43, x - 20, y + 53);
            break;
        }
        Add("<g class=\"bigote\"><path d=\"" + d + "\" " + pen.Hair(FacialHair()) + "/></g>");
    }

    void Glasses() {
        const double x = h().cx, ey = h().cy + 2;
        const std::string& f = k.frameColour;
        Add("<g class=\"gafas\">");
        for (int s : {-1, 1}) {
            const double ex = x + s * 25;
            // Holds an opening tag with only the geometry; the two calls below complete it with
            // different strokes, so the edge and the frame cannot drift apart.
            std::string lens;
            switch (k.frames) {
            case 0: lens = Fmt("<circle cx=\"%.1f\" cy=\"%.1f\" r=\"20\"", ex, ey + 1); break;
            case 1: lens = Fmt("<rect x=\"%.1f\" y=\"%.1f\" width=\"42\" height=\"32\" rx=\"9\"", ex - 21, ey - 15); break;
            default: lens = Fmt("<ellipse cx=\"%.1f\" cy=\"%.1f\" rx=\"23\" ry=\"17\"", ex, ey + 1); break;
            }
            // The wide dark stroke goes first and the 5-wide coloured one on top, leaving a rim of
            // 2 units on each side in Arcade and 1 elsewhere. This keeps a light frame visible on
            // light skin.
            if (pen.style == Style::Arcade)
                Add(lens + " fill=\"none\" stroke=\"#120e1f\" stroke-width=\"9\"/>");
            else
                Add(lens + " fill=\"none\" stroke=\"" + Shade(f, 0.45) + "\" stroke-width=\"7\"/>");
            Add(lens + " fill=\"#ffffff\" fill-opacity=\"0.18\" stroke=\"" + f + "\" stroke-width=\"5\"/>");
            Add(Fmt("<path d=\"M%.1f,%.1f l7,-7\" stroke=\"#ffffff\" stroke-width=\"2.5\" stroke-linecap=\"round\" "
                    "stroke-opacity=\"0.8\"/>",
                    ex - 12, ey - 1));
            // The arm runs from just outside the lens, 46 from the middle, to 1 unit past the edge
            // of the face, so its length depends on the width of the head.
            Add(pen.Line(Fmt("M%.1f,%.1f L%.1f,%.1f", x + s * 46, ey - 3, x + s * (h().w + 1), ey - 6), f, 4));
        }
        Add(pen.Line(Fmt("M%.1f,%.1f Q%.1f,%.1f %.1f,%.1f", x - 6, ey - 2, x, ey - 8, x + 6, ey - 2), f, 4.5));
        Add("</g>");
    }

    // Hung from the lower part of each ear, 3 units outside the face. They come after Locks in
    // Draw, so long hair does not hide them; that matters, as a question can ask about earrings.
    void Earrings() {
        Add("<g class=\"pendientes\">");
        for (int s : {-1, 1}) {
            const double ex = h().cx + s * (h().w + 3), ey = h().cy + 23;
            const std::string dark = pen.style == Style::Arcade ? "#120e1f" : Shade(k.earColour, 0.45);
            // The hoop is two rings with the same centre, a thick dark one under a thinner
            // coloured one, because an unfilled ring cannot get its outline from Fill.
            if (k.earring == 0) {
                Add(Fmt("<circle cx=\"%.1f\" cy=\"%.1f\" r=\"9\" fill=\"none\" stroke=\"%s\" stroke-width=\"%.1f\"/>",
                        ex + s, ey + 10, dark.c_str(), pen.style == Style::Arcade ? 8.5 : 7.0));
                Add(Fmt("<circle cx=\"%.1f\" cy=\"%.1f\" r=\"9\" fill=\"none\" stroke=\"%s\" stroke-width=\"4.5\"/>",
                        ex + s, ey + 10, k.earColour.c_str()));
            } else {
                Add(Fmt("<circle cx=\"%.1f\" cy=\"%.1f\" r=\"4.5\" %s/>", ex, ey + 1, pen.Fill(k.earColour).c_str()));
                Add(Fmt("<path d=\"M%.1f,%.1f Q%.1f,%.1f %.1f,%.1f A7,7 0 1 1 %.1f,%.1f Q%.1f,%.1f %.1f,%.1fZ\" %s/>",
                        ex, ey + 6, ex + 1, ey + 12, ex + 6, ey + 18, ex - 6, ey + 18, ex - 1, ey + 12, ex, ey + 6,
                        pen.Fill(k.earColour).c_str()));
                Add(Fmt("<circle cx=\"%.1f\" cy=\"%.1f\" r=\"2\" fill=\"#ffffff\" fill-opacity=\"0.8\"/>", ex - 2,
                        ey + 19));
            }
        }
        Add("</g>");
    }

    // All four shapes are built from the head's width and height, so they fit each face. Within a
    // shape the order counts: trilby and bowler paint the brim, then the crown over it, then the
    // band; the cap paints its peak last, in front of everything.
    void Hat() {
        const double x = h().cx, y = h().cy, w = h().w, t = h().top;
        const std::string& col = k.hatColour;
        Add("<g class=\"sombrero\">");
        switch (k.hat) {
        case 0: {  // cap, its peak turned a little to one side
            const double hy = y - 46;
            Add(Fmt("<path d=\"M%.1f,%.1f C%.1f,%.1f %.1f,%.1f %.1f,%.1fZ\" %s/>", x - w - 7, hy + 3, x - w - 5,
                    y - t - 26, x + w + 5, y - t - 26, x + w + 7, hy + 3, pen.Fill(col).c_str()));
            Add(Fmt("<path d=\"M%.1f,%.1f Q%.1f,%.1f %.1f,%.1f\" fill=\"none\" stroke=\"%s\" stroke-width=\"2.5\"/>", x,
                    y - t - 13, x + k.side * 10, hy - 20, x + k.side * 6, hy + 1, Shade(col, 0.3).c_str()));
            // The button sits on the crown's highest point. A curve with both handles at one
            // height rises three quarters of the way to them: on the round head from 107 towards
            // 52, which gives 65.75, and the button is at 150 - 72 - 13 = 65.
            Add(Fmt("<circle cx=\"%.1f\" cy=\"%.1f\" r=\"5\" %s/>", x, y - t - 13, pen.Fill(k.hatBand).c_str()));
            const double px = x + k.side * 14;
            Add(Fmt("<path d=\"M%.1f,%.1f Q%.1f,%.1f %.1f,%.1f Q%.1f,%.1f %.1f,%.1f Q%.1f,%.1f %.1f,%.1fZ\" %s/>",
                    px - w - 4, hy + 1, px, hy - 7, px + w + 4, hy + 1, px + w, hy + 14, px, hy + 14, px - w, hy + 14,
                    px - w - 4, hy + 1, pen.Fill(Shade(col, 0.2)).c_str()));
            break;
        }
        case 1: {  // beanie with a folded cuff
            const double hy = y - 40;
            Add(Fmt("<path d=\"M%.1f,%.1f C%.1f,%.1f %.1f,%.1f %.1f,%.1fZ\" %s/>", x - w - 5, hy, x - w - 8,
                    y - t - 30, x + w + 8, y - t - 30, x + w + 5, hy, pen.Fill(col).c_str()));
            Add(Fmt("<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"17\" rx=\"8\" %s/>", x - w - 9, hy - 12,
                    2 * w + 18, pen.Fill(k.hatBand).c_str()));
            for (int i = -3; i <= 3; ++i)
                Add(Fmt("<path d=\"M%.1f,%.1f v11\" stroke=\"%s\" stroke-width=\"2\" stroke-linecap=\"round\"/>",
                        x + i * 16, hy - 9, Shade(k.hatBand, 0.25).c_str()));
            break;
        }
        case 2: {  // trilby: wide brim, dented crown, band
            // by is the middle of the brim. The crown starts 2 units above it, inside the ellipse,
            // so no gap opens between the two.
            const double by = y - 58;
            Add(Fmt("<ellipse cx=\"%.1f\" cy=\"%.1f\" rx=\"%.1f\" ry=\"12\" %s/>", x, by, w + 32,
                    pen.Fill(Shade(col, 0.15)).c_str()));
            Add(Fmt("<path d=\"M%.1f,%.1f L%.1f,%.1f Q%.1f,%.1f %.1f,%.1f L%.1f,%.1fZ\" %s/>", x - w + 6, by - 2,
                    x - w + 16, y - t - 34, x, y - t - 22, x + w - 16, y - t - 34, x + w - 6, by - 2,
                    pen.Fill(col).c_str()));
            Add(Fmt("<path d=\"M%.1f,%.1f L%.1f,%.1f L%.1f,%.1f L%.1f,%.1fZ\" %s/>", x - w + 6, by - 2, x - w + 9,
                    by - 14, x + w - 9, by - 14, x + w - 6, by - 2, pen.Fill(k.hatBand).c_str()));
            break;
        }
        default: {  // bowler
            const double by = y - 56;
            Add(Fmt("<ellipse cx=\"%.1f\" cy=\"%.1f\" rx=\"%.1f\" ry=\"9\" %s/>", x, by, w + 16,
                    pen.Fill(Shade(col, 0.15)).c_str()));
            Add(Fmt("<path d=\"M%.1f,%.1f C%.1f,%.1f %.1f,%.1f %.1f,%.1fZ\" %s/>", x - w + 4, by - 1, x - w + 2,
                    y - t - 48, x + w - 2, y - t - 48, x + w - 4, by - 1, pen.Fill(col).c_str()));
            Add(Fmt("<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"10\" %s/>", x - w + 5, by - 11, 2 * w - 10,
                    pen.Fill(k.hatBand).c_str()));
            break;
        }
        }
        Add("</g>");
    }

    void Accessory() {
        const double s = k.side;
        // Places the piece on the upper side of the head. The fractions 0.6 and 0.84 lie just
        // outside the skull's ellipse (0.36 + 0.71 = 1.07), which puts it in the hair. On the
        // round head with side +1 that is about (165.8, 89.5).
        double ax = h().cx + s * h().w * 0.6, ay = h().cy - h().top * 0.84;
        if (c.sombrero) {
            // Below the brim, against the hair at the temple.
            ax = h().cx + s * (h().w + 2);
            // With a hat the usual place is covered, so the piece moves to 24 above the centre,
            // beside the face. It would otherwise sit on the hat itself.
            ay = h().cy - 24;
        }
        const std::string& col = k.accColour;
        // The shapes below are drawn around the origin, and this moves, tilts and enlarges them.
        // The tilt is 18 degrees towards the side the piece is worn on. The scale also thickens
        // the outlines by a fifth.
        Add(Fmt("<g class=\"accesorioPelo\" transform=\"translate(%.1f %.1f) rotate(%.0f) scale(1.2)\">", ax, ay, s * 18));
        switch (k.accessory) {
        case 0:
            Add("<path d=\"M0,0 C-7,-14 -24,-17 -24,0 C-24,17 -7,14 0,0Z M0,0 C7,-14 24,-17 24,0 C24,17 7,14 0,0Z\" " +
                pen.Fill(col) + "/>");
            Add("<path d=\"M-3,3 L-9,16 L-3,14Z M3,3 L9,16 L3,14Z\" " + pen.Fill(Shade(col, 0.15)) + "/>");
            Add("<circle cx=\"0\" cy=\"0\" r=\"5.5\" " + pen.Fill(Shade(col, 0.1)) + "/>");
            Add("<path d=\"M-17,-4 Q-12,-9 -7,-4\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"2\" "
                "stroke-opacity=\"0.6\" stroke-linecap=\"round\"/>");
            break;
        case 1:
            for (int i = 0; i < 5; ++i) {
                // Petals 72 degrees apart; the quarter turn taken off puts the first at the top.
                // Their centres are 9.5 out with a radius of 8, so neighbours overlap and leave no
                // gap round the middle.
                const double a = 2 * kPi * i / 5 - kPi / 2;
                Add(Fmt("<circle cx=\"%.1f\" cy=\"%.1f\" r=\"8\" %s/>", 9.5 * std::cos(a), 9.5 * std::sin(a),
                        pen.Fill(col).c_str()));
            }
            // The accessory may itself be yellow, and a yellow middle would vanish in it, so that
            // one gets orange.
            Add("<circle cx=\"0\" cy=\"0\" r=\"6\" " + pen.Fill(col == "#ffd23f" ? "#ff7a3c" : "#ffd84a") + "/>");
            break;
        default:
            Add("<rect x=\"-20\" y=\"-7\" width=\"40\" height=\"14\" rx=\"7\" " + pen.Fill(col) + "/>");
            Add("<path d=\"M0,5 C-9,-1 -5,-8 0,-3 C5,-8 9,-1 0,5Z\" fill=\"#ffffff\" fill-opacity=\"0.9\"/>");
            Add("<circle cx=\"-13\" cy=\"0\" r=\"2.5\" fill=\"#ffffff\" fill-opacity=\"0.8\"/>"
                "<circle cx=\"13\" cy=\"0\" r=\"2.5\" fill=\"#ffffff\" fill-opacity=\"0.8\"/>");
            break;
        }
        Add("</g>");
    }

    // The order is from back to front: back hair, body, locks, ears, face, beard, nose, mouth,
    // moustache, earrings, eyes, hair, brows, glasses, hat, accessory. Moving a call changes what
    // is hidden; a hat before the hair, for example, would end up under it. Each optional feature
    // is drawn exactly when its flag is set, so the portrait can be used to answer questions.
    void Draw() {
        const std::string_view length = c.peloLongitud;
        // Either the length says so or the hair colour is unknown. The second case protects the
        // hair methods, which would otherwise paint with an empty colour.
        const bool bald = length == "calvo" || hair.empty();
        const bool longHair = !bald && length == "largo";
        if (longHair) {
            Add("<g class=\"pelo-largo\">");
            BackHair();
            Add("</g>");
        }
        Body();
        if (longHair) {
            Add("<g class=\"pelo-largo\">");
            Locks();
            Add("</g>");
        }
        Ears();
        Face();
        if (c.barba) Beard();
        Nose();
        Mouth();
        if (c.bigote) Moustache();
        if (c.pendientes) Earrings();
        Eyes();
        if (bald) {
            Add("<g class=\"calvo\">");
            Scalp();
            Add("</g>");
        } else {
            // A length that is neither "calvo" nor "largo" is treated as short, so one of the
            // three groups is present in each portrait.
            Add(longHair ? "<g class=\"pelo-largo\">" : "<g class=\"pelo-corto\">");
            TopHair();
            Add("</g>");
        }
        Brows();
        if (c.gafas) Glasses();
        if (c.sombrero) Hat();
        if (c.accesorioPelo) Accessory();
    }
};

// ---------------------------------------------------------------- card styles

constexpr const char* kGardenGreens[] = {"#7fb069", "#9cc77e", "#5e9c5a", "#a7cf8a", "#6aa872"};
// The lengths of these tables are written out where they are read: Pick gets 5 for the greens, 6
// for the washes and glows, and 8 for the tints. A table that gets shorter needs its count changed
// too, or an index runs past the end.
constexpr const char* kGardenWashes[] = {"#fbe3e8", "#fdf3cf", "#e9e1f7", "#fde6d2", "#e0f0f5", "#f6f2e0"};

constexpr const char* kClassicTints[] = {"#f9d7b9", "#f6e3a6", "#cfe8d0", "#cfe0f2",
                                         "#e3d6f1", "#f5cfd7", "#d4ecea", "#efdcc6"};
constexpr const char* kArcadeGlows[] = {"#ffd23f", "#3fe0ff", "#7dff6a", "#ff8a3f", "#c58bff", "#ff6fb5"};
constexpr const char* kGardenTints[] = {"#e6f1d6", "#f1f0d6", "#e1efe6", "#f4e7df",
                                        "#e8ecf5", "#eef3d2", "#f2e4ec", "#e4f0dc"};

// Background and NamePlate both call this with the same card, and since it has no other input the
// disc, the stars and the plate share one colour. On ginger hair #ff8a3f is skipped, for instance:
// 31 + 42 + 21 = 94 is under the limit of 170.
std::string ArcadeGlow(const CharacterDef& c, int card) {
    const std::string hair{HairColour(c.peloColor)};
    const int start = Pick(card, 30, 6);
    for (int i = 0; i < 6; ++i) {
        const char* g = kArcadeGlows[(start + i) % 6];
        // The sum of red and green asks for a glow bright enough to stand out from the dark sky.
        // The present six pass, the lowest being #3fe0ff with 63 + 224 = 287, so this is a rule
        // for colours added later.
        if (!ClashesWithHair(g, hair) && ToRgb(g).r + ToRgb(g).g > 250) return g;
    }
    return kArcadeGlows[start];
}

// Paints the card under the figure. It refers to the "card" clip and, for Garden, the "paint"
// filter, which CardBody must have written before; gradients and the blur are defined here. Each
// case draws the outer card, the inner field and then the scenery clipped to that field.
std::string Background(const CharacterDef& c, int card, const Pen& pen) {
    std::string s;
    switch (pen.style) {
    case Style::Classic: {
        const std::string tint = kClassicTints[Pick(card, 17, 8)];
        s += "<rect width=\"256\" height=\"320\" rx=\"22\" fill=\"#fffaf0\"/>";
        s += Fmt("<rect x=\"10\" y=\"10\" width=\"236\" height=\"300\" rx=\"15\" fill=\"%s\"/>", tint.c_str());
        s += "<g clip-path=\"" + pen.Ref("card") + "\">";
        // A soft sunburst behind the head.
        for (int i = 0; i < 16; i += 2) {
            // Each ray fills one sixteenth of a turn and the loop steps by two, so eight rays
            // alternate with eight gaps. They reach 300 units out, well beyond the corners, and
            // the clip trims them to the field.
            const double a0 = 2 * kPi * i / 16, a1 = 2 * kPi * (i + 1) / 16;
            s += Fmt("<path d=\"M128,150 L%.1f,%.1f L%.1f,%.1fZ\" fill=\"%s\" fill-opacity=\"0.45\"/>",
                     128 + 300 * std::cos(a0), 150 + 300 * std::sin(a0), 128 + 300 * std::cos(a1),
                     150 + 300 * std::sin(a1), Tint(tint, 0.45).c_str());
        }
        s += Fmt("<circle cx=\"128\" cy=\"150\" r=\"100\" fill=\"%s\"/>", Tint(tint, 0.5).c_str());
        s += "</g>";
        break;
    }
    case Style::Arcade: {
        const std::string glow = ArcadeGlow(c, card);
        s += "<defs><linearGradient id=\"" + pen.Id("sky") + "\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
             "<stop offset=\"0\" stop-color=\"#160f3a\"/><stop offset=\"1\" stop-color=\"#3a0f4d\"/></linearGradient>"
             "<radialGradient id=\"" + pen.Id("glow") + "\"><stop offset=\"0\" stop-color=\"" + Tint(glow, 0.55) +
             "\"/><stop offset=\"0.7\" stop-color=\"" + glow + "\"/><stop offset=\"1\" stop-color=\"" +
             Shade(glow, 0.25) + "\"/></radialGradient></defs>";
        s += "<rect width=\"256\" height=\"320\" rx=\"22\" fill=\"#0b0918\"/>";
        s += "<rect x=\"9\" y=\"9\" width=\"238\" height=\"302\" rx=\"14\" fill=\"" + pen.Ref("sky") + "\"/>";
        s += "<g clip-path=\"" + pen.Ref("card") + "\">";
        // A neon floor grid running to the horizon.
        s += "<rect x=\"0\" y=\"232\" width=\"256\" height=\"90\" fill=\"#4a1560\"/>";
        s += "<g stroke=\"#ff4fc1\" stroke-width=\"2\" stroke-opacity=\"0.85\" fill=\"none\">";
        for (int i = 0; i < 6; ++i) {
            // The spacing grows by 6 each time, giving y = 232, 238, 250, 268, 292 and 322, so the
            // lines crowd together at the horizon as a floor does in perspective. The last falls
            // below the field and is clipped away.
            const double y = 232 + 3 * (i * i + i);
            s += Fmt("<path d=\"M0,%.1f H256\"/>", y);
        }
        // Fifteen lines that are 12 apart at the horizon and 70 apart at the bottom, so they
        // spread towards the viewer.
        for (int i = -7; i <= 7; ++i) s += Fmt("<path d=\"M%.1f,232 L%.1f,330\"/>", 128.0 + i * 12, 128.0 + i * 70);
        s += "</g>";
        // Pixel stars.
        for (int i = 0; i < 18; ++i) {
            // card * 31 + i gives each star its own seed. With 18 stars and steps of 31 no two
            // cards share one: card 1 uses 31 to 48, card 2 uses 62 to 79. x runs from 16 to 239
            // and y from 16 to 205; the disc painted later covers those in the middle.
            const double x = 16 + Pick(card * 31 + i, 31, 224), y = 16 + Pick(card * 31 + i, 32, 190);
            const double size = 2 + Pick(card * 31 + i, 33, 3);
            s += Fmt("<rect x=\"%.0f\" y=\"%.0f\" width=\"%.0f\" height=\"%.0f\" fill=\"%s\"/>", x, y, size, size,
                     i % 3 ? "#ffffff" : glow.c_str());
        }
        s += Fmt("<circle cx=\"128\" cy=\"148\" r=\"112\" fill=\"none\" stroke=\"%s\" stroke-width=\"3\" "
                 "stroke-opacity=\"0.7\"/>",
                 glow.c_str());
        s += "<circle cx=\"128\" cy=\"148\" r=\"104\" fill=\"" + pen.Ref("glow") +
             "\" stroke=\"#0b0918\" stroke-width=\"5\"/>";
        s += "</g>";
        break;
    }
    case Style::Garden: {
        const std::string tint = kGardenTints[Pick(card, 17, 8)];
        const std::string wash = kGardenWashes[Pick(card, 18, 6)];
        // The filter area reaches 30 percent past the shapes on each side, because a blur spreads
        // outwards and the edge of the area would otherwise cut it off in a straight line.
        s += "<defs><filter id=\"" + pen.Id("blur") + "\" x=\"-30%\" y=\"-30%\" width=\"160%\" height=\"160%\">"
             "<feGaussianBlur stdDeviation=\"8\"/></filter>"
             "<linearGradient id=\"" + pen.Id("sky") + "\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" "
             "stop-color=\"#e4f1ef\"/><stop offset=\"1\" stop-color=\"" + tint + "\"/></linearGradient></defs>";
        s += "<rect width=\"256\" height=\"320\" rx=\"22\" fill=\"#fbf6e6\"/>";
        s += "<rect x=\"10\" y=\"10\" width=\"236\" height=\"300\" rx=\"16\" fill=\"" + pen.Ref("sky") + "\"/>";
        s += "<g clip-path=\"" + pen.Ref("card") + "\">";
        // Soft washes: a pool of colour behind the head, a hedge along the bottom.
        s += "<g filter=\"" + pen.Ref("blur") + "\">";
        s += Fmt("<ellipse cx=\"128\" cy=\"140\" rx=\"96\" ry=\"104\" fill=\"%s\" fill-opacity=\"0.8\"/>",
                 wash.c_str());
        for (int i = 0; i < 7; ++i) {
            // Seven overlapping circles 42 units apart make the hedge, each with its own salts for
            // colour and for a radius of 34 to 43. Odd ones sit 14 lower, so that the top edge is
            // uneven.
            const char* g = kGardenGreens[std::size_t(Pick(card, 70 + i, 5))];
            s += Fmt("<circle cx=\"%d\" cy=\"%d\" r=\"%d\" fill=\"%s\" fill-opacity=\"0.8\"/>", i * 42,
                     282 + (i % 2) * 14, 34 + Pick(card, 80 + i, 10), g);
        }
        s += "</g>";
        // A leafy vine up each side, painted like the figure.
        s += "<g filter=\"" + pen.Ref("paint") + "\">";
        for (int side = 0; side < 2; ++side) {
            const double sx = side ? -1 : 1, ox = side ? 256 : 0;
            // The stem's Bezier points, from below the card up to its top. ox picks the edge and
            // sx the direction inwards, so the right vine mirrors the left. The leaves below use
            // the same four points and therefore sit on the stem.
            const Pt p0{ox + sx * 14, 330}, p1{ox + sx * 62, 230}, p2{ox - sx * 14, 120}, p3{ox + sx * 52, 6};
            s += Fmt("<path d=\"M%.1f,%.1f C%.1f,%.1f %.1f,%.1f %.1f,%.1f\" fill=\"none\" stroke=\"#6f9c55\" "
                     "stroke-width=\"3\" stroke-linecap=\"round\"/>",
                     p0.x, p0.y, p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
            for (int i = 1; i <= 11; ++i) {
                const double t = i / 12.0;
                const Pt at = Cubic(p0, p1, p2, p3, t);
                // A point slightly further along shows which way the stem is heading; the angle
                // from one to the other is what the leaf is turned against. The last leaf has t =
                // 11/12, so this still stays below 1.
                const Pt ahead = Cubic(p0, p1, p2, p3, t + 0.01);
                const double along = std::atan2(ahead.y - at.y, ahead.x - at.x) * 180 / kPi;
                // Leaves stand 55 degrees to alternate sides of the stem, plus a random -12 to 12.
                // Adding `side` to the test puts the two vines out of step, so that they do not
                // look like copies.
                const double turn = along + ((i + side) % 2 ? 55 : -55) + (Pick(card, 40 + i + side * 10, 5) - 2) * 6.0;
                const char* g = kGardenGreens[std::size_t(Pick(card, 60 + i + side * 10, 5))];
                // The leaf is drawn from its stalk at the origin, so the rotation swings it about
                // the stem. The scale is between 0.80 and 1.12.
                s += Fmt("<g transform=\"translate(%.1f %.1f) rotate(%.1f) scale(%.2f)\">", at.x, at.y, turn,
                         0.8 + 0.08 * Pick(card, 90 + i + side * 10, 5));
                s += Fmt("<path d=\"M0,0 C8,-12 30,-12 40,0 C30,12 8,12 0,0Z\" fill=\"%s\" fill-opacity=\"0.85\" "
                         "stroke=\"%s\" stroke-width=\"1.2\" stroke-opacity=\"0.6\"/>",
                         g, Shade(g, 0.35).c_str());
                s += Fmt("<path d=\"M2,0 Q20,-2 36,0\" fill=\"none\" stroke=\"%s\" stroke-width=\"1.2\" "
                         "stroke-opacity=\"0.7\"/>",
                         Shade(g, 0.3).c_str());
                s += "</g>";
            }
        }
        s += "</g>";
        s += "</g>";
        break;
    }
    }
    return s;
}

// Comes last on the card and draws the frame of the field as well as the plate, so the line lies
// over the cut edge of the figure. The name is escaped once here, because it goes straight into a
// text element.
std::string NamePlate(const CharacterDef& c, int card, const Pen& pen) {
    const std::string name = Escape(c.nombre);
    switch (pen.style) {
    case Style::Arcade: {
        const std::string glow = ArcadeGlow(c, card);
        std::string upper = name;
        // toupper takes an int that must be in the range of unsigned char. Where char is signed, a
        // byte above 127 would be negative without the cast, and the call undefined.
        for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
        return Fmt("<rect x=\"44\" y=\"276\" width=\"168\" height=\"28\" rx=\"5\" fill=\"#0b0918\" stroke=\"%s\" "
                   "stroke-width=\"3\"/>"
                   "<text x=\"128\" y=\"297\" text-anchor=\"middle\" font-family=\"DejaVu Sans Mono\" "
                   "font-weight=\"bold\" font-size=\"19\" letter-spacing=\"2\" fill=\"%s\">%s</text>"
                   "<rect x=\"9\" y=\"9\" width=\"238\" height=\"302\" rx=\"14\" fill=\"none\" stroke=\"%s\" "
                   "stroke-width=\"4\"/>",
                   glow.c_str(), glow.c_str(), upper.c_str(), glow.c_str());
    }
    case Style::Garden:
        return Fmt("<path d=\"M40,278 L216,278 L206,291 L216,304 L40,304 L50,291Z\" fill=\"#f7e9c9\" "
                   "stroke=\"#a07c4a\" stroke-width=\"2\" stroke-linejoin=\"round\"/>"
                   "<text x=\"128\" y=\"297\" text-anchor=\"middle\" font-family=\"DejaVu Serif\" font-style=\"italic\" "
                   "font-weight=\"bold\" font-size=\"18\" fill=\"#5a4022\">%s</text>"
                   "<rect x=\"10\" y=\"10\" width=\"236\" height=\"300\" rx=\"16\" fill=\"none\" stroke=\"#8fb66e\" "
                   "stroke-width=\"3\"/>",
                   name.c_str());
    case Style::Classic: break;
    }
    // Salt and count are the ones Background uses for Classic, so the plate and the frame are
    // darker shades of the card's own tint. Changing one means changing the other.
    const std::string tint = kClassicTints[Pick(card, 17, 8)];
    return Fmt("<rect x=\"52\" y=\"278\" width=\"152\" height=\"26\" rx=\"13\" fill=\"#fffaf0\" stroke=\"%s\" "
               "stroke-width=\"2\"/>"
               "<text x=\"128\" y=\"297\" text-anchor=\"middle\" font-family=\"DejaVu Sans\" font-weight=\"bold\" "
               "font-size=\"17\" fill=\"#4a3428\">%s</text>"
               "<rect x=\"10\" y=\"10\" width=\"236\" height=\"300\" rx=\"15\" fill=\"none\" stroke=\"%s\" "
               "stroke-width=\"2\"/>",
               Shade(tint, 0.3).c_str(), name.c_str(), Shade(tint, 0.25).c_str());
}

// The card's drawing without the <svg> wrapper; `id` keeps its ids unique.
std::string CardBody(const CharacterDef& c, int card, Style style, const std::string& id) {
    // The caller's id goes into the Pen and from there before each definition's name. Two cards on
    // one page with the same id would share clips and filters, and the browser would use the wrong
    // ones.
    const Pen pen{style, id};
    std::string s = "<defs><clipPath id=\"" + pen.Id("card") +
                    "\"><rect x=\"10\" y=\"10\" width=\"236\" height=\"300\" rx=\"15\"/></clipPath>";
    // The paint filter shifts the drawing by noise, then multiplies it by a second, slower noise.
    // The colour matrix maps that noise from 0..1 to 0.82..1.08, so the paint is mostly darkened a
    // little. The last step keeps the result inside the shifted shapes. Seeds come from the card
    // number: each card wobbles in its own way, but identically on each run.
    if (style == Style::Garden) {
        // Wobbly painted edges, pigment that pools unevenly, a paper grain.
        s += "<filter id=\"" + pen.Id("paint") + "\" x=\"-5%\" y=\"-5%\" width=\"110%\" height=\"110%\" "
             "color-interpolation-filters=\"sRGB\">"
             "<feTurbulence type=\"fractalNoise\" baseFrequency=\"0.04\" numOctaves=\"2\" seed=\"" +
             std::to_string(card) + "\" result=\"n\"/>"
             "<feDisplacementMap in=\"SourceGraphic\" in2=\"n\" scale=\"3.5\" xChannelSelector=\"R\" "
             "yChannelSelector=\"G\" result=\"d\"/>"
             "<feTurbulence type=\"fractalNoise\" baseFrequency=\"0.025\" numOctaves=\"3\" seed=\"" +
             std::to_string(card + 50) + "\" result=\"m\"/>"
             "<feColorMatrix in=\"m\" type=\"matrix\" values=\"0.26 0 0 0 0.82  0.26 0 0 0 0.82  0.26 0 0 0 0.84  "
             "0 0 0 0 1\" result=\"mg\"/>"
             "<feBlend in=\"mg\" in2=\"d\" mode=\"multiply\" result=\"b\"/>"
             "<feComposite in=\"b\" in2=\"d\" operator=\"in\"/></filter>"
             "<filter id=\"" + pen.Id("grain") + "\" x=\"0\" y=\"0\" width=\"100%\" height=\"100%\">"
             "<feTurbulence type=\"fractalNoise\" baseFrequency=\"0.8\" numOctaves=\"2\" seed=\"3\"/>"
             "<feColorMatrix type=\"matrix\" values=\"0 0 0 0 0.45  0 0 0 0 0.35  0 0 0 0 0.2  0 0 0 0.9 -0.3\"/>"
             "</filter>";
    }
    s += "</defs>";
    // The background must follow the definitions it refers to and come before the figure, which is
    // painted over it.
    s += Background(c, card, pen);
    const Look look = LookOf(c, card);
    // The values are given in the order of Figure's members, ending with the empty output string.
    // The pieces by reference, look and pen, are declared above and live until this function
    // returns.
    Figure f{c, look, pen, std::string(HairColour(c.peloColor)), std::string(SkinColour(c.colorPiel)),
             std::string_view(c.colorPiel) == "negro", {}};
    f.Draw();
    // The clip is on the outer group and the paint filter on an inner one, so the cut happens
    // after the wobble and the border of the card stays straight.
    s += "<g clip-path=\"" + pen.Ref("card") + "\">";
    if (style == Style::Garden) s += "<g filter=\"" + pen.Ref("paint") + "\">" + f.out + "</g>";
    else s += f.out;
    s += "</g>";
    if (style == Style::Garden)
        s += "<rect x=\"10\" y=\"10\" width=\"236\" height=\"300\" rx=\"16\" filter=\"" + pen.Ref("grain") +
             "\" opacity=\"0.25\"/>";
    // Added after the paper grain and outside the filters, so the name stays sharp and legible in
    // the Garden set too.
    s += NamePlate(c, card, pen);
    return s;
}

// width and height are the size in pixels, while viewBox gives the grid the body is drawn on; the
// renderer scales one to the other. The two should have the same proportions, or the picture gets
// margins.
std::string Document(int width, int height, const std::string& viewBox, const std::string& body) {
    return Fmt("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"%s\">\n",
               width, height, viewBox.c_str()) +
           body + "\n</svg>\n";
}

// Card numbers count from 1. Values outside 1 to 24 are pulled to the nearest card, 0 to the first
// and 30 to the last, so the table is never read out of range.
const CharacterDef& CardDef(int card) {
    const int i = card < 1 ? 0 : card > 24 ? 23 : card - 1;
    return kCharacters[std::size_t(i)];
}

// ---------------------------------------------------------------- clues

constexpr const char* kClueRim = "#3a4460";
// Used in clues that show a head or facial hair without being about its colour, so that the
// picture does not suggest a particular skin or hair.
constexpr const char* kNeutralSkin = "#f1dcc8";
constexpr const char* kNeutralHair = "#5c6372";

// The round ground of a clue on its 128 x 128 grid. With half the rim the circle reaches 60.5 from
// the middle, which leaves 3.5 units free at the edge.
std::string Badge(const std::string& fill = "#fffaf0") {
    return Fmt("<circle cx=\"64\" cy=\"64\" r=\"58\" fill=\"%s\" stroke=\"%s\" stroke-width=\"5\"/>", fill.c_str(),
               kClueRim);
}

// Returns attributes for the inside of a tag, as Pen::Fill does, but with a single look: clues are
// the same whichever picture set is on the table. The outline is the fill's colour 40 percent
// darker.
std::string Stroked(std::string_view colour) {
    const std::string c{colour};
    return Fmt("fill=\"%s\" stroke=\"%s\" stroke-width=\"2.5\" stroke-linejoin=\"round\"", c.c_str(),
               Shade(c, 0.4).c_str());
}

// A simple head for the hair clues: `length` is "largo", "corto" or "calvo".
// The hair is drawn large: in a colour clue it is the whole point.
std::string ClueHead(std::string_view hairColour, std::string_view length) {
    // Works from back to front like Draw: long hair behind, ears, neck, head, face, then the hair
    // on top. A length other than "largo" or "calvo" gives the short cut, and for "calvo" the
    // colour is not used.
    std::string s;
    const std::string hair{hairColour};
    if (length == "largo")
        s += "<path d=\"M30,64 C26,18 102,18 98,64 C100,80 104,96 104,104 L94,98 L86,106 L78,98 L50,98 L42,106 L34,98 "
             "L24,104 C24,96 28,80 30,64Z\" " + Stroked(hair) + "/>";
    s += "<ellipse cx=\"38\" cy=\"72\" rx=\"6\" ry=\"9\" " + Stroked(kNeutralSkin) + "/>";
    s += "<ellipse cx=\"90\" cy=\"72\" rx=\"6\" ry=\"9\" " + Stroked(kNeutralSkin) + "/>";
    s += "<path d=\"M50,92 L50,106 L78,106 L78,92Z\" " + Stroked(kNeutralSkin) + "/>";
    s += "<ellipse cx=\"64\" cy=\"70\" rx=\"26\" ry=\"29\" " + Stroked(kNeutralSkin) + "/>";
    s += "<circle cx=\"55\" cy=\"73\" r=\"3\" fill=\"#2a1d1f\"/><circle cx=\"73\" cy=\"73\" r=\"3\" fill=\"#2a1d1f\"/>";
    s += "<path d=\"M56,84 Q64,90 72,84\" fill=\"none\" stroke=\"#9a3b40\" stroke-width=\"2.5\" "
         "stroke-linecap=\"round\"/>";
    if (length == "calvo") {
        s += "<ellipse cx=\"53\" cy=\"50\" rx=\"10\" ry=\"4.5\" transform=\"rotate(-22 53 50)\" fill=\"#ffffff\"/>";
    } else if (length == "largo") {
        s += "<path d=\"M36,66 C32,26 96,26 92,66 C86,52 76,46 64,46 C52,46 42,52 36,66Z\" " + Stroked(hair) + "/>";
        // Locks falling over the shoulders.
        s += "<path d=\"M36,60 C34,80 36,96 40,108 L50,104 C46,90 44,76 42,62Z\" " + Stroked(hair) + "/>";
        s += "<path d=\"M92,60 C94,80 92,96 88,108 L78,104 C82,90 84,76 86,62Z\" " + Stroked(hair) + "/>";
    } else {
        s += "<path d=\"M31,74 C18,2 110,2 97,74 L89,74 C89,60 86,54 80,52 C70,60 54,60 43,52 C39,58 39,64 39,74Z\" " +
             Stroked(hair) + "/>";
        s += "<path d=\"M42,34 Q54,22 70,24\" fill=\"none\" stroke=\"#ffffff\" stroke-opacity=\"0.5\" "
             "stroke-width=\"4\" stroke-linecap=\"round\"/>";
    }
    return s;
}

// Turns a clue's name into its drawing. "si" and "no" come first because they have coloured
// badges; the rest share the cream one. Names made of a prefix and a value are taken apart and
// looked up in the same colour tables as the portraits, so a clue and a card always agree.
std::string ClueBody(const std::string& name) {
    if (name == "si")
        return Badge("#2fae5a") + "<path d=\"M36,66 L56,86 L94,44\" fill=\"none\" stroke=\"#ffffff\" "
                                  "stroke-width=\"14\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>";
    if (name == "no")
        return Badge("#e0413a") + "<path d=\"M42,42 L86,86 M86,42 L42,86\" fill=\"none\" stroke=\"#ffffff\" "
                                  "stroke-width=\"14\" stroke-linecap=\"round\"/>";
    std::string s = Badge();
    const std::string_view n = name;
    // "pelostylelargo" begins with "pelo" as well, so it has to be excluded here or its tail would
    // be looked up as a colour. "pelomarron" leaves "marron", which is brown.
    if (n.substr(0, 4) == "pelo" && n.substr(0, 9) != "pelostyle") {
        const std::string_view colour = HairColour(n.substr(4));
        // An unknown colour gives no picture at all, not even the badge, so a misspelt name cannot
        // pass for a finished clue.
        if (colour.empty()) return {};
        return s + ClueHead(colour, "corto");
    }
    // The prefix is 9 characters long, so what remains is the length in exactly the words ClueHead
    // expects.
    if (n == "pelostylelargo" || n == "pelostylecorto" || n == "pelostylecalvo")
        return s + ClueHead(kNeutralHair, n.substr(9));
    if (n.substr(0, 4) == "ojos") {
        const std::string_view iris = EyeColour(n.substr(4));
        if (iris.empty()) return {};
        const std::string i{iris};
        return s + "<path d=\"M18,64 Q64,22 110,64 Q64,106 18,64Z\" fill=\"#ffffff\" stroke=\"#2a1d1f\" "
                   "stroke-width=\"4\" stroke-linejoin=\"round\"/>" +
               Fmt("<circle cx=\"64\" cy=\"64\" r=\"21\" fill=\"%s\" stroke=\"%s\" stroke-width=\"2.5\"/>", i.c_str(),
                   Shade(i, 0.45).c_str()) +
               "<circle cx=\"64\" cy=\"64\" r=\"8.5\" fill=\"#150f14\"/><circle cx=\"57\" cy=\"57\" r=\"5.5\" "
               "fill=\"#ffffff\"/>"
               "<path d=\"M30,44 L24,34 M48,34 L45,24 M64,31 L64,20 M80,34 L83,24 M98,44 L104,34\" stroke=\"#2a1d1f\" "
               "stroke-width=\"4\" stroke-linecap=\"round\"/>";
    }
    // Both names are spelled out because SkinColour answers any unknown word with light skin; a
    // test for the prefix alone would accept mistakes.
    if (n == "skinblanco" || n == "skinnegro") {
        const std::string skin{SkinColour(n.substr(4))};
        return s + "<ellipse cx=\"30\" cy=\"66\" rx=\"7\" ry=\"11\" " + Stroked(skin) + "/>" +
               "<ellipse cx=\"98\" cy=\"66\" rx=\"7\" ry=\"11\" " + Stroked(skin) + "/>" +
               "<circle cx=\"64\" cy=\"64\" r=\"36\" " + Stroked(skin) + "/>" +
               "<circle cx=\"51\" cy=\"58\" r=\"4.5\" fill=\"#2a1d1f\"/><circle cx=\"77\" cy=\"58\" r=\"4.5\" "
               "fill=\"#2a1d1f\"/>"
               "<path d=\"M48,76 Q64,90 80,76\" fill=\"none\" stroke=\"#2a1d1f\" stroke-width=\"4\" "
               "stroke-linecap=\"round\"/>";
    }
    if (n == "gafas")
        return s + "<g fill=\"#ffffff\" fill-opacity=\"0.4\" stroke=\"#262330\" stroke-width=\"7\">"
                   "<rect x=\"16\" y=\"46\" width=\"42\" height=\"34\" rx=\"12\"/>"
                   "<rect x=\"70\" y=\"46\" width=\"42\" height=\"34\" rx=\"12\"/></g>"
                   "<path d=\"M56,56 Q64,48 72,56\" fill=\"none\" stroke=\"#262330\" stroke-width=\"6\"/>"
                   "<path d=\"M24,54 l8,-8 M78,54 l8,-8\" stroke=\"#ffffff\" stroke-width=\"3.5\" "
                   "stroke-linecap=\"round\"/>";
    if (n == "pendientes")
        return s + "<g fill=\"none\"><circle cx=\"42\" cy=\"74\" r=\"18\" stroke=\"#8a6a10\" stroke-width=\"11\"/>"
                   "<circle cx=\"42\" cy=\"74\" r=\"18\" stroke=\"#f5c21b\" stroke-width=\"7\"/>"
                   "<circle cx=\"86\" cy=\"74\" r=\"18\" stroke=\"#8a6a10\" stroke-width=\"11\"/>"
                   "<circle cx=\"86\" cy=\"74\" r=\"18\" stroke=\"#f5c21b\" stroke-width=\"7\"/></g>"
                   "<circle cx=\"42\" cy=\"50\" r=\"6\" " +
               Stroked("#f5c21b") + "/><circle cx=\"86\" cy=\"50\" r=\"6\" " + Stroked("#f5c21b") + "/>";
    // The evenodd rule turns the second outline, which lies inside the first, into a hole. The
    // skin of the head below shows through it as the mouth.
    if (n == "barba")
        return s + "<ellipse cx=\"64\" cy=\"58\" rx=\"30\" ry=\"36\" " + Stroked(kNeutralSkin) + "/>" +
               "<path fill-rule=\"evenodd\" d=\"M34,54 C34,96 46,112 64,112 C82,112 94,96 94,54 L88,54 C86,70 80,72 "
               "64,72 C48,72 42,70 40,54Z M54,84 Q64,92 74,84 Q64,80 54,84Z\" " +
               Stroked(kNeutralHair) + "/>" +
               "<circle cx=\"53\" cy=\"52\" r=\"3.5\" fill=\"#2a1d1f\"/><circle cx=\"75\" cy=\"52\" r=\"3.5\" "
               "fill=\"#2a1d1f\"/>";
    if (n == "bigote")
        return s + "<path d=\"M64,52 C54,42 30,42 18,64 C26,74 48,76 64,64 C80,76 102,74 110,64 C98,42 74,42 64,52Z\" " +
               Stroked(kNeutralHair) + "/>" +
               "<path d=\"M30,58 Q44,52 58,56 M70,56 Q84,52 98,58\" fill=\"none\" stroke=\"#8a919e\" "
               "stroke-width=\"3\" stroke-linecap=\"round\"/>";
    if (n == "sombrero")
        return s + "<ellipse cx=\"64\" cy=\"82\" rx=\"48\" ry=\"14\" " + Stroked("#b8362f") + "/>" +
               "<path d=\"M38,82 C38,56 42,40 50,36 Q64,44 78,36 C86,40 90,56 90,82Z\" " + Stroked("#d8433b") + "/>" +
               "<path d=\"M38,70 L90,70 L90,82 L38,82Z\" " + Stroked("#f3c7c0") + "/>";
    // The same bow as in Figure::Accessory, drawn around the origin and scaled to fill the badge.
    // It is pink whatever colour the card's own accessory has.
    if (n == "accesoriopelo")
        return s + "<g transform=\"translate(64 62) scale(1.9)\">"
                   "<path d=\"M0,0 C-7,-14 -24,-17 -24,0 C-24,17 -7,14 0,0Z M0,0 C7,-14 24,-17 24,0 C24,17 7,14 0,0Z\" " +
               Stroked("#ff5fa2") + "/><path d=\"M-3,3 L-9,16 L-3,14Z M3,3 L9,16 L3,14Z\" " + Stroked("#e04a8a") +
               "/><circle cx=\"0\" cy=\"0\" r=\"5.5\" " + Stroked("#e04a8a") + "/></g>";
    return {};
}

} // namespace

const char* FolderOf(Style style) {
    // A set's number is the board design that shows it.
    return PictureFolder(static_cast<int>(style));
}

// The reverse of the cast in FolderOf for boards 1 and 2. Board 0 and any number without a set of
// its own get Classic.
Style StyleOfBoard(int board) { return board == 1 ? Style::Arcade : board == 2 ? Style::Garden : Style::Classic; }

// Returns views of string constants, so the result stays valid for good. An empty view means the
// word is unknown: Draw treats that as bald and ClueBody as no such clue.
std::string_view HairColour(std::string_view peloColor) {
    if (peloColor == "marron") return kHairBrown;
    if (peloColor == "negro") return kHairBlack;
    if (peloColor == "amarillo") return kHairBlonde;
    if (peloColor == "naranja") return kHairGinger;
    return {};
}

std::string_view EyeColour(std::string_view colorOjos) {
    if (colorOjos == "marron") return "#8b5a2b";
    if (colorOjos == "verde") return "#3fae49";
    if (colorOjos == "azul") return "#2f7fe0";
    return {};
}

// Has no empty answer: anything but "negro" is light. A caller that must reject unknown words has
// to check them itself.
std::string_view SkinColour(std::string_view colorPiel) { return colorPiel == "negro" ? kSkinDark : kSkinLight; }

// One document holds one portrait, so the fixed prefix "p" cannot meet another. The sheet, which
// puts many on a page, calls CardBody with its own prefixes instead.
std::string Portrait(const CharacterDef& c, int cardNumber, Style style) {
    return Document(kPortraitWidth, kPortraitHeight, "0 0 256 320", CardBody(c, cardNumber, style, "p"));
}

// Uses the same outer card and inner field as the Classic portraits, 256 x 320 with a border of
// 10, so a card keeps its outline when it is turned over.
std::string CardBack() {
    std::string s =
        "<defs><pattern id=\"diamonds\" width=\"28\" height=\"28\" patternUnits=\"userSpaceOnUse\">"
        "<path d=\"M14,2 L26,14 L14,26 L2,14Z\" fill=\"#343b80\"/></pattern></defs>"
        "<rect width=\"256\" height=\"320\" rx=\"22\" fill=\"#fffaf0\"/>"
        "<rect x=\"10\" y=\"10\" width=\"236\" height=\"300\" rx=\"15\" fill=\"#262b66\"/>"
        "<rect x=\"10\" y=\"10\" width=\"236\" height=\"300\" rx=\"15\" fill=\"url(#diamonds)\"/>"
        "<rect x=\"22\" y=\"22\" width=\"212\" height=\"276\" rx=\"10\" fill=\"none\" stroke=\"#ffcf3f\" "
        "stroke-width=\"3\" stroke-dasharray=\"10 6\"/>"
        "<circle cx=\"128\" cy=\"160\" r=\"80\" fill=\"#ffcf3f\" stroke=\"#fffaf0\" stroke-width=\"7\"/>"
        "<path d=\"M101,132 C101,98 155,96 155,128 C155,152 128,150 128,176\" fill=\"none\" stroke=\"#1c2052\" "
        "stroke-width=\"24\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>"
        "<circle cx=\"128\" cy=\"208\" r=\"13\" fill=\"#1c2052\"/>";
    return Document(kPortraitWidth, kPortraitHeight, "0 0 256 320", s);
}

// Shows part of a normal card through a square window: x from 12 to 244 and y from 20 to 252. This
// leaves out the frame, which starts at 10, and the name plate, which starts at 276 or lower. The
// number is clamped for the character, but the picks use it as given.
std::string MenuPreview(int cardNumber, Style style) {
    return Document(256, 256, "12 20 232 232", CardBody(CardDef(cardNumber), cardNumber, style, "m"));
}

// Built on the first call, which is thread-safe for a local static, and then handed out by
// reference. The names come from the rules' list of question types in its order, so a new type
// shows up here by itself and then needs a drawing in ClueBody.
const std::vector<std::string>& ClueNames() {
    static const std::vector<std::string> kNames = [] {
        // One picture per answer yes a clue can show, then the two marks of the flags.
        std::vector<std::string> names;
        names.reserve(question_types::kTypes.size() + 2);
        for (const question_types::QuestionType& type : question_types::kTypes)
            names.push_back(question_types::ClueChild(type));
        names.push_back("si");
        names.push_back("no");
        return names;
    }();
    return kNames;
}

// Accepts only names from the list above and returns an empty string for others, so callers can
// tell a missing clue from a picture. The name is passed on to ClueBody unchanged.
std::string Clue(const std::string& name) {
    bool known = false;
    for (const std::string& n : ClueNames()) known = known || n == name;
    if (!known) return {};
    return Document(128, 128, "0 0 128 128", ClueBody(name));
}

namespace {

// ---------------------------------------------------------------- match screen icons

// ---------------------------------------------------------------- menu icons

// The sectors of the roulette wheel, clockwise from the top, and what each
// gives: the same order as the gifts panel's sector numbers.
struct WheelSector {
    const char* fill;
    int coins;       // 0 for a sector whose prize is a picture
    const char* art; // "chest" or "palette" for those
};
// Entry 0 is the sector at the top. A sector has either a number of coins above zero or the name
// of a picture, and Wheel looks at the coins first.
constexpr WheelSector kWheelSectors[8] = {
    {"#ff6b6b", 5, ""},  {"#ffc93a", 5, ""},  {"#4fc3f7", 0, "chest"}, {"#66d17a", 30, ""},
    {"#b388ff", 0, "palette"}, {"#ff9f43", 0, "palette"}, {"#2ec4b6", 15, ""}, {"#ff5fa2", 10, ""},
};

// Draws back to front: lid, coins when open, box, straps, clasp. The box comes after the coins, so
// their lower halves vanish behind its front and they seem to lie inside.
std::string ChestShape(bool open) {
    std::string s;
    if (open) {
        // The lid thrown back, the coins heaped over the rim.
        s += "<path d=\"M18,52 L24,18 C26,8 102,8 104,18 L110,52Z\" fill=\"#8a5226\" stroke=\"#5a3418\" "
             "stroke-width=\"6\" stroke-linejoin=\"round\"/>";
        // Seven coins 12 apart; odd ones are 8 higher, and the middle one another 10. The heights
        // are 56, 48, 56, 38, 56, 48, 56, a heap with a peak.
        for (int k = 0; k < 7; ++k)
            s += Fmt("<circle cx=\"%d\" cy=\"%d\" r=\"13\" fill=\"#ffc93a\" stroke=\"#b0761a\" stroke-width=\"4\"/>",
                     28 + k * 12, 56 - (k % 2) * 8 - (k == 3 ? 10 : 0));
    } else {
        s += "<path d=\"M14,60 L14,46 C14,22 114,22 114,46 L114,60Z\" fill=\"#c07a3a\" stroke=\"#5a3418\" "
             "stroke-width=\"6\" stroke-linejoin=\"round\"/>";
    }
    s += "<rect x=\"14\" y=\"58\" width=\"100\" height=\"54\" rx=\"8\" fill=\"#a0622d\" stroke=\"#5a3418\" "
         "stroke-width=\"6\"/>";
    // The straps end at y = 112 in both states, the bottom of the box. Closed, they start at 28 on
    // the lid; open, at 58 on the rim, as the lid is thrown back.
    for (int x : {30, 88})
        s += Fmt("<rect x=\"%d\" y=\"%d\" width=\"10\" height=\"%d\" fill=\"#ffc93a\"/>", x, open ? 58 : 28,
                 open ? 54 : 84);
    s += "<rect x=\"54\" y=\"52\" width=\"20\" height=\"26\" rx=\"4\" fill=\"#ffc93a\" stroke=\"#b0761a\" "
         "stroke-width=\"4\"/><circle cx=\"64\" cy=\"63\" r=\"4\" fill=\"#5a3418\"/>";
    if (open)
        s += "<path d=\"M20,8 L24,18 M6,26 L16,28 M108,6 L104,18 M122,26 L112,28\" stroke=\"#fff3c4\" "
             "stroke-width=\"6\" stroke-linecap=\"round\"/>";
    return s;
}

/// The closed chest in two pictures on the same field, for its opening: the
/// body (with the lower half of the straps and the clasp) and the lid (with
/// the upper half of the straps); one over the other they are ChestShape(false).
std::string ChestBody() {
    // Box and clasp repeat the numbers of ChestShape, so a change there has to be made here too,
    // or the chest jumps when the animation takes over from the still picture.
    std::string s = "<rect x=\"14\" y=\"58\" width=\"100\" height=\"54\" rx=\"8\" fill=\"#a0622d\" stroke=\"#5a3418\" "
                    "stroke-width=\"6\"/>";
    // From 61 to 109, which is the inside of the box's 6-wide border, so the straps do not paint
    // over it.
    for (int x : {30, 88}) s += Fmt("<rect x=\"%d\" y=\"61\" width=\"10\" height=\"48\" fill=\"#ffc93a\"/>", x);
    s += "<rect x=\"54\" y=\"52\" width=\"20\" height=\"26\" rx=\"4\" fill=\"#ffc93a\" stroke=\"#b0761a\" "
         "stroke-width=\"4\"/><circle cx=\"64\" cy=\"63\" r=\"4\" fill=\"#5a3418\"/>";
    return s;
}

std::string ChestLid() {
    std::string s = "<path d=\"M14,60 L14,46 C14,22 114,22 114,46 L114,60Z\" fill=\"#c07a3a\" stroke=\"#5a3418\" "
                    "stroke-width=\"6\" stroke-linejoin=\"round\"/>";
    // The upper half of the straps stops at 57, where the border of the lid's lower edge begins,
    // and the other half is in ChestBody. Lid and straps can then move away as one piece.
    for (int x : {30, 88}) s += Fmt("<rect x=\"%d\" y=\"28\" width=\"10\" height=\"29\" fill=\"#ffc93a\"/>", x);
    return s;
}

/// `paint` fills the palette: white for the prize picture, which the panel
/// tints with the colour won; several colours on the wheel.
std::string PaletteShape(bool colourful) {
    std::string s = "<path d=\"M64,14 C28,14 10,40 12,66 C14,96 40,116 66,114 C80,113 82,102 76,94 C70,86 74,78 "
                    "86,78 L98,78 C112,78 118,66 116,54 C112,30 92,14 64,14Z\" fill=\"#ffffff\" stroke=\"#26304f\" "
                    "stroke-width=\"6\" stroke-linejoin=\"round\"/><circle cx=\"46\" cy=\"92\" r=\"9\" "
                    "fill=\"none\" stroke=\"#26304f\" stroke-width=\"5\"/>";
    static const char* const kPaints[] = {"#ff6b6b", "#ffc93a", "#66d17a", "#4fc3f7"};
    // Where the four dabs go. The same index reads their colours, so the two tables must stay
    // equally long. Without colours the dabs are a pale grey, which stays visible on white.
    const int spots[4][2] = {{40, 48}, {62, 34}, {86, 40}, {96, 60}};
    for (int k = 0; k < 4; ++k)
        s += Fmt("<circle cx=\"%d\" cy=\"%d\" r=\"10\" fill=\"%s\" stroke=\"#26304f\" stroke-width=\"4\"/>", spots[k][0],
                 spots[k][1], colourful ? kPaints[k] : "#e4e7ee");
    return s;
}

// Head and shoulders around an origin between them, so x and y place the figure by its middle. The
// scale applies to the outline too, so a smaller person has a thinner line.
std::string Person(int x, int y, double scale, const char* fill) {
    return Fmt("<g transform=\"translate(%d %d) scale(%.2f)\"><circle cx=\"0\" cy=\"-26\" r=\"20\" fill=\"%s\" "
               "stroke=\"#26304f\" stroke-width=\"6\"/><path d=\"M-36,40 C-36,4 36,4 36,40Z\" fill=\"%s\" "
               "stroke=\"#26304f\" stroke-width=\"6\" stroke-linejoin=\"round\"/></g>",
               x, y, scale, fill, fill);
}

/// Flags are drawn on a 192 x 128 field with rounded corners.
std::string Flag(const std::string& code) {
    auto stripes = [](bool vertical, std::initializer_list<std::pair<const char*, double>> bands) {
        std::string s;
        // Shares are weights, not sizes: 1, 2, 1 across a height of 128 gives bands of 32, 64 and
        // 32, and 2, 3 across a width of 192 gives 76.8 and 115.2. The total must be known before
        // the first band can be measured.
        double at = 0, total = 0;
        for (const auto& b : bands) total += b.second;
        for (const auto& [fill, share] : bands) {
            // Each band is drawn half a unit longer than its share, so the next one overlaps it
            // and no hairline shows between them. The last runs past the edge by as much and is
            // clipped.
            const double size = share / total * (vertical ? 192.0 : 128.0);
            s += vertical ? Fmt("<rect x=\"%.1f\" y=\"0\" width=\"%.1f\" height=\"128\" fill=\"%s\"/>", at, size + 0.5, fill)
                          : Fmt("<rect x=\"0\" y=\"%.1f\" width=\"192\" height=\"%.1f\" fill=\"%s\"/>", at, size + 0.5, fill);
            at += size;
        }
        return s;
    };
    // A code that matches no branch returns an empty string before the frame is added. That
    // emptiness passes through MenuIconBody and IconBody up to Icon, where it means there is no
    // such icon.
    std::string body;
    // Crosses are built from strokes on the same lines, the wide white one first and the narrower
    // red one over it, which leaves the white borders. The upright cross comes after the diagonal
    // one, to lie on top.
    if (code == "en")
        body = "<rect width=\"192\" height=\"128\" fill=\"#1f3f8f\"/>"
               "<path d=\"M0,0 L192,128 M192,0 L0,128\" stroke=\"#ffffff\" stroke-width=\"24\"/>"
               "<path d=\"M0,0 L192,128 M192,0 L0,128\" stroke=\"#d22f3a\" stroke-width=\"8\"/>"
               "<path d=\"M96,0 L96,128 M0,64 L192,64\" stroke=\"#ffffff\" stroke-width=\"40\"/>"
               "<path d=\"M96,0 L96,128 M0,64 L192,64\" stroke=\"#d22f3a\" stroke-width=\"22\"/>";
    else if (code == "es")
        body = stripes(false, {{"#c8202f", 1}, {"#ffc400", 2}, {"#c8202f", 1}}) +
               "<rect x=\"44\" y=\"46\" width=\"26\" height=\"34\" rx=\"6\" fill=\"#c8202f\" stroke=\"#9b6a00\" "
               "stroke-width=\"4\"/>";
    else if (code == "fr")
        body = stripes(true, {{"#22479c", 1}, {"#ffffff", 1}, {"#e1343f", 1}});
    else if (code == "de")
        body = stripes(false, {{"#1d1b22", 1}, {"#dd2a2a", 1}, {"#ffcc00", 1}});
    else if (code == "it")
        body = stripes(true, {{"#1e9a4a", 1}, {"#ffffff", 1}, {"#d7303a", 1}});
    else if (code == "pt")
        body = stripes(true, {{"#17803c", 2}, {"#d8232a", 3}}) +
               "<circle cx=\"77\" cy=\"64\" r=\"26\" fill=\"none\" stroke=\"#ffd23a\" stroke-width=\"8\"/>"
               "<rect x=\"66\" y=\"50\" width=\"22\" height=\"28\" rx=\"6\" fill=\"#ffffff\" stroke=\"#d8232a\" "
               "stroke-width=\"4\"/>";
    else if (code == "nl")
        body = stripes(false, {{"#b8262f", 1}, {"#ffffff", 1}, {"#22408c", 1}});
    else if (code == "pl")
        body = stripes(false, {{"#ffffff", 1}, {"#d8263a", 1}});
    else if (code == "zh") {
        auto star = [](double cx, double cy, double r, double turn) {
            std::string d;
            for (int k = 0; k < 10; ++k) {
                // Ten corners 36 degrees apart, alternating between the full radius and 0.38 of
                // it. With turn 0 the first corner points straight up; the small stars get other
                // angles, in radians.
                const double a = turn + k * kPi / 5 - kPi / 2;
                const double rr = k % 2 ? r * 0.38 : r;
                d += Fmt("%s%.1f,%.1f ", k ? "L" : "M", cx + rr * std::cos(a), cy + rr * std::sin(a));
            }
            return "<path d=\"" + d + "Z\" fill=\"#ffd23a\"/>";
        };
        body = "<rect width=\"192\" height=\"128\" fill=\"#de2a1f\"/>" + star(40, 40, 24, 0) + star(80, 14, 8, 0.6) +
               star(94, 30, 8, 0.3) + star(94, 52, 8, 0) + star(80, 68, 8, 0.5);
    } else
        return {};
    // Clipped to a rounded field with a thin dark edge, so that a white band
    // still shows its border on the cream window.
    return "<defs><clipPath id=\"field\"><rect width=\"192\" height=\"128\" rx=\"14\"/></clipPath></defs>"
           "<g clip-path=\"url(#field)\">" +
           body +
           "</g><rect x=\"2\" y=\"2\" width=\"188\" height=\"124\" rx=\"13\" fill=\"none\" stroke=\"#26304f\" "
           "stroke-opacity=\"0.35\" stroke-width=\"4\"/>";
}

/// The roulette wheel on a 256 x 256 field: eight sectors clockwise from the
/// top, each showing its prize, a dark rim with studs and a gold hub.
std::string Wheel() {
    constexpr double c = 128, r = 112;
    std::string s = "<circle cx=\"128\" cy=\"128\" r=\"126\" fill=\"#26304f\"/>";
    for (int i = 0; i < 8; ++i) {
        // Sector i is 45 degrees wide and centred on i * 45 - 90. Sector 0 covers -112.5 to -67.5,
        // which is the top, and as y grows downwards larger angles go clockwise. A screen that
        // stops the wheel on a prize depends on this layout.
        const double a0 = (i * 45 - 22.5 - 90) * kPi / 180, a1 = (i * 45 + 22.5 - 90) * kPi / 180;
        s += Fmt("<path d=\"M128,128 L%.2f,%.2f A%.0f,%.0f 0 0 1 %.2f,%.2f Z\" fill=\"%s\" stroke=\"#ffffff\" "
                 "stroke-width=\"3\" stroke-linejoin=\"round\"/>",
                 c + r * std::cos(a0), c + r * std::sin(a0), r, r, c + r * std::cos(a1), c + r * std::sin(a1),
                 kWheelSectors[i].fill);
    }
    for (int i = 0; i < 8; ++i) {
        const WheelSector& w = kWheelSectors[i];
        // The middle of the sector, where its prize goes, 72 out from the hub. Sector 2 has angle
        // 0 and its prize at (200,128).
        const double a = (i * 45 - 90) * kPi / 180;
        const double x = c + 72 * std::cos(a), y = c + 72 * std::sin(a);
        if (w.coins > 0) {
            s += Fmt("<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\" font-family=\"DejaVu Sans\" "
                     "font-weight=\"bold\" font-size=\"28\" fill=\"#ffffff\" stroke=\"#26304f\" stroke-width=\"5\" "
                     "paint-order=\"stroke\">%d</text>",
                     x, y - 1, w.coins);
            s += Fmt("<circle cx=\"%.1f\" cy=\"%.1f\" r=\"8\" fill=\"#ffc93a\" stroke=\"#b0761a\" stroke-width=\"3\"/>", x,
                     y + 17);
        } else {
            const std::string art = std::string(w.art) == "chest" ? ChestShape(false) : PaletteShape(true);
            // Read from right to left: move the middle of the 128 grid to the origin, shrink it to
            // 0.36, about 46 units, and put it on the sector. Leaving out the first move would
            // hang the picture by its corner. The prizes stay upright and are not turned with
            // their sector.
            s += Fmt("<g transform=\"translate(%.1f %.1f) scale(0.36) translate(-64 -64)\">", x, y) + art + "</g>";
        }
    }
    for (int k = 0; k < 16; ++k) {
        // Sixteen studs, one at each sector's middle and one at each border. Radius 119 is halfway
        // between the sectors' edge at 112 and the rim's at 126.
        const double a = (k * 22.5 - 90) * kPi / 180;
        s += Fmt("<circle cx=\"%.1f\" cy=\"%.1f\" r=\"4\" fill=\"#ffc93a\"/>", c + 119 * std::cos(a), c + 119 * std::sin(a));
    }
    // The hub goes on last, to cover the point where the eight white sector outlines meet.
    s += "<circle cx=\"128\" cy=\"128\" r=\"22\" fill=\"#ffc93a\" stroke=\"#b0761a\" stroke-width=\"5\"/>"
         "<circle cx=\"121\" cy=\"121\" r=\"6\" fill=\"#fff3c4\"/>";
    return s;
}

// Second half of the lookup: IconBody calls this for names it does not know. Each icon is its own
// document, so ids such as "glow" or "fade" need no prefix here as they do for cards. An unknown
// name gives an empty string.
std::string MenuIconBody(const std::string& n) {
    const char* ink = "#26304f";
    // rfind with position 0 can match only at the start, so this is a test for the prefix. The
    // five characters of "flag_" are then cut off and the rest is the language code.
    if (n.rfind("flag_", 0) == 0) return Flag(n.substr(5));
    if (n == "wheel") return Wheel();
    if (n == "next")
        return Fmt("<path d=\"M70,22 L112,64 L70,106 M110,64 L18,64\" fill=\"none\" stroke=\"%s\" stroke-width=\"16\" "
                   "stroke-linecap=\"round\" stroke-linejoin=\"round\"/>",
                   ink);
    if (n == "chest") return ChestShape(false);
    if (n == "chest_open") return ChestShape(true);
    if (n == "chest_base") return ChestBody();
    if (n == "chest_lid") return ChestLid();
    if (n == "pointer")
        // The roulette's marker: a gold arrow pointing down into the wheel.
        return Fmt("<path d=\"M22,14 L106,14 L64,112Z\" fill=\"#ffc93a\" stroke=\"%s\" stroke-width=\"8\" "
                   "stroke-linejoin=\"round\"/><circle cx=\"64\" cy=\"36\" r=\"10\" fill=\"#fff3c4\"/>",
                   ink);
    if (n == "lock_open")
        // The lock with its shackle lifted out and swung aside.
        return "<path d=\"M88,44 L88,26 C88,-4 40,-4 40,26 L40,34\" fill=\"none\" stroke=\"#c9d0dc\" "
               "stroke-width=\"14\"/><rect x=\"24\" y=\"56\" width=\"80\" height=\"62\" rx=\"12\" fill=\"#ffc93a\" "
               "stroke=\"#b0761a\" stroke-width=\"6\"/><circle cx=\"64\" cy=\"82\" r=\"9\" fill=\"#7a4a1a\"/>"
               "<path d=\"M64,84 L64,102\" stroke=\"#7a4a1a\" stroke-width=\"8\" stroke-linecap=\"round\"/>";
    if (n == "gift")
        return Fmt("<rect x=\"20\" y=\"56\" width=\"88\" height=\"58\" rx=\"6\" fill=\"#ff5fa2\" stroke=\"%s\" "
                   "stroke-width=\"6\"/><rect x=\"12\" y=\"38\" width=\"104\" height=\"24\" rx=\"6\" fill=\"#ff86bb\" "
                   "stroke=\"%s\" stroke-width=\"6\"/><rect x=\"55\" y=\"38\" width=\"18\" height=\"76\" "
                   "fill=\"#ffc93a\" stroke=\"%s\" stroke-width=\"5\"/><path d=\"M64,38 C50,10 26,18 36,34 C40,40 "
                   "54,40 64,38 C74,40 88,40 92,34 C102,18 78,10 64,38Z\" fill=\"#ffc93a\" stroke=\"%s\" "
                   "stroke-width=\"5\" stroke-linejoin=\"round\"/>",
                   ink, ink, ink, ink);
    if (n == "shop")
        return Fmt("<path d=\"M46,46 C46,14 82,14 82,46\" fill=\"none\" stroke=\"%s\" stroke-width=\"8\" "
                   "stroke-linecap=\"round\"/><path d=\"M22,42 L106,42 L98,116 L30,116Z\" fill=\"#ffffff\" "
                   "stroke=\"%s\" stroke-width=\"6\" stroke-linejoin=\"round\"/><circle cx=\"64\" cy=\"80\" r=\"20\" "
                   "fill=\"#ffc93a\" stroke=\"#b0761a\" stroke-width=\"5\"/><path d=\"M60,70 L68,70 L68,90 L60,90Z\" "
                   "fill=\"#e9a928\"/>",
                   ink, ink);
    if (n == "lock")
        return "<path d=\"M40,60 L40,42 C40,12 88,12 88,42 L88,60\" fill=\"none\" stroke=\"#c9d0dc\" "
               "stroke-width=\"14\"/><path d=\"M40,60 L40,42 C40,12 88,12 88,42 L88,60\" fill=\"none\" "
               "stroke=\"#26304f\" stroke-width=\"3\" stroke-opacity=\"0.5\"/><rect x=\"24\" y=\"56\" width=\"80\" "
               "height=\"62\" rx=\"12\" fill=\"#ffc93a\" stroke=\"#b0761a\" stroke-width=\"6\"/><circle cx=\"64\" "
               "cy=\"82\" r=\"9\" fill=\"#7a4a1a\"/><path d=\"M64,84 L64,102\" stroke=\"#7a4a1a\" stroke-width=\"8\" "
               "stroke-linecap=\"round\"/>";
    // The gradient is clear up to half of the radius 63 and brightest at 0.72 of it, about 45,
    // just where the white ring of radius 44 lies.
    if (n == "light")
        // A glowing ring: the prize it circles stays in view.
        return "<defs><radialGradient id=\"glow\"><stop offset=\"0.5\" stop-color=\"#fff3a0\" stop-opacity=\"0\"/>"
               "<stop offset=\"0.72\" stop-color=\"#fff3a0\" stop-opacity=\"0.95\"/><stop offset=\"1\" "
               "stop-color=\"#ffc93a\" stop-opacity=\"0\"/></radialGradient></defs><circle cx=\"64\" cy=\"64\" "
               "r=\"63\" fill=\"url(#glow)\"/><circle cx=\"64\" cy=\"64\" r=\"44\" fill=\"none\" stroke=\"#ffffff\" "
               "stroke-width=\"8\"/>";
    if (n == "check")
        return "<circle cx=\"64\" cy=\"64\" r=\"56\" fill=\"#66d17a\" stroke=\"#2e8b45\" stroke-width=\"7\"/>"
               "<path d=\"M36,66 L56,86 L94,44\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"15\" "
               "stroke-linecap=\"round\" stroke-linejoin=\"round\"/>";
    if (n == "coins") {
        std::string s;
        // The pile is built from the bottom, y = 106, 92, 78 and 64, so each coin covers the back
        // of the one below it.
        for (int k = 0; k < 4; ++k)
            s += Fmt("<ellipse cx=\"46\" cy=\"%d\" rx=\"34\" ry=\"12\" fill=\"#ffc93a\" stroke=\"#b0761a\" "
                     "stroke-width=\"5\"/>",
                     106 - k * 14);
        s += "<circle cx=\"88\" cy=\"72\" r=\"32\" fill=\"#ffc93a\" stroke=\"#b0761a\" stroke-width=\"6\"/>"
             "<circle cx=\"88\" cy=\"72\" r=\"20\" fill=\"none\" stroke=\"#e9a928\" stroke-width=\"5\"/>"
             "<path d=\"M82,58 L94,58 L94,86 L82,86Z\" fill=\"#e9a928\"/>"
             "<path d=\"M20,28 L26,38 M36,14 L38,26 M104,18 L98,30\" stroke=\"#ffc93a\" stroke-width=\"6\" "
             "stroke-linecap=\"round\"/>";
        return s;
    }
    if (n == "palette") return PaletteShape(false);
    if (n == "radial") {
        std::string s = "<defs><radialGradient id=\"fade\"><stop offset=\"0.2\" stop-color=\"#fff3c4\"/><stop "
                        "offset=\"1\" stop-color=\"#fff3c4\" stop-opacity=\"0\"/></radialGradient></defs>";
        for (int k = 0; k < 12; ++k) {
            // Twelve rays, 30 degrees apart and 14 wide, which leaves gaps of 16. They end at 64
            // units, the edge of the grid.
            const double a0 = (k * 30 - 7) * kPi / 180, a1 = (k * 30 + 7) * kPi / 180;
            s += Fmt("<path d=\"M64,64 L%.1f,%.1f L%.1f,%.1f Z\" fill=\"url(#fade)\"/>", 64 + 64 * std::cos(a0),
                     64 + 64 * std::sin(a0), 64 + 64 * std::cos(a1), 64 + 64 * std::sin(a1));
        }
        return s + "<circle cx=\"64\" cy=\"64\" r=\"34\" fill=\"url(#fade)\"/>";
    }
    if (n == "globe")
        return Fmt("<circle cx=\"64\" cy=\"64\" r=\"50\" fill=\"#4fc3f7\" stroke=\"%s\" stroke-width=\"7\"/>"
                   "<path d=\"M30,42 C44,36 50,50 62,46 C70,44 66,30 78,28 M74,104 C70,90 84,86 88,76 C92,66 104,68 "
                   "112,62 M18,70 C30,66 36,78 48,84 C56,88 52,100 56,112\" fill=\"none\" stroke=\"#66d17a\" "
                   "stroke-width=\"10\" stroke-linecap=\"round\"/><ellipse cx=\"64\" cy=\"64\" rx=\"22\" ry=\"50\" "
                   "fill=\"none\" stroke=\"%s\" stroke-width=\"4\" stroke-opacity=\"0.5\"/><path d=\"M14,64 L114,64\" "
                   "stroke=\"%s\" stroke-width=\"4\" stroke-opacity=\"0.5\"/>",
                   ink, ink, ink);
    if (n == "player1") return Person(64, 70, 1.2, "#ffffff");
    // The yellow person is written first and so stands behind; the white one, slightly larger and
    // further left, overlaps it.
    if (n == "player2") return Person(88, 66, 0.95, "#ffc93a") + Person(42, 74, 1.05, "#ffffff");
    if (n == "logo") {
        // Two cards fanned out: a face, and the secret one with its question mark.
        return Fmt("<g transform=\"rotate(-12 50 70)\"><rect x=\"18\" y=\"22\" width=\"60\" height=\"80\" rx=\"10\" "
                   "fill=\"#ffffff\" stroke=\"%s\" stroke-width=\"5\"/><circle cx=\"48\" cy=\"54\" r=\"14\" "
                   "fill=\"#f5c6a5\" stroke=\"%s\" stroke-width=\"4\"/><path d=\"M34,50 C34,34 62,34 62,50\" "
                   "fill=\"#9b5b2e\"/><path d=\"M28,92 C30,74 66,74 68,92Z\" fill=\"#4fc3f7\"/></g>"
                   "<g transform=\"rotate(12 78 70)\"><rect x=\"50\" y=\"22\" width=\"60\" height=\"80\" rx=\"10\" "
                   "fill=\"#ff6b6b\" stroke=\"%s\" stroke-width=\"5\"/><text x=\"80\" y=\"82\" text-anchor=\"middle\" "
                   "font-family=\"DejaVu Sans\" font-weight=\"bold\" font-size=\"54\" fill=\"#ffffff\">?</text></g>",
                   ink, ink, ink);
    }
    return {};
}

// Shapes drawn white are tinted by the screen (the turn arrow takes the
// player's colour); the others carry their own colours.
std::string IconBody(const std::string& n) {
    // First half of the lookup: a name found here is not looked for in MenuIconBody. The strings
    // are returned without an svg root, and most use a 128 x 128 grid, which Icon has to know when
    // it adds one.
    const char* ink = "#26304f";
    if (n == "arrow")
        return Fmt("<path d=\"M34,116 L94,116 L94,70 L118,70 L64,10 L10,70 L34,70Z\" fill=\"#ffffff\" stroke=\"%s\" "
                   "stroke-width=\"7\" stroke-linejoin=\"round\"/>",
                   ink);
    if (n == "star")
        return "<path d=\"M64,8 L80,44 L120,48 L90,74 L99,114 L64,93 L29,114 L38,74 L8,48 L48,44Z\" fill=\"#ffc93a\" "
               "stroke=\"#b0761a\" stroke-width=\"6\" stroke-linejoin=\"round\"/>"
               "<path d=\"M52,44 L64,20 L70,36\" fill=\"none\" stroke=\"#fff3c4\" stroke-width=\"6\" "
               "stroke-linecap=\"round\" stroke-linejoin=\"round\"/>";
    if (n == "trophy")
        return "<path d=\"M34,22 C14,22 12,52 40,62 M94,22 C114,22 116,52 88,62\" fill=\"none\" stroke=\"#b0761a\" "
               "stroke-width=\"9\" stroke-linecap=\"round\"/>"
               "<path d=\"M30,14 L98,14 C98,56 84,76 64,78 C44,76 30,56 30,14Z\" fill=\"#ffc93a\" stroke=\"#b0761a\" "
               "stroke-width=\"6\" stroke-linejoin=\"round\"/>"
               "<path d=\"M56,78 L72,78 L74,96 L54,96Z\" fill=\"#e9a928\" stroke=\"#b0761a\" stroke-width=\"5\"/>"
               "<rect x=\"36\" y=\"96\" width=\"56\" height=\"20\" rx=\"5\" fill=\"#7a4a2a\" stroke=\"#4e2e1a\" "
               "stroke-width=\"5\"/>"
               "<path d=\"M46,26 C46,46 50,58 58,66\" fill=\"none\" stroke=\"#fff3c4\" stroke-width=\"6\" "
               "stroke-linecap=\"round\"/>";
    if (n == "lose")
        return "<circle cx=\"64\" cy=\"64\" r=\"54\" fill=\"#9aa6bd\" stroke=\"#4e5a73\" stroke-width=\"6\"/>"
               "<circle cx=\"46\" cy=\"54\" r=\"7\" fill=\"#26304f\"/><circle cx=\"82\" cy=\"54\" r=\"7\" "
               "fill=\"#26304f\"/>"
               "<path d=\"M40,94 Q64,72 88,94\" fill=\"none\" stroke=\"#26304f\" stroke-width=\"8\" "
               "stroke-linecap=\"round\"/>"
               "<path d=\"M86,64 C80,76 82,84 88,84 C94,84 96,76 86,64Z\" fill=\"#5fb4f0\"/>";
    if (n == "coin")
        return "<circle cx=\"64\" cy=\"64\" r=\"54\" fill=\"#ffc93a\" stroke=\"#b0761a\" stroke-width=\"7\"/>"
               "<circle cx=\"64\" cy=\"64\" r=\"38\" fill=\"none\" stroke=\"#e9a928\" stroke-width=\"6\"/>"
               "<path d=\"M54,40 L74,40 L74,88 L54,88Z\" fill=\"#e9a928\"/>"
               "<path d=\"M36,40 Q44,26 60,22\" fill=\"none\" stroke=\"#fff3c4\" stroke-width=\"7\" "
               "stroke-linecap=\"round\"/>";
    if (n == "cara")
        return "<circle cx=\"64\" cy=\"64\" r=\"56\" fill=\"#ffd54f\" stroke=\"#b0761a\" stroke-width=\"7\"/>"
               "<circle cx=\"64\" cy=\"64\" r=\"42\" fill=\"none\" stroke=\"#e9a928\" stroke-width=\"5\"/>"
               "<circle cx=\"64\" cy=\"56\" r=\"18\" fill=\"#e9a928\"/>"
               "<path d=\"M36,98 C40,78 88,78 92,98Z\" fill=\"#e9a928\"/>";
    if (n == "cruz")
        return "<circle cx=\"64\" cy=\"64\" r=\"56\" fill=\"#dfe3ea\" stroke=\"#7d8596\" stroke-width=\"7\"/>"
               "<circle cx=\"64\" cy=\"64\" r=\"42\" fill=\"none\" stroke=\"#aab1c0\" stroke-width=\"5\"/>"
               "<path d=\"M56,32 L72,32 L72,56 L96,56 L96,72 L72,72 L72,96 L56,96 L56,72 L32,72 L32,56 L56,56Z\" "
               "fill=\"#aab1c0\"/>";
    if (n == "cross")
        return "<path d=\"M20,20 L108,108 M108,20 L20,108\" stroke=\"#ffffff\" stroke-width=\"30\" "
               "stroke-linecap=\"round\"/>"
               "<path d=\"M20,20 L108,108 M108,20 L20,108\" stroke=\"#e0413a\" stroke-width=\"18\" "
               "stroke-linecap=\"round\"/>";
    if (n == "hint")
        return "<circle cx=\"64\" cy=\"64\" r=\"54\" fill=\"#ff8a1f\" stroke=\"#ffffff\" stroke-width=\"8\"/>"
               "<path d=\"M64,28 L64,72\" stroke=\"#ffffff\" stroke-width=\"16\" stroke-linecap=\"round\"/>"
               "<circle cx=\"64\" cy=\"96\" r=\"9\" fill=\"#ffffff\"/>";
    if (n == "confetti") {
        // Bits scattered over a wide strip, the same every build.
        static const char* const kColours[] = {"#ff5fa2", "#ffc93a", "#4fc3f7", "#66d17a", "#b388ff", "#ff8a1f"};
        std::string s;
        for (int i = 0; i < 60; ++i) {
            // Multiplying and taking remainders scatters the bits without a random generator.
            // Piece 1 is at x = 137 + 6 = 143 and y = 71 + 8 = 79, turned by 53 degrees and 18
            // wide. The ranges, 6 to 505 and 8 to 247, keep the starting corners on the 512 x 256
            // strip.
            const int x = (i * 137) % 500 + 6, y = (i * 71 + (i / 7) * 13) % 240 + 8;
            const int angle = (i * 53) % 180;
            s += Fmt("<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"8\" rx=\"3\" fill=\"%s\" "
                     "transform=\"rotate(%d %d %d)\"/>",
                     x, y, 14 + i % 3 * 4, kColours[i % 6], angle, x + 8, y + 4);
        }
        return s;
    }
    if (n == "cards") {
        std::string s;
        // Two rows of three: k % 3 gives the column at x = 14, 50 or 86, and k / 3 the row at y =
        // 18 or 68.
        for (int k = 0; k < 6; ++k)
            s += Fmt("<rect x=\"%d\" y=\"%d\" width=\"30\" height=\"40\" rx=\"6\" fill=\"#ffffff\" stroke=\"%s\" "
                     "stroke-width=\"5\"/>",
                     14 + k % 3 * 36, 18 + k / 3 * 50, ink);
        return s;
    }
    if (n == "log") {
        std::string s = Fmt("<rect x=\"18\" y=\"10\" width=\"92\" height=\"108\" rx=\"12\" fill=\"#ffffff\" "
                            "stroke=\"%s\" stroke-width=\"6\"/>",
                            ink);
        // Four entries 22 units apart, from y = 32 to 98, with dots in alternating colours. The
        // dot and the line use the same height and so stay level.
        for (int k = 0; k < 4; ++k)
            s += Fmt("<circle cx=\"36\" cy=\"%d\" r=\"6\" fill=\"%s\"/><path d=\"M50,%d L94,%d\" stroke=\"%s\" "
                     "stroke-width=\"7\" stroke-linecap=\"round\"/>",
                     32 + k * 22, k % 2 ? "#4fc3f7" : "#ff5fa2", 32 + k * 22, 32 + k * 22, ink);
        return s;
    }
    if (n == "gear") {
        std::string s;
        for (int k = 0; k < 3; ++k) {
            // Three sliders at y = 30, 64 and 98 with knobs at x = 40, 84 and 52. Each knob is
            // painted after its line and covers it.
            const int y = 30 + k * 34, knob = k == 1 ? 84 : k == 2 ? 52 : 40;
            s += Fmt("<path d=\"M18,%d L110,%d\" stroke=\"%s\" stroke-width=\"9\" stroke-linecap=\"round\"/>"
                     "<circle cx=\"%d\" cy=\"%d\" r=\"13\" fill=\"#ffffff\" stroke=\"%s\" stroke-width=\"6\"/>",
                     y, y, ink, knob, y, ink);
        }
        return s;
    }
    if (n == "back")
        return Fmt("<path d=\"M58,22 L16,64 L58,106 M18,64 L110,64\" fill=\"none\" stroke=\"%s\" stroke-width=\"16\" "
                   "stroke-linecap=\"round\" stroke-linejoin=\"round\"/>",
                   ink);
    if (n == "video")
        return Fmt("<rect x=\"10\" y=\"24\" width=\"108\" height=\"80\" rx=\"16\" fill=\"#ffffff\" stroke=\"%s\" "
                   "stroke-width=\"6\"/><path d=\"M52,44 L86,64 L52,84Z\" fill=\"#e0413a\" stroke=\"#e0413a\" "
                   "stroke-width=\"6\" stroke-linejoin=\"round\"/>",
                   ink);
    if (n == "music")
        return Fmt("<path d=\"M48,92 L48,24 L104,12 L104,80\" fill=\"none\" stroke=\"%s\" stroke-width=\"9\" "
                   "stroke-linejoin=\"round\"/><ellipse cx=\"36\" cy=\"94\" rx=\"16\" ry=\"12\" fill=\"%s\"/>"
                   "<ellipse cx=\"92\" cy=\"82\" rx=\"16\" ry=\"12\" fill=\"%s\"/>",
                   ink, ink, ink);
    if (n == "sound")
        return Fmt("<path d=\"M14,48 L38,48 L68,20 L68,108 L38,80 L14,80Z\" fill=\"%s\" stroke=\"%s\" "
                   "stroke-width=\"6\" stroke-linejoin=\"round\"/><path d=\"M84,44 Q98,64 84,84 M96,30 Q120,64 96,98\" "
                   "fill=\"none\" stroke=\"%s\" stroke-width=\"8\" stroke-linecap=\"round\"/>",
                   ink, ink, ink);
    if (n == "off")
        return "<path d=\"M18,18 L110,110\" stroke=\"#ffffff\" stroke-width=\"22\" stroke-linecap=\"round\"/>"
               "<path d=\"M18,18 L110,110\" stroke=\"#e0413a\" stroke-width=\"12\" stroke-linecap=\"round\"/>";
    if (n == "exit")
        return Fmt("<path d=\"M70,14 L24,14 L24,114 L70,114\" fill=\"none\" stroke=\"%s\" stroke-width=\"10\" "
                   "stroke-linejoin=\"round\"/><path d=\"M56,64 L114,64 M92,40 L116,64 L92,88\" fill=\"none\" "
                   "stroke=\"#e0413a\" stroke-width=\"12\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>",
                   ink);
    // The name was not one of the icons above, so the menu's set decides, and its empty answer for
    // an unknown name is passed on as it is.
    return MenuIconBody(n);
}

} // namespace

// The list AllPictures works through. A name added here needs a drawing in IconBody or
// MenuIconBody, or its picture comes out empty; a drawing missing from this list can still be
// asked for by name but is not exported.
const std::vector<std::string>& IconNames() {
    static const std::vector<std::string> kNames = {"arrow", "star",  "trophy", "lose",  "coin",  "cara",
                                                    "cruz",  "cross", "hint",   "confetti", "cards", "log",
                                                    "gear",  "back",  "video",  "music", "sound", "off",
                                                    "exit",
                                                    // the menu's
                                                    "flag_en", "flag_es", "flag_fr", "flag_de", "flag_it",
                                                    "flag_pt", "flag_nl", "flag_pl", "flag_zh", "wheel", "chest",
                                                    "chest_open", "gift", "shop", "lock", "light", "check", "coins",
                                                    "palette", "radial", "globe", "player1", "player2", "logo", "next",
                                                    "chest_base", "chest_lid", "pointer", "lock_open"};
    return kNames;
}

// Size in pixels, with the same proportions as the grid Icon uses for that name; both functions
// must be changed together. A name without a rule, an unknown one included, gets 256 x 256, so
// this is no test of whether an icon exists.
IconSize SizeOfIcon(const std::string& name) {
    if (name == "confetti") return {1024, 512};
    if (name.rfind("flag_", 0) == 0) return {384, 256};
    if (name == "wheel" || name == "logo") return {512, 512};
    return {256, 256};
}

std::string Icon(const std::string& name) {
    const std::string body = IconBody(name);
    // Stops here so that an unknown name gives an empty string rather than a valid but blank SVG.
    if (body.empty()) return {};
    // Drawn at twice the size of their grid, so that they stay sharp on large
    // phones; the confetti is a wide strip, the flags 3:2, the rest square.
    const IconSize size = SizeOfIcon(name);
    // The viewBox has to name the grid on which each body was drawn. The logo has the wheel's 512
    // pixels but a 128 grid, so it takes the last return and is enlarged four times instead of
    // twice.
    if (name == "confetti") return Document(size.width, size.height, "0 0 512 256", body);
    if (name.rfind("flag_", 0) == 0) return Document(size.width, size.height, "0 0 192 128", body);
    if (name == "wheel") return Document(size.width, size.height, "0 0 256 256", body);
    return Document(size.width, size.height, "0 0 128 128", body);
}

// Lays out the 24 characters in four columns and six rows, each in the three styles side by side
// with their traits written below. That lets a person compare the drawings with the data the
// questions use.
std::string CharacterSheet() {
    constexpr int kCellW = 120, kCellH = 150, kGap = 6, kColumns = 4, kLabelH = 64, kMargin = 24, kHeader = 78;
    // A block is three cells and two gaps, 3 * 120 + 2 * 6 = 372 wide, and 150 + 64 + 18 = 232
    // high. The page is then 48 + 4 * 372 + 3 * 24 = 1608 by 78 + 6 * 232 + 24 = 1494. Cells of
    // 120 x 150 have the proportions of a card, so nothing is distorted.
    constexpr int kBlockW = 3 * kCellW + 2 * kGap, kBlockH = kCellH + kLabelH + 18;
    const int width = kMargin * 2 + kColumns * kBlockW + (kColumns - 1) * kMargin;
    const int height = kHeader + 6 * kBlockH + kMargin;
    std::string s = Fmt("<rect width=\"%d\" height=\"%d\" fill=\"#f4efe4\"/>", width, height);
    s += Fmt("<text x=\"%d\" y=\"40\" font-family=\"DejaVu Sans\" font-weight=\"bold\" font-size=\"26\" "
             "fill=\"#2f2a36\">facefold: the 24 characters</text>",
             kMargin);
    s += Fmt("<text x=\"%d\" y=\"64\" font-family=\"DejaVu Sans\" font-size=\"15\" fill=\"#5a5462\">Each in the three "
             "picture sets, left to right: Classic (board 0), Arcade (board 1), Garden (board 2).</text>",
             kMargin);
    // Serves both hair and eye colours. A word it does not know is printed as it stands, which
    // makes a wrong value visible on the sheet.
    auto colourName = [](std::string_view v) -> std::string {
        if (v == "marron") return "brown";
        if (v == "negro") return "black";
        if (v == "amarillo") return "blonde";
        if (v == "naranja") return "ginger";
        if (v == "verde") return "green";
        if (v == "azul") return "blue";
        return std::string(v);
    };
    for (int i = 0; i < 24; ++i) {
        const CharacterDef& c = kCharacters[std::size_t(i)];
        // Fills row by row: i = 5, the sixth character, is in column 1 of row 1, at x = 24 + 396 =
        // 420 and y = 78 + 232 = 310.
        const int bx = kMargin + (i % kColumns) * (kBlockW + kMargin);
        const int by = kHeader + (i / kColumns) * kBlockH;
        for (int k = 0; k < 3; ++k) {
            // The heading above names the order Classic, Arcade, Garden as fixed text, so kStyles
            // has to keep that order for the columns to match it.
            const Style st = kStyles[k];
            s += Fmt("<svg x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" viewBox=\"0 0 256 320\">", bx + k * (kCellW + kGap),
                     by, kCellW, kCellH);
            // Dozens of cards share this one document, so the prefix joins the card's number and
            // the folder of its set. With a fixed prefix, cards would pick up each other's clips
            // and gradients.
            s += CardBody(c, i + 1, st, Fmt("c%d%s", i + 1, FolderOf(st)));
            s += "</svg>";
        }
        const std::string_view length = c.peloLongitud;
        // A bald character's hair colour is left out, as the portrait shows no hair to check it
        // against.
        std::string hairText = length == "calvo" ? "bald"
                                                 : colourName(c.peloColor) + ", " + (length == "largo" ? "long" : "short");
        // The two escaped bytes are a middle dot in UTF-8, the encoding the document declares. A
        // hex escape takes in all hex digits that follow, so the space after it must stay: a
        // letter such as e right behind it would become part of the number.
        const std::string line1 = "hair: " + hairText + "  \xc2\xb7  eyes: " + colourName(c.colorOjos) +
                                  "  \xc2\xb7  skin: " + (std::string_view(c.colorPiel) == "negro" ? "dark" : "light");
        std::string extras;
        const std::pair<bool, const char*> flags[] = {{c.gafas, "glasses"},         {c.pendientes, "earrings"},
                                                      {c.accesorioPelo, "hair accessory"}, {c.sombrero, "hat"},
                                                      {c.barba, "beard"},           {c.bigote, "moustache"}};
        // The comma goes before a label only if one is already there, so the list has none at its
        // start or end.
        for (const auto& [on, label] : flags)
            if (on) extras += (extras.empty() ? "" : ", ") + std::string(label);
        if (extras.empty()) extras = "no glasses, earrings, accessory, hat or facial hair";
        s += Fmt("<text x=\"%d\" y=\"%d\" font-family=\"DejaVu Sans\" font-weight=\"bold\" font-size=\"17\" "
                 "fill=\"#2f2a36\">%d. %s</text>",
                 bx, by + kCellH + 20, i + 1, Escape(c.nombre).c_str());
        s += Fmt("<text x=\"%d\" y=\"%d\" font-family=\"DejaVu Sans\" font-size=\"12.5\" fill=\"#3f3a46\">%s</text>", bx,
                 by + kCellH + 38, Escape(line1).c_str());
        s += Fmt("<text x=\"%d\" y=\"%d\" font-family=\"DejaVu Sans\" font-size=\"12.5\" fill=\"#3f3a46\">has: %s</text>",
                 bx, by + kCellH + 55, Escape(extras).c_str());
    }
    return Document(width, height, Fmt("0 0 %d %d", width, height), s);
}

std::vector<Picture> AllPictures() {
    // A varied four: long and short hair, a beard, glasses, a bow.
    static constexpr int kPreviewCards[] = {1, 2, 11, 16};
    // The order is fixed: the portraits set by set, 3 * 24 = 72 of them, then the card back,
    // twelve menu previews, the clues and the icons. Paths carry no file extension.
    std::vector<Picture> all;
    for (Style st : kStyles)
        for (int n = 1; n <= 24; ++n)
            all.push_back({std::string("chars/") + FolderOf(st) + "/Materials/" + std::to_string(n),
                           Portrait(kCharacters[std::size_t(n - 1)], n, st), kPortraitWidth, kPortraitHeight});
    // A single card back serves the three picture sets.
    all.push_back({"chars/ask", CardBack(), kPortraitWidth, kPortraitHeight});
    // Four previews for each of the boards 0 to 2, numbered from 1 in their paths, which is why
    // the index takes one off again. StyleOfBoard gives a board the same style here as elsewhere.
    for (int b = 0; b < 3; ++b)
        for (int k = 1; k <= 4; ++k)
            all.push_back({"menu/boards/" + std::to_string(b) + "/" + std::to_string(k),
                           MenuPreview(kPreviewCards[k - 1], StyleOfBoard(b)), 256, 256});
    // The size given here must match the one Clue writes into its SVG, 128 x 128.
    for (const std::string& name : ClueNames()) all.push_back({"clues/" + name, Clue(name), 128, 128});
    // Takes the size from the function Icon itself uses, so the recorded size and the one inside
    // the SVG agree for the wide strip, the flags and the large icons too.
    for (const std::string& name : IconNames())
        all.push_back({"ui/" + name, Icon(name), SizeOfIcon(name).width, SizeOfIcon(name).height});
    return all;
}

} // namespace ff::portrait_art
