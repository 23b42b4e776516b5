#include "localization/Localizator.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <span>
#include <string_view>
#include <system_error>

#include "platform/scene/Engine.hpp"
#include "platform/text/XmlReader.hpp"

namespace ff {

namespace {

constexpr std::array<const char*, 43> kSystemLanguageNames{
    "Afrikaans", "Arabic",     "Basque",    "Belarusian", "Bulgarian",    "Catalan",      "Chinese",
    "Czech",     "Danish",     "Dutch",     "English",    "Estonian",     "Faroese",      "Finnish",
    "French",    "German",     "Greek",     "Hebrew",     "Hungarian",    "Icelandic",    "Indonesian",
    "Italian",   "Japanese",   "Korean",    "Latvian",    "Lithuanian",   "Norwegian",    "Polish",
    "Portuguese", "Romanian",  "Russian",   "SerboCroatian", "Slovak",    "Slovenian",    "Spanish",
    "Swedish",   "Thai",       "Turkish",   "Ukrainian",  "Vietnamese",   "ChineseSimplified",
    "ChineseTraditional", "Unknown",
};
static_assert(kSystemLanguageNames.size() == static_cast<std::size_t>(SystemLanguage::Unknown) + 1);

// One translation: views into CatalogueState::text. 32-bit offsets keep the
// index small; a catalogue never comes near 4 GiB.
struct Entry {
    std::uint32_t sourceAt;
    std::uint32_t sourceSize;
    std::uint32_t textAt;
    std::uint32_t textSize;
    SystemLanguage language;
};

struct CatalogueState {
    std::string text;            // every source text and translation, back to back
    std::vector<Entry> entries;  // sorted by source text (bytewise), then language
    Localizator::LanguageTags languageTags;
    bool isInited = false;

