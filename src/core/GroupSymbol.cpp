#include "core/GroupSymbol.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

namespace corvane::GroupSymbol {

namespace {

struct KeywordRow {
    std::initializer_list<std::string_view> words;
    std::string_view symbol;
};

// Row order is priority: the first row that any word of the name matches wins.
const KeywordRow kKeywords[] = {
    {{"work", "office", "job", "business", "client", "clients"}, "briefcase"},
    {{"code", "coding", "dev", "build", "engineering", "programming"}, "hammer"},
    {{"personal", "home", "life", "family"}, "house"},
    {{"chat", "social", "messages", "messaging", "friends"}, "bubble.left.and.bubble.right"},
    {{"mail", "email", "inbox"}, "envelope"},
    {{"music", "media", "audio", "podcasts"}, "music.note"},
    {{"design", "creative", "art"}, "paintbrush"},
    {{"photo", "photos", "video", "editing"}, "photo"},
    {{"writing", "write", "docs", "notes"}, "doc.text"},
    {{"read", "reading", "study", "learn", "learning", "school"}, "book"},
    {{"ai", "agent", "agents", "assistant", "assistants"}, "sparkles"},
    {{"research"}, "magnifyingglass"},
    {{"finance", "money", "budget"}, "dollarsign.circle"},
    {{"shop", "shopping"}, "cart"},
    {{"game", "games", "gaming", "play"}, "gamecontroller"},
    {{"meeting", "meetings", "calls"}, "video"},
    {{"web", "browse", "browsing"}, "globe"},
    {{"travel", "trips"}, "airplane"},
    {{"health", "fitness"}, "heart"},
};

constexpr std::string_view kFallback = "square.grid.2x2";

// A user-perceived character (grapheme cluster) of the lower-cased name.
struct Character {
    icu::UnicodeString text;
    bool isLetter = false;
    bool isSingleAsciiLetter = false;
};

std::vector<Character> characters(const icu::UnicodeString& text) {
    // Creating a break iterator loads ICU data; one per thread is plenty.
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> created(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(created) : nullptr;
    }();

    std::vector<Character> result;
    const auto add = [&](int32_t start, int32_t end) {
        Character character;
        character.text = icu::UnicodeString(text, start, end - start);
        const UChar32 first = character.text.char32At(0);
        character.isLetter = u_hasBinaryProperty(first, UCHAR_ALPHABETIC) != 0;
        character.isSingleAsciiLetter =
            character.text.countChar32() == 1 &&
            ((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'));
        result.push_back(std::move(character));
    };

    if (!iterator) {
        // Without ICU's break data, code points are the closest thing to characters.
        for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1))
            add(i, text.moveIndex32(i, 1));
        return result;
    }
    iterator->setText(text);
    for (int32_t start = iterator->first(), end = iterator->next(); end != icu::BreakIterator::DONE;
         start = end, end = iterator->next())
        add(start, end);
    return result;
}

std::vector<std::string> words(const std::vector<Character>& characters) {
    std::vector<std::string> result;
    icu::UnicodeString current;
    const auto finishWord = [&] {
        if (current.isEmpty())
            return;
        std::string utf8;
        current.toUTF8String(utf8);
        result.push_back(std::move(utf8));
        current.remove();
    };
    for (const auto& character : characters) {
        if (character.isLetter)
            current.append(character.text);
        else
            finishWord();
    }
    finishWord();
    return result;
}

} // namespace

std::string suggested(std::string_view name) {
    icu::UnicodeString lower = icu::UnicodeString::fromUTF8(
        icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
    // The root locale gives the full, language-neutral mapping (no Turkish dotless i).
    lower.toLower(icu::Locale::getRoot());

    const auto nameCharacters = characters(lower);
    const auto nameWords = words(nameCharacters);
    for (const auto& row : kKeywords) {
        const bool matches = std::any_of(nameWords.begin(), nameWords.end(), [&](const auto& word) {
            return std::find(row.words.begin(), row.words.end(), word) != row.words.end();
        });
        if (matches)
            return std::string(row.symbol);
    }

    for (const auto& character : nameCharacters) {
        if (character.isSingleAsciiLetter) {
            std::string letter;
            character.text.toUTF8String(letter);
            return letter + ".square";
        }
    }
    return std::string(kFallback);
}

} // namespace corvane::GroupSymbol
