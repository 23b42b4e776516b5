/*
 * Checks the generated SVG artwork in two stages: first the markup as text, then the PNG files
 * drawn from it. The markup tests parse a picture with libxml2 into a report, or search its text
 * for class names and colour strings, and compare the outcome with the character table. The PNG
 * tests decode files with stb_image and measure pixels, and they skip themselves when no built
 * pictures are found. The helpers keep no shared state, so the tests can run in any order.
 */
#include "content/PortraitArt.hpp"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace ff {
namespace {

using namespace portrait_art;

// ---------------------------------------------------------------- SVG checks

// What libxml2 makes of a document: its first fault (empty when
// well-formed), the root's name, namespace and attributes, the ids defined
// and the ids referred to through url(#...) or href="#...".
struct XmlReport {
    // ReadXml leaves the fields below empty when this one is set, so callers check it first.
    std::string error;
    std::string rootName;
    std::string rootNamespace;
    // Attributes of the root element alone, keyed by local name; attributes further down are only
    // searched for ids and references.
    std::map<std::string, std::string> root;
    std::vector<std::string> ids;
    // Targets are stored without the leading '#', in the same form as ids, so the two lists
    // compare directly.
    std::vector<std::string> refs;
};

// libxml2 hands out null for absent strings, and building a std::string from null is undefined;
// here null becomes the empty string.
std::string Text(const xmlChar* s) { return s ? reinterpret_cast<const char*>(s) : ""; }

// Finds each url(#...) in one attribute value, since a value may hold several. "url(#a) url(#b)"
// adds "a" and "b".
void CollectRefs(const std::string& value, std::vector<std::string>& refs) {
    for (std::size_t k = value.find("url(#"); k != std::string::npos; k = value.find("url(#", k + 1)) {
        const std::size_t close = value.find(')', k);
        // The 5 is the length of "url(#". For "url(#clip)" at k = 0, close is 9 and the count is 9
        // - 0 - 5 = 4, giving "clip". With no closing bracket the count becomes huge and substr
        // stops at the end of the value.
        refs.push_back(value.substr(k + 5, close - k - 5));
    }
}

// Visits a node, its following siblings and, by recursion, their descendants, adding to the one
// report in document order. Siblings are handled by the loop, so the recursion goes only as deep
// as the nesting.
void Walk(const xmlNode* node, XmlReport& r) {
    for (; node; node = node->next) {
        // Text and comment nodes are passed over; the properties field is meaningful only for
        // elements.
        if (node->type != XML_ELEMENT_NODE) continue;
        for (const xmlAttr* a = node->properties; a; a = a->next) {
            // The returned string is a fresh allocation owned by the caller, so it is copied into
            // value and freed at once. The last argument asks for entities to be replaced by their
            // text.
            xmlChar* raw = xmlNodeListGetString(node->doc, a->children, 1);
            const std::string name = Text(a->name), value = Text(raw);
            xmlFree(raw);
            if (node == xmlDocGetRootElement(node->doc)) r.root[name] = value;
            // Repeats are kept on purpose: the tests find a duplicate id by comparing this list's
            // length with that of a set made from it.
            if (name == "id") r.ids.push_back(value);
            // The name carries no namespace prefix, so xlink:href is caught as well as plain href.
            // Links that do not start with '#' point outside the document and are not recorded.
            if (name == "href" && !value.empty() && value[0] == '#') r.refs.push_back(value.substr(1));
            CollectRefs(value, r.refs);
        }
        Walk(node->children, r);
    }
}

// Parses the text in memory and gathers the report in one walk from the root. Nothing in the
// report points into the parsed tree, so it outlives the document freed on return.
XmlReport ReadXml(const std::string& x) {
    XmlReport r;
    // The context has to live past the parse, because the well-formed flag and the last error are
    // read from it afterwards.
    std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> ctxt(xmlNewParserCtxt(), xmlFreeParserCtxt);
    // No network, and faults come back in the report instead of on standard error.
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlCtxtReadMemory(ctxt.get(), x.data(), static_cast<int>(x.size()), nullptr, nullptr,
                          XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
        xmlFreeDoc);
    if (!doc || !ctxt->wellFormed) {
        const xmlError* e = xmlCtxtGetLastError(ctxt.get());
        // The fallback text keeps error non-empty on failure even when the parser left no message;
        // an empty error is what callers take as success.
        r.error = e && e->message && *e->message ? e->message : "not well-formed";
        return r;
    }
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    r.rootName = Text(root->name);
    r.rootNamespace = root->ns ? Text(root->ns->href) : "";
    Walk(root, r);
    return r;
}

// ---------------------------------------------------------------- the pictures

TEST(PortraitArt, EveryPictureIsAWellFormedSvgOfItsSize) {
    for (const Picture& p : AllPictures()) {
        SCOPED_TRACE(p.path);
        const XmlReport r = ReadXml(p.svg);
        // An assertion rather than an expectation: after a failed parse the root map is empty and
        // the at() calls below would throw.
        ASSERT_EQ(r.error, "");
        EXPECT_EQ(r.rootName, "svg");
        EXPECT_EQ(r.rootNamespace, "http://www.w3.org/2000/svg");
        EXPECT_EQ(r.root.at("width"), std::to_string(p.width));
        EXPECT_EQ(r.root.at("height"), std::to_string(p.height));
        // A repeated id or a dangling reference silently drops a clip or a filter.
        const std::set<std::string> ids(r.ids.begin(), r.ids.end());
        // The set drops repeats, so the sizes agree only when each id occurs once. Ids "a", "b",
        // "a" give 2 against 3.
        EXPECT_EQ(ids.size(), r.ids.size()) << "repeated id";
        for (const std::string& ref : r.refs) EXPECT_TRUE(ids.count(ref)) << "url(#" << ref << ") defined nowhere";
    }
}

TEST(PortraitArt, TheSheetIsWellFormedWithUniqueIds) {
    const XmlReport r = ReadXml(CharacterSheet());
    ASSERT_EQ(r.error, "");
    const std::set<std::string> ids(r.ids.begin(), r.ids.end());
    EXPECT_EQ(ids.size(), r.ids.size()) << "the 72 portraits on one page must not share ids";
    for (const std::string& ref : r.refs) EXPECT_TRUE(ids.count(ref)) << ref;
    // The names are looked up in the raw markup, so this shows that each name is present, not
    // where it stands.
    for (const CharacterDef& c : kCharacters) EXPECT_NE(CharacterSheet().find(c.nombre), std::string::npos);
}

TEST(PortraitArt, PicturesCoverEveryPathTheGameLoads) {
    // Built by hand instead of from the code under test: 72 portraits, 1 card back, 12 board
    // pictures, 20 clues and 48 icons, 153 paths in all. A picture added to or removed from
    // AllPictures needs the same change here.
    std::vector<std::string> expected;
    for (const char* folder : {"default", "1", "2"})
        for (int n = 1; n <= 24; ++n) expected.push_back(std::string("chars/") + folder + "/Materials/" + std::to_string(n));
    expected.push_back("chars/ask");
    for (int b = 0; b < 3; ++b)
        for (int k = 1; k <= 4; ++k) expected.push_back("menu/boards/" + std::to_string(b) + "/" + std::to_string(k));
    for (const char* clue :
         {"pelomarron", "pelonegro", "peloamarillo", "pelonaranja", "pelostylelargo", "pelostylecorto", "pelostylecalvo",
          "ojosmarron", "ojosverde", "ojosazul", "skinblanco", "skinnegro", "gafas", "pendientes", "barba", "bigote",
          "sombrero", "accesoriopelo", "si", "no"})
        expected.push_back(std::string("clues/") + clue);
    for (const char* icon : {"arrow", "star", "trophy", "lose", "coin", "cara", "cruz", "cross", "hint", "confetti",
                             "cards", "log", "gear", "back", "video", "music", "sound", "off", "exit", "flag_en",
                             "flag_es", "flag_fr", "flag_de", "flag_it", "flag_pt", "flag_nl", "flag_pl", "flag_zh",
                             "wheel", "chest", "chest_open", "gift", "shop", "lock", "light", "check", "coins",
                             "palette", "radial", "globe", "player1", "player2", "logo", "next", "chest_base",
                             "chest_lid", "pointer", "lock_open"})
        expected.push_back(std::string("ui/") + icon);

    std::vector<std::string> actual;
    for (const Picture& p : AllPictures()) actual.push_back(p.path);
    // Multisets ignore the order of the pictures but still count repeats, so a path produced twice
    // fails just as a missing one does.
    EXPECT_EQ(std::multiset<std::string>(actual.begin(), actual.end()),
              std::multiset<std::string>(expected.begin(), expected.end()));
}

TEST(PortraitArt, BoardsMapToTheirPictureFolders) {
    EXPECT_STREQ(FolderOf(StyleOfBoard(0)), "default");
    EXPECT_STREQ(FolderOf(StyleOfBoard(1)), "1");
    EXPECT_STREQ(FolderOf(StyleOfBoard(2)), "2");
}

// ---------------------------------------------------------------- features

bool HasGroup(const std::string& svg, std::string_view cls) {
    // The quotes are part of the search, so the class attribute must be exactly this name: "calvo"
    // does not match inside a longer class, and a group with two classes would not be found.
    return svg.find("class=\"" + std::string(cls) + "\"") != std::string::npos;
}
// An empty text is found in any string, so a colour lookup that came back empty would count as
// present.
bool Has(const std::string& svg, std::string_view text) { return svg.find(text) != std::string::npos; }

// Ties a yes/no member of the character to the class of the group that draws it, so one loop can
// read, flip and check each feature.
struct Flag {
    bool CharacterDef::*member;
    const char* group;
};
const Flag kFlags[] = {
    {&CharacterDef::gafas, "gafas"},       {&CharacterDef::pendientes, "pendientes"},
    {&CharacterDef::barba, "barba"},       {&CharacterDef::bigote, "bigote"},
    {&CharacterDef::sombrero, "sombrero"}, {&CharacterDef::accesorioPelo, "accesorioPelo"},
};

TEST(PortraitArt, EachYesNoFeatureIsDrawnExactlyWhenTheCharacterHasIt) {
    for (Style style : kStyles)
        for (int n = 1; n <= 24; ++n) {
            // Cards are numbered from 1 and the table from 0: card 1 is kCharacters[0], card 24 is
            // kCharacters[23].
            const CharacterDef& c = kCharacters[std::size_t(n - 1)];
            const std::string svg = Portrait(c, n, style);
            for (const Flag& f : kFlags) {
                SCOPED_TRACE(std::string(c.nombre) + " " + f.group + " in set " + FolderOf(style));
                EXPECT_EQ(HasGroup(svg, f.group), c.*f.member);
                // Flipping the feature flips its group and leaves the others be.
                CharacterDef flipped = c;
                // The change is made to a copy, so c still holds the expected values for the other
                // features.
                flipped.*f.member = !(c.*f.member);
                const std::string other = Portrait(flipped, n, style);
                EXPECT_NE(other, svg);
                EXPECT_EQ(HasGroup(other, f.group), flipped.*f.member);
                for (const Flag& g : kFlags) {
                    if (g.member != f.member) {
                        // The expected value comes from the unflipped character. Adding a hat must
                        // not, for instance, make the glasses group vanish.
                        EXPECT_EQ(HasGroup(other, g.group), c.*g.member) << g.group;
                    }
                }
            }
        }
}

TEST(PortraitArt, HairShowsItsColourAndLengthAndNothingElse) {
    const char* colours[] = {"marron", "negro", "amarillo", "naranja"};
    // Every colour and length on one card, then bald, in every set.
    for (Style style : kStyles)
        for (const char* length : {"largo", "corto", "calvo"})
            for (const char* colour : colours) {
                // Entry 7 is card 8, which is why 8 is passed to Portrait below. Only the hair,
                // beard and moustache are overridden; the rest of the character stays as in the
                // table.
                CharacterDef c = kCharacters[7];
                c.peloLongitud = length;
                const bool bald = std::string_view(length) == "calvo";
                // A bald character has no hair colour, so the four colour rounds for "calvo" draw
                // from identical input, and none of the four hair colours may appear.
                c.peloColor = bald ? "" : colour;
                c.barba = c.bigote = true;  // a beard takes the hair colour, or a grey one when bald
                const std::string svg = Portrait(c, 8, style);
                SCOPED_TRACE(std::string(length) + " " + c.peloColor + " in set " + FolderOf(style));
                for (const char* other : colours)
                    EXPECT_EQ(Has(svg, HairColour(other)), !bald && other == std::string_view(colour)) << other;
                EXPECT_EQ(HasGroup(svg, "pelo-largo"), std::string_view(length) == "largo");
                EXPECT_EQ(HasGroup(svg, "pelo-corto"), std::string_view(length) == "corto");
                EXPECT_EQ(HasGroup(svg, "calvo"), bald);
            }
}

TEST(PortraitArt, EyesAndSkinShowTheirColours) {
    const char* eyes[] = {"marron", "verde", "azul"};
    const char* skins[] = {"blanco", "negro"};
    for (Style style : kStyles)
        for (int n = 1; n <= 24; ++n) {
            const CharacterDef& c = kCharacters[std::size_t(n - 1)];
            const std::string svg = Portrait(c, n, style);
            SCOPED_TRACE(c.nombre);
            // Wrapping one side in a string_view compares the text; two plain const char* would
            // compare addresses. A brown-eyed character must show the brown eye colour and neither
            // green nor blue.
            for (const char* e : eyes) EXPECT_EQ(Has(svg, EyeColour(e)), e == std::string_view(c.colorOjos)) << e;
            for (const char* s : skins) EXPECT_EQ(Has(svg, SkinColour(s)), s == std::string_view(c.colorPiel)) << s;
        }
}

// The colour checks above search the whole picture for a colour string. If an eye colour equalled
// a hair colour, one feature would be mistaken for the other, so the nine must differ across
// features too.
TEST(PortraitArt, FeatureColoursAreDistinct) {
    const std::vector<std::string_view> all = {HairColour("marron"), HairColour("negro"), HairColour("amarillo"),
                                               HairColour("naranja"), EyeColour("marron"), EyeColour("verde"),
                                               EyeColour("azul"),     SkinColour("blanco"), SkinColour("negro")};
    const std::set<std::string_view> unique(all.begin(), all.end());
    EXPECT_EQ(unique.size(), all.size());
    // An unknown or empty name yields an empty view rather than a default colour.
    EXPECT_EQ(HairColour(""), "");
    EXPECT_EQ(EyeColour("rojo"), "");
}

TEST(PortraitArt, SetsAndCardsLookDifferent) {
    std::set<std::string> seen;
    for (Style style : kStyles)
        for (int n = 1; n <= 24; ++n)
            EXPECT_TRUE(seen.insert(Portrait(kCharacters[std::size_t(n - 1)], n, style)).second) << n;
    // The card number alone varies the neutral looks of the same features.
    EXPECT_NE(Portrait(kCharacters[7], 8, Style::Classic), Portrait(kCharacters[7], 9, Style::Classic));
}

TEST(PortraitArt, CluesShowTheirFeature) {
    // An unknown clue gives an empty string, which is not well-formed XML, so a listed name that
    // cannot be drawn fails here.
    for (const std::string& name : ClueNames()) EXPECT_EQ(ReadXml(Clue(name)).error, "") << name;
    for (const char* c : {"marron", "negro", "amarillo", "naranja"})
        EXPECT_TRUE(Has(Clue(std::string("pelo") + c), HairColour(c))) << c;
    for (const char* c : {"marron", "verde", "azul"}) EXPECT_TRUE(Has(Clue(std::string("ojos") + c), EyeColour(c))) << c;
    for (const char* c : {"blanco", "negro"}) EXPECT_TRUE(Has(Clue(std::string("skin") + c), SkinColour(c))) << c;
    std::set<std::string> unique;
    for (const std::string& name : ClueNames()) EXPECT_TRUE(unique.insert(Clue(name)).second) << name;
    // A prefix alone, an unlisted colour and a different letter case are each refused; names match
    // exactly.
    for (const char* unknown : {"", "pelo", "pelorojo", "ojosrojo", "Gafas"}) EXPECT_EQ(Clue(unknown), "") << unknown;
}

// ---------------------------------------------------------------- built PNGs

struct Image {
    int width = 0, height = 0;
    // Four bytes per pixel, rows from the top, with no padding between them: width * height * 4
    // bytes in total.
    std::vector<unsigned char> rgba;
};

std::optional<Image> Load(const std::filesystem::path& file) {
    int w = 0, h = 0, channels = 0;
    // The final 4 forces RGBA output whatever the file holds; channels receives the file's own
    // count and is not used.
    unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    if (!data) return std::nullopt;
    // The pixels are copied so that stb's buffer can be freed here. The sizes are widened before
    // multiplying to keep the product out of int range limits.
    Image img{w, h, std::vector<unsigned char>(data, data + std::size_t(w) * std::size_t(h) * 4)};
    stbi_image_free(data);
    return img;
}

// The pictures the build drew, or nothing when they have not been built.
std::filesystem::path Generated() {
#ifdef FACEFOLD_GENERATED_ASSETS_DIR
    const std::filesystem::path dir = FACEFOLD_GENERATED_ASSETS_DIR;
    // One file stands for the whole build. If it exists but others are missing, the tests run and
    // fail on loading instead of skipping.
    if (std::filesystem::exists(dir / "chars" / "ask.png")) return dir;
#endif
    return {};
}

// Share of pixels that differ visibly between two pictures of one size.
double Differing(const Image& a, const Image& b) {
    std::size_t differ = 0;
    // Both images are indexed with the same offset, so b must be at least as large as a, and a
    // must not be empty or the final division is 0 / 0.
    for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
        int d = 0;
        for (int ch = 0; ch < 3; ++ch) d = std::max(d, std::abs(int(a.rgba[i + ch]) - int(b.rgba[i + ch])));
        // The largest of the three channel differences decides, and alpha is ignored. (100, 100,
        // 100) against (110, 95, 125) gives 25 and counts; with 124 in the last channel it gives
        // 24 and does not.
        if (d > 24) ++differ;
    }
    return double(differ) / double(a.rgba.size() / 4);
}