    std::string_view Source(const Entry& e) const { return std::string_view(text).substr(e.sourceAt, e.sourceSize); }
    std::string_view Text(const Entry& e) const { return std::string_view(text).substr(e.textAt, e.textSize); }
    bool Less(const Entry& a, const Entry& b) const {
        const int order = Source(a).compare(Source(b));
        return order != 0 ? order < 0 : a.language < b.language;
    }
    // The first entry not before (source, language).
    std::vector<Entry>::const_iterator LowerBound(std::string_view source, SystemLanguage language) const {
        return std::lower_bound(entries.begin(), entries.end(), 0, [&](const Entry& e, int) {
            const int order = Source(e).compare(source);
            return order != 0 ? order < 0 : e.language < language;
        });
    }
    const Entry* Find(std::string_view source, SystemLanguage language) const {
        const auto it = LowerBound(source, language);
        return it != entries.end() && it->language == language && Source(*it) == source ? &*it : nullptr;
    }
    // Appends `bytes` to the buffer; false when it would outgrow 32-bit offsets.
    bool Append(std::string_view bytes, std::uint32_t& at) {
        if (text.size() + bytes.size() > std::numeric_limits<std::uint32_t>::max()) return false;
        at = static_cast<std::uint32_t>(text.size());
        text.append(bytes);
        return true;
    }
    void Clear() {
        std::string().swap(text);
        std::vector<Entry>().swap(entries);
    }
};

// Enough to find a broken file; a resource broken throughout must not flood the log.
constexpr std::size_t kMaxFaultsTold = 5;

CatalogueState& State() {
    static CatalogueState state;
    return state;
}

// What may stand between "[" and "]" in a key for Localize. Only ASCII
// counts: the keys are English source texts, and a byte of a multi-byte
// character ends a key rather than being half-read as a letter.
bool IsKeyChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ' ' ||
           c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Where a resource's text came from, for a log line: the file, or memory.
std::string SourceOf(const Resources& resources, const std::string& name) {
    for (const std::filesystem::path& root : resources.roots()) {
        for (const char* ext : {".xml", ".txt", ""}) {
            std::error_code ec;
            const std::filesystem::path file = root / (name + ext);
            if (std::filesystem::is_regular_file(file, ec)) return file.string();
        }
    }
    return "in memory";
}

} // namespace

const char* SystemLanguageName(SystemLanguage language) {
    const auto index = static_cast<std::size_t>(language);
    return index < kSystemLanguageNames.size() ? kSystemLanguageNames[index] : "Unknown";
}

std::optional<SystemLanguage> SystemLanguageFromName(std::string_view name) {
    for (std::size_t i = 0; i < kSystemLanguageNames.size(); ++i)
        if (name == kSystemLanguageNames[i]) return static_cast<SystemLanguage>(i);
    return std::nullopt;
}

const std::map<LanguageSelector::Language, SystemLanguage> Localizator::LanguageKeyCompare{
    {LanguageSelector::Language::English, SystemLanguage::English},
    {LanguageSelector::Language::Chinese, SystemLanguage::Chinese},
    {LanguageSelector::Language::Spanish, SystemLanguage::Spanish},
    {LanguageSelector::Language::French, SystemLanguage::French},
    {LanguageSelector::Language::German, SystemLanguage::German},
    {LanguageSelector::Language::Italian, SystemLanguage::Italian},
    {LanguageSelector::Language::Portuguese, SystemLanguage::Portuguese},
    {LanguageSelector::Language::Dutch, SystemLanguage::Dutch},
    {LanguageSelector::Language::Polish, SystemLanguage::Polish},
};

std::string Localizator::GetLoc(const std::string& source) {
    // With no engine there is no selector and no stored code: English, as
    // for a missing code.
    const auto current = Engine::HasCurrent() ? LanguageSelector::Instance().language
                                              : LanguageSelector::Language::English;
    const auto it = LanguageKeyCompare.find(current);
    return GetString(source, it == LanguageKeyCompare.end() ? SystemLanguage::Unknown : it->second);
}

std::string Localizator::GetString(const std::string& source, SystemLanguage language) {
    if (!State().isInited) Init();
    if (const Entry* entry = State().Find(source, language)) return std::string(State().Text(*entry));
    return "String '" + source + "' not found (dl: " + SystemLanguageName(language) + ")";
}

bool Localizator::HasString(const std::string& source) {
    if (!State().isInited) Init();
    const CatalogueState& state = State();
    const auto it = state.LowerBound(source, SystemLanguage{});
    return it != state.entries.end() && state.Source(*it) == source;
}

bool Localizator::HasString(const std::string& source, SystemLanguage language) {
    if (!State().isInited) Init();
    return State().Find(source, language) != nullptr;
}

void Localizator::AddString(const std::string& source, const std::string& translation, SystemLanguage language) {
    CatalogueState& state = State();
    const auto at = state.LowerBound(source, language);
    if (at != state.entries.end() && at->language == language && state.Source(*at) == source) return;
    const auto index = at - state.entries.begin();
    Entry entry{0, static_cast<std::uint32_t>(source.size()), 0, 0, language};
    if (!state.Append(source, entry.sourceAt)) return;
    if (translation.empty()) {
        entry.textAt = entry.sourceAt;
        entry.textSize = entry.sourceSize;
    } else {
        if (!state.Append(translation, entry.textAt)) return;
        entry.textSize = static_cast<std::uint32_t>(translation.size());
    }
    state.entries.insert(state.entries.begin() + index, entry);
}

std::string Localizator::Localize(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0; // text[0, copied) is already in `out`
    std::size_t open = text.find('[');
    while (open != std::string::npos) {
        std::size_t end = open + 1;
        while (end < text.size() && IsKeyChar(text[end])) ++end;
        if (end < text.size() && text[end] == ']') {
            out.append(text, copied, open - copied);
            out += GetLoc(text.substr(open + 1, end - open - 1));
            copied = end + 1;
            open = text.find('[', copied);
        } else {
            // No key here; a "[" that stopped the run may open the next one.
            open = text.find('[', open + 1);
        }
    }
    out.append(text, copied, std::string::npos);
    return out;
}

void Localizator::InitStringsHard() { State().Clear(); }

void Localizator::Init() {
    ImportStrings();
    State().isInited = true;
}

void Localizator::Reset() {
    State().Clear();
    State().languageTags.clear();
    State().isInited = false;
}

bool Localizator::isInited() { return State().isInited; }
Localizator::Catalogue Localizator::strings() {
    const CatalogueState& state = State();
    Catalogue copy;
    for (const Entry& e : state.entries) copy[std::string(state.Source(e))][e.language] = std::string(state.Text(e));
    return copy;
}
const Localizator::LanguageTags& Localizator::languageTags() { return State().languageTags; }

namespace {

// What loading one resource found wrong, one phrase each.
using Faults = std::vector<std::string>;

// Reads the lines of one resource as the parser finishes each of them, so
// that no document of the whole resource is ever held: the texts go straight
// into the catalogue's buffer, with a small record per line and translation.
class ResourceReader {
public:
    explicit ResourceReader(CatalogueState& state) : state_(state) {}

    XmlParseResult Parse(const std::string& content) {
        const XmlElementSink sink = [this](XmlElement& element, std::span<const XmlElement> ancestors) {
            return Take(element, ancestors);
        };
        return XmlReader::Parse(content, sink);
    }

