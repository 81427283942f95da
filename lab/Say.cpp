/*
 * Fills a translated message in one pass over the translation of the Czech source text.
 */
#include "Say.h"

#include "i18n/Tr.h"

namespace zorbelin::lab {

std::string Say(std::string_view czech, std::initializer_list<std::string_view> words)
{
    const std::string_view text = i18n::Tr(czech);
    std::string said;
    said.reserve(text.size() + 32);
    for (std::size_t at = 0; at < text.size(); ++at) {
        // {N} with one digit N from 1 to the number of words.
        if (text[at] == '{' && at + 2 < text.size() && text[at + 2] == '}' && text[at + 1] >= '1' &&
            static_cast<std::size_t>(text[at + 1] - '1') < words.size()) {
            said += words.begin()[text[at + 1] - '1'];
            // Steps over the digit and the brace. Inserted words are not scanned again, and {3}
            // with two words stays as written.
            at += 2;
            continue;
        }
        said += text[at];
    }
    return said;
}

} // namespace zorbelin::lab