// Average brightness from 0 to 255 over a rectangle whose right and bottom edges are excluded. The
// rectangle must lie inside the image and hold at least one pixel; 12, 12, 60, 40 covers 48 * 28 =
// 1344 pixels.
double MeanLuma(const Image& img, int x0, int y0, int x1, int y1) {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = &img.rgba[(std::size_t(y) * std::size_t(img.width) + std::size_t(x)) * 4];
            sum += 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
        }
    return sum / double((x1 - x0) * (y1 - y0));
}

TEST(PortraitArtBuilt, EveryPictureWasDrawnAtItsSize) {
    const std::filesystem::path dir = Generated();
    if (dir.empty()) GTEST_SKIP() << "the portraits have not been built";
    for (const Picture& p : AllPictures()) {
        // Picture paths carry no extension, so it is added here.
        const std::optional<Image> img = Load(dir / (p.path + ".png"));
        ASSERT_TRUE(img) << p.path;
        EXPECT_EQ(img->width, p.width) << p.path;
        EXPECT_EQ(img->height, p.height) << p.path;
    }
}

TEST(PortraitArtBuilt, TheCardsOfASetAreTellApartAndTheSetsDiffer) {
    const std::filesystem::path dir = Generated();
    if (dir.empty()) GTEST_SKIP() << "the portraits have not been built";
    std::map<Style, std::vector<Image>> sets;
    for (Style style : kStyles)
        for (int n = 1; n <= 24; ++n) {
            std::optional<Image> img = Load(dir / "chars" / FolderOf(style) / "Materials" / (std::to_string(n) + ".png"));
            ASSERT_TRUE(img) << FolderOf(style) << "/" << n;
            // Cards are appended in order, so index i holds card i + 1; the messages below rely on
            // that.
            sets[style].push_back(std::move(*img));
        }
    for (Style style : kStyles) {
        const std::vector<Image>& cards = sets[style];
        for (std::size_t i = 0; i < cards.size(); ++i)
            for (std::size_t j = i + 1; j < cards.size(); ++j)
                EXPECT_GT(Differing(cards[i], cards[j]), 0.02)
                    << "cards " << i + 1 << " and " << j + 1 << " of set " << FolderOf(style) << " look alike";
    }
    for (std::size_t n = 0; n < 24; ++n) {
        // Compares the same character across sets. Classic and Garden need only a tenth of their
        // pixels to differ, while either against Arcade needs three tenths.
        EXPECT_GT(Differing(sets[Style::Classic][n], sets[Style::Arcade][n]), 0.3) << n + 1;
        EXPECT_GT(Differing(sets[Style::Classic][n], sets[Style::Garden][n]), 0.1) << n + 1;
        EXPECT_GT(Differing(sets[Style::Arcade][n], sets[Style::Garden][n]), 0.3) << n + 1;
        // The arcade set stands on a dark ground, the others on light ones.
        EXPECT_LT(MeanLuma(sets[Style::Arcade][n], 12, 12, 60, 40), 90) << n + 1;
        EXPECT_GT(MeanLuma(sets[Style::Classic][n], 12, 12, 60, 40), 160) << n + 1;
        EXPECT_GT(MeanLuma(sets[Style::Garden][n], 12, 12, 60, 40), 140) << n + 1;
    }
}

} // namespace
} // namespace ff
