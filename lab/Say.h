// The lab's messages. Their source texts are Czech, as everywhere in the
// program; the catalogs give English (the command line's default) and
// Slovak. {1}, {2}, ... stand for the words filled in, so that a
// translation may put them in its own order.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace zorbelin::lab {

std::string Say(std::string_view czech, std::initializer_list<std::string_view> words = {});

} // namespace zorbelin::lab