    // Adds the lines of the last Text of the last body, with `tags`, to the
    // catalogue; nothing already there is replaced.
    void AddLines(const Localizator::LanguageTags& tags, Faults& faults) {
        const Group* last = nullptr;
        for (const Group& group : groups_)
            if (group.body + 1 == bodies_) last = &group;
        if (last == nullptr) return;
        // Which language each tag name met in the lines stands for.
        std::vector<std::optional<SystemLanguage>> languageOfTag(tagNames_.size());
        for (std::size_t i = 0; i < tagNames_.size(); ++i)
            if (const auto it = tags.find(tagNames_[i]); it != tags.end()) languageOfTag[i] = it->second;

        // Last line first and last child first; the stable sort below keeps
        // the first of equal keys, so the one written later in the file wins.
        std::vector<Entry> added;
        for (std::size_t l = last->firstLine + last->lineCount; l-- > last->firstLine;) {
            const Line& line = lines_[l];
            for (std::size_t p = line.firstPiece + line.pieceCount; p-- > line.firstPiece;) {
                const Piece& piece = pieces_[p];
                const auto language = languageOfTag[piece.tag];
                if (!language) continue;
                if (!line.hasSource) {
                    faults.push_back("element " + std::to_string(line.number) +
                                     " of Text is a Line with translations but no text; skipped");
                    break;
                }
                Entry entry{line.sourceAt, line.sourceSize, piece.textAt, piece.textSize, *language};
                // An empty translation shows the source text.
                if (entry.textSize == 0) {
                    entry.textAt = entry.sourceAt;
                    entry.textSize = entry.sourceSize;
                }
                added.push_back(entry);
            }
        }
        Merge(std::move(added));
    }

private:
    struct Piece {
        std::uint32_t tag;  // index into tagNames_
        std::uint32_t textAt;
        std::uint32_t textSize;
    };
    struct Line {
        std::uint32_t sourceAt = 0;
        std::uint32_t sourceSize = 0;
        bool hasSource = false;
        std::size_t firstPiece = 0;
        std::size_t pieceCount = 0;
        std::size_t number = 0;  // among the children of its Text, from 1
    };
    struct Group {  // the lines of one Text
        std::size_t body;
        std::size_t firstLine;
        std::size_t lineCount;
    };

    bool Take(XmlElement& element, std::span<const XmlElement> ancestors) {
        if (ancestors.empty()) {
            if (element.name == "body") ++bodies_;
            return false;
        }
        if (ancestors.size() == 1 && ancestors[0].name == "body" && element.name == "Text") {
            groups_.push_back({bodies_, groupStart_, lines_.size() - groupStart_});
            groupStart_ = lines_.size();
            childrenOfText_ = 0;
            return false;  // Stays, emptied of its lines, to be found as the body's Text.
        }
        if (ancestors.size() != 2 || ancestors[0].name != "body" || ancestors[1].name != "Text") return false;
        ++childrenOfText_;
        if (element.name != "Line") return true;
        Line line;
        line.number = childrenOfText_;
        line.firstPiece = pieces_.size();
        if (const std::string* source = element.FindAttribute("text")) {
            line.hasSource = state_.Append(*source, line.sourceAt);
            line.sourceSize = static_cast<std::uint32_t>(source->size());
        }
        for (const XmlElement& child : element.children) {
            Piece piece{Intern(child.name), 0, 0};
            const std::string translation = child.TextContent();
            if (!state_.Append(translation, piece.textAt)) break;
            piece.textSize = static_cast<std::uint32_t>(translation.size());
            pieces_.push_back(piece);
        }
        line.pieceCount = pieces_.size() - line.firstPiece;
        lines_.push_back(line);
        return true;
    }

    std::uint32_t Intern(const std::string& name) {
        for (std::size_t i = 0; i < tagNames_.size(); ++i)
            if (tagNames_[i] == name) return static_cast<std::uint32_t>(i);
        tagNames_.push_back(name);
        return static_cast<std::uint32_t>(tagNames_.size() - 1);
    }

    // Sorts `added` (keeping the first of equal keys) into the catalogue,
    // where an entry already there wins.
    void Merge(std::vector<Entry> added) {
        const auto less = [this](const Entry& a, const Entry& b) { return state_.Less(a, b); };
        std::stable_sort(added.begin(), added.end(), less);
        added.erase(std::unique(added.begin(), added.end(),
                                [&](const Entry& a, const Entry& b) { return !less(a, b) && !less(b, a); }),
                    added.end());
        std::vector<Entry>& entries = state_.entries;
        if (entries.empty()) {
            entries = std::move(added);
            return;
        }
        std::vector<Entry> merged;
        merged.reserve(entries.size() + added.size());
        auto a = entries.begin();
        auto b = added.begin();
        while (a != entries.end() || b != added.end()) {
            if (b == added.end() || (a != entries.end() && !less(*b, *a))) {
                if (b != added.end() && !less(*a, *b)) ++b;  // The same key: the one already there wins.
                merged.push_back(*a++);
            } else {
                merged.push_back(*b++);
            }
        }
        entries = std::move(merged);
    }

