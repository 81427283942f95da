// The program's texts in the chosen language. The Czech texts in the code
// are the source strings; each other language is a gettext catalog
// (i18n/po/<code>.po) compiled into the program. Czech is the default and
// needs no catalog.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

namespace zorbelin::i18n {

inline constexpr std::string_view kSourceLanguage = "cs";

// The text in the chosen language: its catalog's translation, or the Czech
// itself (for Czech, and for a text the catalog does not translate).
const char* Tr(const char* czech);
std::string_view Tr(std::string_view czech);
// The same in a given language, whichever is chosen (a chart in its own
// language beside messages in another).
std::string_view TrIn(std::string_view code, std::string_view czech);

// Chooses the language by its code ("cs", "en", "sk"); false, and nothing
// changed, for a language without a catalog. Call it before the windows
// are made: they read their texts once.
bool SetLanguage(std::string_view code);
std::string_view Language();

// Czech first, then the catalogs in the order of i18n/po/LINGUAS.
std::vector<std::string_view> Languages();

// A language's name in that language ("čeština", "English", "slovenčina").
std::string_view NativeName(std::string_view code);

// Every source text of a language's catalog with its translation; none
// for Czech or an unknown code.
std::vector<std::pair<std::string_view, std::string_view>> Entries(std::string_view code);

} // namespace zorbelin::i18n
