#include "content/PortraitArt.hpp"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace ff {
namespace {

using namespace portrait_art;

// ---------------------------------------------------------------- SVG checks

// What a small XML reader makes of a document: the first fault found (empty
// when well-formed), the root's attributes, the ids defined and the ids
// referred to through url(#...) or href="#...".
struct XmlReport {
    std::string error;
    std::map<std::string, std::string> root;
    std::vector<std::string> ids;
    std::vector<std::string> refs;
};

bool EntitiesOk(std::string_view t) {
    for (std::size_t k = t.find('&'); k != std::string_view::npos; k = t.find('&', k + 1)) {
        const std::size_t semi = t.find(';', k);
        if (semi == std::string_view::npos) return false;
        const std::string_view e = t.substr(k + 1, semi - k - 1);
        if (e != "amp" && e != "lt" && e != "gt" && e != "quot" && e != "apos" && !(e.size() > 1 && e[0] == '#'))
            return false;
    }
    return true;
}

bool NameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':' || c == '.'; }

void CollectRefs(const std::string& value, std::vector<std::string>& refs) {
    for (std::size_t k = value.find("url(#"); k != std::string::npos; k = value.find("url(#", k + 1)) {
        const std::size_t close = value.find(')', k);
        refs.push_back(value.substr(k + 5, close - k - 5));
    }
}

XmlReport ReadXml(const std::string& x) {
    XmlReport r;
    std::vector<std::string> open;
    int roots = 0;
    std::size_t i = 0;
    auto fail = [&](const std::string& what) {
        r.error = what + " (offset " + std::to_string(i) + ")";
        return r;
    };
    while (i < x.size()) {
        const std::size_t lt = x.find('<', i);
        const std::string_view text(x.data() + i, (lt == std::string::npos ? x.size() : lt) - i);
        if (!EntitiesOk(text)) return fail("stray '&' in text");
        if (open.empty() && text.find_first_not_of(" \n\r\t") != std::string_view::npos)
            return fail("text outside the root");
        if (lt == std::string::npos) break;
        i = lt;
        if (x.compare(lt, 5, "<?xml") == 0) {
            if (lt != 0) return fail("XML declaration not at the start");
            i = x.find("?>", lt);
            if (i == std::string::npos) return fail("unterminated declaration");
            i += 2;
            continue;
        }
        if (x.compare(lt, 4, "<!--") == 0) {
            i = x.find("-->", lt);
            if (i == std::string::npos) return fail("unterminated comment");
            i += 3;
            continue;
        }
        // The tag runs to the first '>' outside quotes.
        std::size_t gt = lt + 1;
        char quote = 0;
        for (; gt < x.size(); ++gt) {
            if (quote) {
                if (x[gt] == quote) quote = 0;
                else if (x[gt] == '<') return fail("'<' inside an attribute");
            } else if (x[gt] == '"' || x[gt] == '\'') quote = x[gt];
            else if (x[gt] == '>') break;
        }
        if (gt >= x.size()) return fail("unterminated tag");
        std::string tag = x.substr(lt + 1, gt - lt - 1);
        i = gt + 1;
        if (!tag.empty() && tag[0] == '/') {
            const std::string name = tag.substr(1);
            if (open.empty() || open.back() != name) return fail("</" + name + "> closes nothing open");
            open.pop_back();
            continue;
        }
        const bool selfClosing = !tag.empty() && tag.back() == '/';
        if (selfClosing) tag.pop_back();
        std::size_t k = 0;
        while (k < tag.size() && NameChar(tag[k])) ++k;
        const std::string name = tag.substr(0, k);
        if (name.empty()) return fail("tag without a name");
        std::map<std::string, std::string> attrs;
        while (true) {
            while (k < tag.size() && std::isspace(static_cast<unsigned char>(tag[k]))) ++k;
            if (k >= tag.size()) break;
            const std::size_t a = k;
            while (k < tag.size() && NameChar(tag[k])) ++k;
            const std::string attr = tag.substr(a, k - a);
            if (attr.empty() || k >= tag.size() || tag[k] != '=') return fail("malformed attribute in <" + name + ">");
            ++k;
            if (k >= tag.size() || (tag[k] != '"' && tag[k] != '\'')) return fail("unquoted attribute " + attr);
            const char q = tag[k++];
            const std::size_t end = tag.find(q, k);
            if (end == std::string::npos) return fail("unterminated attribute " + attr);
            const std::string value = tag.substr(k, end - k);
            k = end + 1;
            if (!EntitiesOk(value)) return fail("stray '&' in " + attr);
            if (!attrs.emplace(attr, value).second) return fail("attribute " + attr + " twice in <" + name + ">");
            if (attr == "id") r.ids.push_back(value);
            if ((attr == "href" || attr == "xlink:href") && !value.empty() && value[0] == '#')
                r.refs.push_back(value.substr(1));
            CollectRefs(value, r.refs);
        }
        if (open.empty()) {
            if (++roots > 1) return fail("a second root element");
            if (name != "svg") return fail("the root is <" + name + ">, not <svg>");
            r.root = attrs;
        }
        if (!selfClosing) open.push_back(name);
    }
    if (!open.empty()) return fail("<" + open.back() + "> never closed");
    if (roots != 1) return fail("no root element");
    return r;
}