    CatalogueState& state_;
    std::vector<std::string> tagNames_;
    std::vector<Piece> pieces_;
    std::vector<Line> lines_;
    std::vector<Group> groups_;
    std::size_t groupStart_ = 0;
    std::size_t childrenOfText_ = 0;
    std::size_t bodies_ = 0;
};

// The last top-level body of a parsed resource, or nullptr with the reason.
const XmlElement* BodyOf(const XmlParseResult& parsed, Faults& faults) {
    if (!parsed) {
        faults.push_back("not read: not well-formed at byte " + std::to_string(parsed.errorOffset) + " (" +
                         parsed.error + ")");
        return nullptr;
    }
    const XmlElement* body = parsed.document.LastRoot("body");
    if (!body) faults.push_back("not read: no top-level body");
    return body;
}

void ParseLanguages(const XmlElement& languages, Faults& faults) {
    Localizator::LanguageTags& tags = State().languageTags;
    tags.clear();
    if (!languages.attributes.empty()) faults.push_back("attributes on Languages are ignored");
    for (const XmlElement& child : languages.children) {
        const std::string* tag = child.FindAttribute("tag");
        const auto language = SystemLanguageFromName(child.name);
        if (!language) {
            faults.push_back("Languages: \"" + child.name + "\" is no language name; skipped");
        } else if (!tag || tag->empty()) {
            // An empty tag could never name a translation element.
            faults.push_back("Languages: " + child.name + " has no tag; skipped");
        } else {
            tags.try_emplace(*tag, *language);
        }
    }
}

// The main resource: its languages, then its lines.
void ParseXml(const std::string& content, Faults& faults) {
    ResourceReader reader(State());
    const XmlParseResult parsed = reader.Parse(content);
    const XmlElement* body = BodyOf(parsed, faults);
    if (!body) return;
    if (const XmlElement* languages = body->LastChild("Languages")) {
        ParseLanguages(*languages, faults);
    } else {
        faults.push_back("no Languages in its body: no text can be read");
    }
    if (!body->LastChild("Text")) faults.push_back("no Text in its body");
    reader.AddLines(State().languageTags, faults);
}

// An additional resource: its lines, with the main resource's languages.
void ParseExtXml(const std::string& content, Faults& faults) {
    ResourceReader reader(State());
    const XmlParseResult parsed = reader.Parse(content);
    const XmlElement* body = BodyOf(parsed, faults);
    if (!body) return;
    if (!body->LastChild("Text")) faults.push_back("no Text in its body");
    reader.AddLines(State().languageTags, faults);
}

} // namespace

void Localizator::ImportStrings() {
    State().Clear();
    State().languageTags.clear();
    // Without an engine there are no resources and no log to tell.
    if (!Engine::HasCurrent()) return;
    Engine& engine = Engine::Current();
    const Resources& resources = engine.resources();
    const auto load = [&](const std::string& name, bool main) {
        std::optional<std::string> content = resources.LoadText(name);
        if (!content) {
            engine.log().Write("text catalogue: resource \"" + name + "\" is missing; " +
                               (main ? "every text shows its not-found message" : "the texts it adds are not shown"));
            return;
        }
        Faults faults;
        if (content->empty()) {
            // An unreadable file reaches here as empty as an empty one.
            faults.push_back("not read: the file is empty or cannot be read");
        } else if (main) {
            ParseXml(*content, faults);
        } else if (State().languageTags.empty()) {
            faults.push_back("not read: the main resource declares no languages");
        } else {
            ParseExtXml(*content, faults);
        }
        const std::string where = "text catalogue: resource \"" + name + "\" (" + SourceOf(resources, name) + "): ";
        for (std::size_t i = 0; i < faults.size() && i < kMaxFaultsTold; ++i) engine.log().Write(where + faults[i]);
        if (faults.size() > kMaxFaultsTold)
            engine.log().Write(where + std::to_string(faults.size() - kMaxFaultsTold) + " more faults");
    };
    load(basic_filename, true);
    for (const std::string& name : ext_filenames) load(name, false);
    // The buffer grew by doubling; the catalogue keeps only what it holds.
    State().text.shrink_to_fit();
}

} // namespace ff
