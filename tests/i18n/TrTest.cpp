/*
 * Checks the lookup of interface texts, where the Czech source text is itself the key into the
 * catalog of the chosen language. The language is state shared by the whole process: SetLanguage
 * changes it and later Tr calls follow it. The fixture therefore puts Czech back after each test,
 * and the tests can run in any order. Further tests compare the catalogs with each other, so that
 * none lacks a text another has.
 */
#include "i18n/Tr.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace zorbelin;

class TrTest : public ::testing::Test {
protected:
    void TearDown() override { i18n::SetLanguage("cs"); }
};

TEST_F(TrTest, CzechIsTheDefaultAndReturnsTheSourceItself)
{
    EXPECT_EQ(i18n::Language(), "cs");
    const char* source = "Konec";
    // Compares the pointers, not the characters: in Czech the argument itself comes back, with no
    // copy.
    EXPECT_EQ(i18n::Tr(source), source);
}

TEST_F(TrTest, TranslatesFromTheChosenCatalog)
{
    // Expected texts as the catalogs i18n/po/*.po hold them.
    struct Case {
        const char* code;
        const char* czech;
        const char* translated;
    };
    for (const Case& c : {
             Case{"en", "Konec", "Close"},
             Case{"en", "Teplota", "Temperature"},
             Case{"sk", "Spustit", "Spustiť"},
             Case{"sk", "mřížková konstanta:", "mriežková konštanta:"},
             Case{"cs", "Spustit", "Spustit"},
         }) {
        SCOPED_TRACE(std::string(c.code) + ": " + c.czech);
        ASSERT_TRUE(i18n::SetLanguage(c.code));
        EXPECT_EQ(i18n::Language(), c.code);
        EXPECT_STREQ(i18n::Tr(c.czech), c.translated);
        EXPECT_EQ(i18n::Tr(std::string_view(c.czech)), c.translated);
    }
}

TEST_F(TrTest, TextOutsideTheCatalogStaysCzech)
{
    ASSERT_TRUE(i18n::SetLanguage("en"));
    EXPECT_STREQ(i18n::Tr("Žádný takový text"), "Žádný takový text");
    EXPECT_EQ(i18n::Tr(std::string_view("Konec!")), "Konec!"); // no prefix match
    EXPECT_EQ(i18n::Tr(std::string_view("Kone")), "Kone");
}

TEST_F(TrTest, UnknownLanguageIsRefusedAndChangesNothing)
{
    // Starts from Slovak and not from the default, so that a refused code which fell back to Czech
    // would be noticed.
    ASSERT_TRUE(i18n::SetLanguage("sk"));
    for (const char* code : {"", "de", "EN", "en_US", "cs "}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(i18n::SetLanguage(code));
        EXPECT_EQ(i18n::Language(), "sk");
        EXPECT_STREQ(i18n::Tr("Konec"), "Koniec");
    }
}

TEST_F(TrTest, LanguagesAreCzechThenTheListedCatalogsWithTheirOwnNames)
{
    const std::vector<std::string_view> expected{"cs", "en", "sk"};
    EXPECT_EQ(i18n::Languages(), expected);
    EXPECT_EQ(i18n::NativeName("cs"), "Čeština");
    EXPECT_EQ(i18n::NativeName("en"), "English");
    EXPECT_EQ(i18n::NativeName("sk"), "Slovenčina");
}

TEST_F(TrTest, EveryCatalogTranslatesTheSameSourceTexts)
{
    // A text missing from one catalog would show in Czech in that language.
    const auto english = i18n::Entries("en");
    const auto slovak = i18n::Entries("sk");
    ASSERT_FALSE(english.empty());
    // Fatal, because the loop indexes both lists by the English size. Entries are compared
    // pairwise, so both catalogs must also give their sources in the same order.
    ASSERT_EQ(english.size(), slovak.size());
    for (std::size_t i = 0; i < english.size(); ++i) {
        EXPECT_EQ(english[i].first, slovak[i].first);
        EXPECT_FALSE(english[i].second.empty());
        EXPECT_FALSE(slovak[i].second.empty());
    }
    // Czech is the source and has no catalog entries.
    EXPECT_TRUE(i18n::Entries("cs").empty());
}

} // namespace
