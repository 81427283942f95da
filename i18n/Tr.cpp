/*
 * Translates the program's Czech texts through catalogs embedded in the program. The first need
 * for a catalog parses all the images into sorted lists of pairs, which then stay unchanged and
 * are searched by halves. SetLanguage points chosen at one list for both Tr functions, while TrIn
 * picks a list by code. The pairs are views into the images, so no text is copied, and a text
 * without a translation comes back as it was passed.
 */
#include "Tr.h"

#include "Catalogs.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace zorbelin::i18n {

namespace {

using Entry = std::pair<std::string_view, std::string_view>;

// A GNU .mo image read into its pairs, sorted by source text. msgfmt leaves
// out untranslated and fuzzy entries, so every pair here is a translation.
std::optional<std::vector<Entry>> ReadMo(const unsigned char* data, std::size_t size)
{
    // Testing at before subtracting keeps size - at from wrapping, and memcpy reads a word at any
    // alignment.
    auto word = [&](std::size_t at, bool swap) -> std::optional<std::uint32_t> {
        if (at > size || size - at < 4)
            return std::nullopt;
        std::uint32_t w;
        std::memcpy(&w, data + at, 4);
        if (swap)
            w = (w >> 24) | ((w >> 8) & 0xff00u) | ((w << 8) & 0xff0000u) | (w << 24);
        return w;
    };
    const auto magic = word(0, false);
    if (!magic || (*magic != 0x950412deu && *magic != 0xde120495u))
        return std::nullopt;
    // A magic number seen with its bytes reversed means that the image has the other byte order,
    // so each later word is turned.
    const bool swap = *magic == 0xde120495u;
    const auto count = word(8, swap), originals = word(12, swap), translations = word(16, swap);
    if (!count || !originals || !translations)
        return std::nullopt;
    // A string is (length, offset) in a table, NUL-terminated in the image.
    auto string = [&](std::uint32_t table, std::uint32_t i) -> std::optional<std::string_view> {
        const auto length = word(table + 8ull * i, swap), offset = word(table + 8ull * i + 4, swap);
        // The text and its closing NUL must both fit: with size 100 and offset 90, length 9 passes
        // with the NUL at 99, and length 10 fails.
        if (!length || !offset || *offset >= size || size - *offset <= *length ||
            data[*offset + *length] != 0)
            return std::nullopt;
        return std::string_view(reinterpret_cast<const char*>(data) + *offset, *length);
    };
    std::vector<Entry> entries;
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto id = string(*originals, i), text = string(*translations, i);
        // One unreadable string rejects the whole image, not just its pair.
        if (!id || !text)
            return std::nullopt;
        if (!id->empty()) // the header
            entries.emplace_back(*id, *text);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

struct Catalogs {
    std::vector<std::string_view> codes;
    std::vector<std::vector<Entry>> entries; // beside codes
};

const Catalogs& AllCatalogs()
{
    // Built once, on the first call, and const from then on, so pointers to its lists, such as
    // chosen, stay valid.
    static const Catalogs catalogs = [] {
        Catalogs all;
        for (std::size_t i = 0; i < kEmbeddedCatalogCount; ++i) {
            const EmbeddedCatalog& embedded = kEmbeddedCatalogs[i];
            // The build compiles the images with msgfmt: one it cannot read
            // is a broken build, not a user's mistake.
            auto entries = ReadMo(embedded.Data, embedded.Size);
            if (!entries)
                continue;
            all.codes.emplace_back(embedded.Code);
            all.entries.push_back(std::move(*entries));
        }
        return all;
    }();
    return catalogs;
}

const std::vector<Entry>* CatalogOf(std::string_view code)
{
    const Catalogs& all = AllCatalogs();
    const auto found = std::find(all.codes.begin(), all.codes.end(), code);
    // The two vectors grow together, so the position of a code is also that of its list.
    return found == all.codes.end() ? nullptr : &all.entries[found - all.codes.begin()];
}

std::optional<std::string_view> Lookup(const std::vector<Entry>& catalog, std::string_view czech)
{
    const auto found =
        std::lower_bound(catalog.begin(), catalog.end(), czech,
                         [](const Entry& e, std::string_view id) { return e.first < id; });
    if (found == catalog.end() || found->first != czech)
        return std::nullopt;
    return found->second;
}

// The one setting of the program's language, made at start-up.
std::string_view chosenCode = kSourceLanguage;
const std::vector<Entry>* chosen = nullptr;

} // namespace

const char* Tr(const char* czech)
{
    if (!chosen || !czech)
        return czech;
    // Every translation in an image is NUL-terminated.
    const auto text = Lookup(*chosen, czech);
    // The pointer leads into the embedded image or is the caller's own, so the caller has nothing
    // to free.
    return text ? text->data() : czech;
}

std::string_view Tr(std::string_view czech)
{
    if (!chosen)
        return czech;
    return Lookup(*chosen, czech).value_or(czech);
}

std::string_view TrIn(std::string_view code, std::string_view czech)
{
    const std::vector<Entry>* catalog = CatalogOf(code);
    return catalog ? Lookup(*catalog, czech).value_or(czech) : czech;
}

bool SetLanguage(std::string_view code)
{
    if (code == kSourceLanguage) {
        chosenCode = kSourceLanguage;
        chosen = nullptr;
        return true;
    }
    const std::vector<Entry>* catalog = CatalogOf(code);
    if (!catalog)
        return false;
    // The distance from the first list is the index of the code. Taking the code from there keeps
    // chosenCode off the caller's string, which may not live as long.
    chosenCode = AllCatalogs().codes[catalog - AllCatalogs().entries.data()];
    chosen = catalog;
    return true;
}

std::string_view Language() { return chosenCode; }

std::vector<std::string_view> Languages()
{
    std::vector<std::string_view> codes{kSourceLanguage};
    const auto& all = AllCatalogs().codes;
    codes.insert(codes.end(), all.begin(), all.end());
    return codes;
}

std::string_view NativeName(std::string_view code)
{
    static constexpr std::string_view kCzech = "Čeština";
    const std::vector<Entry>* catalog = CatalogOf(code);
    if (!catalog)
        return code == kSourceLanguage ? kCzech : std::string_view{};
    // The catalog's translation of kCzech serves as the language's name. Without that entry the
    // code itself is returned; an unknown code has already given an empty view.
    return Lookup(*catalog, kCzech).value_or(code);
}

std::vector<std::pair<std::string_view, std::string_view>> Entries(std::string_view code)
{
    const std::vector<Entry>* catalog = CatalogOf(code);
    return catalog ? *catalog : std::vector<Entry>{};
}

} // namespace zorbelin::i18n
