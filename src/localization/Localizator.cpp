#include "localization/Localizator.hpp"

#include <array>
#include <filesystem>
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

struct CatalogueState {
    Localizator::Catalogue strings;
    Localizator::LanguageTags languageTags;
    bool isInited = false;
};

// Reached through a function so that a lookup made while other statics are
// still being set up finds a constructed table.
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
    const Catalogue& strings = State().strings;
    if (auto entry = strings.find(source); entry != strings.end())
        if (auto text = entry->second.find(language); text != entry->second.end()) return text->second;
    return "String '" + source + "' not found (dl: " + SystemLanguageName(language) + ")";
}

bool Localizator::HasString(const std::string& source) {
    if (!State().isInited) Init();
    const auto entry = State().strings.find(source);
    return entry != State().strings.end() && !entry->second.empty();
}

bool Localizator::HasString(const std::string& source, SystemLanguage language) {
    if (!State().isInited) Init();
    const auto entry = State().strings.find(source);
    return entry != State().strings.end() && entry->second.count(language) != 0;
}

void Localizator::AddString(const std::string& source, const std::string& translation, SystemLanguage language) {
    Translations& entry = State().strings[source];
    entry.try_emplace(language, translation.empty() ? source : translation);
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

void Localizator::InitStringsHard() { State().strings.clear(); }

void Localizator::Init() {
    ImportStrings();
    State().isInited = true;
}

void Localizator::Reset() {
    State().strings.clear();
    State().languageTags.clear();
    State().isInited = false;
}

bool Localizator::isInited() { return State().isInited; }
const Localizator::Catalogue& Localizator::strings() { return State().strings; }
const Localizator::LanguageTags& Localizator::languageTags() { return State().languageTags; }

void Localizator::ImportStrings() {
    State().strings.clear();
    State().languageTags.clear();
    // Without an engine there are no resources and no log to tell.
    if (!Engine::HasCurrent()) return;
    Engine& engine = Engine::Current();
    const Resources& resources = engine.resources();
    const auto load = [&](const std::string& name, bool main) {
        const std::optional<std::string> content = resources.LoadText(name);
        if (!content) {
            engine.log().Write("text catalogue: resource \"" + name + "\" is missing; " +
                               (main ? "every text shows its not-found message" : "the texts it adds are not shown"));
            return;
        }
        std::vector<std::string> faults;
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
}

namespace {

// The body of a parsed resource, or nullptr with the reason in `faults`.
const XmlElement* BodyOf(const XmlParseResult& parsed, std::vector<std::string>& faults) {
    if (!parsed) {
        faults.push_back("not read: not well-formed at byte " + std::to_string(parsed.errorOffset) + " (" +
                         parsed.error + ")");
        return nullptr;
    }
    const XmlElement* body = parsed.document.LastRoot("body");
    if (!body) faults.push_back("not read: no top-level body");
    return body;
}

} // namespace

void Localizator::ParseXml(const std::string& content, std::vector<std::string>& faults) {
    const XmlParseResult parsed = XmlReader::Parse(content);
    const XmlElement* body = BodyOf(parsed, faults);
    if (!body) return;
    if (const XmlElement* languages = body->LastChild("Languages")) {
        ParseLanguages(*languages, faults);
    } else {
        faults.push_back("no Languages in its body: no text can be read");
    }
    if (const XmlElement* text = body->LastChild("Text")) {
        ParseText(*text, faults);
    } else {
        faults.push_back("no Text in its body");
    }
}

void Localizator::ParseExtXml(const std::string& content, std::vector<std::string>& faults) {
    const XmlParseResult parsed = XmlReader::Parse(content);
    const XmlElement* body = BodyOf(parsed, faults);
    if (!body) return;
    if (const XmlElement* text = body->LastChild("Text")) {
        ParseText(*text, faults);
    } else {
        faults.push_back("no Text in its body");
    }
}

void Localizator::ParseLanguages(const XmlElement& languages, std::vector<std::string>& faults) {
    LanguageTags& tags = State().languageTags;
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

void Localizator::ParseText(const XmlElement& text, std::vector<std::string>& faults) {
    const LanguageTags& tags = State().languageTags;
    // Last line first and last child first: AddString keeps the first
    // translation it is given, so the one written later in the file wins.
    std::size_t number = text.children.size();
    for (auto line = text.children.rbegin(); line != text.children.rend(); ++line, --number) {
        if (line->name != "Line") continue;
        const std::string* source = line->FindAttribute("text");
        for (auto child = line->children.rbegin(); child != line->children.rend(); ++child) {
            const auto tag = tags.find(child->name);
            if (tag == tags.end()) continue;
            if (!source) {
                faults.push_back("element " + std::to_string(number) + " of Text is a Line with translations but no "
                                 "text; skipped");
                break;
            }
            AddString(*source, child->TextContent(), tag->second);
        }
    }
}

} // namespace ff