TEST(PortraitArt, TheXmlReaderCatchesBrokenDocuments) {
    const char* broken[] = {
        "<svg><g></svg>",
        "<svg><g></g>",
        "<svg a=\"1\" a=\"2\"/>",
        "<svg><text>Tom & Jerry</text></svg>",
        "<svg><rect x=1/></svg>",
        "<svg/><svg/>",
        "<g/>",
    };
    for (const char* doc : broken) EXPECT_FALSE(ReadXml(doc).error.empty()) << doc;
    EXPECT_EQ(ReadXml("<?xml version=\"1.0\"?>\n<svg w=\"1\"><g id=\"a\" fill=\"url(#b)\"/><!-- x --></svg>\n").error,
              "");
}

// ---------------------------------------------------------------- the pictures

TEST(PortraitArt, EveryPictureIsAWellFormedSvgOfItsSize) {
    for (const Picture& p : AllPictures()) {
        SCOPED_TRACE(p.path);
        const XmlReport r = ReadXml(p.svg);
        ASSERT_EQ(r.error, "");
        EXPECT_EQ(r.root.at("xmlns"), "http://www.w3.org/2000/svg");
        EXPECT_EQ(r.root.at("width"), std::to_string(p.width));
        EXPECT_EQ(r.root.at("height"), std::to_string(p.height));
        // A repeated id or a dangling reference silently drops a clip or a filter.
        const std::set<std::string> ids(r.ids.begin(), r.ids.end());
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
    for (const CharacterDef& c : kCharacters) EXPECT_NE(CharacterSheet().find(c.nombre), std::string::npos);
}

TEST(PortraitArt, PicturesCoverEveryPathTheGameLoads) {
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

    std::vector<std::string> actual;
    for (const Picture& p : AllPictures()) actual.push_back(p.path);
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
    return svg.find("class=\"" + std::string(cls) + "\"") != std::string::npos;
}
bool Has(const std::string& svg, std::string_view text) { return svg.find(text) != std::string::npos; }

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
            const CharacterDef& c = kCharacters[std::size_t(n - 1)];
            const std::string svg = Portrait(c, n, style);
            for (const Flag& f : kFlags) {
                SCOPED_TRACE(std::string(c.nombre) + " " + f.group + " in set " + FolderOf(style));
                EXPECT_EQ(HasGroup(svg, f.group), c.*f.member);
                // Flipping the feature flips its group and leaves the others be.
                CharacterDef flipped = c;
                flipped.*f.member = !(c.*f.member);
                const std::string other = Portrait(flipped, n, style);
                EXPECT_NE(other, svg);
                EXPECT_EQ(HasGroup(other, f.group), flipped.*f.member);
                for (const Flag& g : kFlags) {
                    if (g.member != f.member) {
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
                CharacterDef c = kCharacters[7];
                c.peloLongitud = length;
                const bool bald = std::string_view(length) == "calvo";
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
            for (const char* e : eyes) EXPECT_EQ(Has(svg, EyeColour(e)), e == std::string_view(c.colorOjos)) << e;
            for (const char* s : skins) EXPECT_EQ(Has(svg, SkinColour(s)), s == std::string_view(c.colorPiel)) << s;
        }
}

TEST(PortraitArt, FeatureColoursAreDistinct) {
    const std::vector<std::string_view> all = {HairColour("marron"), HairColour("negro"), HairColour("amarillo"),
                                               HairColour("naranja"), EyeColour("marron"), EyeColour("verde"),
                                               EyeColour("azul"),     SkinColour("blanco"), SkinColour("negro")};
    const std::set<std::string_view> unique(all.begin(), all.end());
    EXPECT_EQ(unique.size(), all.size());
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
    for (const std::string& name : ClueNames()) EXPECT_EQ(ReadXml(Clue(name)).error, "") << name;
    for (const char* c : {"marron", "negro", "amarillo", "naranja"})
        EXPECT_TRUE(Has(Clue(std::string("pelo") + c), HairColour(c))) << c;
    for (const char* c : {"marron", "verde", "azul"}) EXPECT_TRUE(Has(Clue(std::string("ojos") + c), EyeColour(c))) << c;
    for (const char* c : {"blanco", "negro"}) EXPECT_TRUE(Has(Clue(std::string("skin") + c), SkinColour(c))) << c;
    std::set<std::string> unique;
    for (const std::string& name : ClueNames()) EXPECT_TRUE(unique.insert(Clue(name)).second) << name;
    for (const char* unknown : {"", "pelo", "pelorojo", "ojosrojo", "Gafas"}) EXPECT_EQ(Clue(unknown), "") << unknown;
}

// ---------------------------------------------------------------- built PNGs

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

std::optional<Image> Load(const std::filesystem::path& file) {
    int w = 0, h = 0, channels = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    if (!data) return std::nullopt;
    Image img{w, h, std::vector<unsigned char>(data, data + std::size_t(w) * std::size_t(h) * 4)};
    stbi_image_free(data);
    return img;
}

// The pictures the build drew, or nothing when they have not been built.
std::filesystem::path Generated() {
#ifdef FACEFOLD_GENERATED_ASSETS_DIR
    const std::filesystem::path dir = FACEFOLD_GENERATED_ASSETS_DIR;
    if (std::filesystem::exists(dir / "chars" / "ask.png")) return dir;
#endif
    return {};
}

// Share of pixels that differ visibly between two pictures of one size.
double Differing(const Image& a, const Image& b) {
    std::size_t differ = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
        int d = 0;
        for (int ch = 0; ch < 3; ++ch) d = std::max(d, std::abs(int(a.rgba[i + ch]) - int(b.rgba[i + ch])));
        if (d > 24) ++differ;
    }
    return double(differ) / double(a.rgba.size() / 4);
}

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
