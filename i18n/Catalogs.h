// The compiled catalogs (GNU .mo images) that the build embeds, one per
// language of i18n/po/LINGUAS.
#pragma once

#include <cstddef>

namespace zorbelin::i18n {

struct EmbeddedCatalog {
    const char* Code;
    const unsigned char* Data;
    std::size_t Size;
};

extern const EmbeddedCatalog kEmbeddedCatalogs[];
extern const std::size_t kEmbeddedCatalogCount;

} // namespace zorbelin::i18n
