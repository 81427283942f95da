// The windows in every language of the catalogs: each text the program
// shows comes from the catalog, fits its control and leaves the others
// clear (measured from the glyphs drawn), screen readers get each paragraph
// whole before the buttons, and the four roads work by the translated
// captions.
#include "ProgramFixture.h"
#include "i18n/Tr.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <set>
#include <string>
#include <typeinfo>

using namespace zorbelin;
using namespace zorbelin::toolkit;
using namespace testing_support;

namespace {

std::string WithoutMarks(std::string text)
{
    for (const std::string mark : {"<em>", "</em>"})
        for (std::size_t at; (at = text.find(mark)) != std::string::npos;)
            text.erase(at, mark.size());
    return text;
}

// The texts a window may show in the language: the catalog's translations,
// or for Czech its source texts.
std::set<std::string> CatalogTexts(std::string_view code)
{
    std::set<std::string> texts;
    for (const auto& [source, translation] : i18n::Entries(code == "cs" ? "en" : code))
        texts.insert(WithoutMarks(std::string(code == "cs" ? source : translation)));
    return texts;
}

std::string Said(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name).toStdString();
}

std::string Squeezed(std::string text)
{
    std::erase(text, ' ');
    return text;
}

class LanguageTest : public ProgramTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(i18n::SetLanguage(GetParam()));
        ProgramTest::SetUp();
    }
    void TearDown() override
    {
        ProgramTest::TearDown();
        i18n::SetLanguage("cs");
    }
};

std::string Where(TForm* form, const std::string& text)
{
    return std::string(typeid(*form).name()) + " \"" + text + "\"";
}

bool IsReadOut(TForm* form, TLabel* label)
{
    if (auto* simulation = dynamic_cast<frame::TSimulationForm*>(form))
        if (label == simulation->Label2)
            return true;
    return form == Form9 && label == Form9->Label5;
}

TEST_P(LanguageTest, EveryTextShownComesFromTheCatalog)
{
    const std::set<std::string> catalog = CatalogTexts(GetParam());
    auto expectInCatalog = [&](TForm* form, const std::string& text) {
        EXPECT_TRUE(catalog.count(text)) << Where(form, text) << " is not in the catalog";
    };
    expectInCatalog(Form1, Application->Title);
    for (TForm* form : Application->Forms()) {
        for (TBitBtn* button : ControlsOf<TBitBtn>(form))
            expectInCatalog(form, button->Caption());
        for (TImage* image : ControlsOf<TImage>(form))
            expectInCatalog(form, Said(WidgetOf(image)));
        for (TScrollBar* bar : ControlsOf<TScrollBar>(form))
            expectInCatalog(form, Said(WidgetOf(bar)));
        // A text read out whole (a paragraph) must show exactly its words;
        // every other text is one of the catalog's.
        std::string paragraph, shown;
        auto endParagraph = [&] {
            if (!paragraph.empty())
                EXPECT_EQ(Squeezed(shown), Squeezed(paragraph)) << Where(form, paragraph);
            paragraph.clear();
            shown.clear();
        };
        for (TLabel* label : ControlsOf<TLabel>(form)) {
            if (IsReadOut(form, label)) {
                const std::string said = Said(WidgetOf(label));
                expectInCatalog(form, said.substr(0, said.find(": ")));
                continue;
            }
            if (label->Caption().empty())
                continue; // shows nothing
            if (WidgetOf(label)->HiddenFromScreenReaders()) {
                EXPECT_FALSE(paragraph.empty()) << Where(form, label->Caption());
                shown += label->Caption();
                continue;
            }
            endParagraph();
            const std::string said = Said(WidgetOf(label));
            expectInCatalog(form, said);
            if (said != label->Caption()) {
                paragraph = said;
                shown = label->Caption();
            }
        }
        endParagraph();
    }
}

// Where the glyphs of a text control land in its window: the label drawn
// alone onto a transparent image.
QRect InkOf(QWidget* label)
{
    QImage image(label->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    label->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                ink |= QRect(x, y, 1, 1);
    return ink.translated(label->pos());
}

TEST_P(LanguageTest, EveryTextFitsItsControlAndLeavesTheOthersClear)
{
    const QRect client(0, 0, TForm::kClientWidth, TForm::kClientHeight);
    for (TForm* form : Application->Forms()) {
        struct Placed {
            std::string text;
            QRect rect;
        };
        std::vector<Placed> inks, others;
        for (TLabel* label : ControlsOf<TLabel>(form))
            if (!label->Caption().empty())
                inks.push_back({label->Caption(), InkOf(WidgetOf(label))});
        for (TBitBtn* button : ControlsOf<TBitBtn>(form)) {
            QWidget* widget = WidgetOf(button);
            others.push_back({button->Caption(), widget->geometry()});
            // The caption's glyphs, beside the stock picture, inside the
            // button's bevel and focus frame.
            const QFontMetrics metrics(widget->font());
            const int picture = button->Kind() == TBitBtnKind::bkCustom ? 0 : 18 + 4;
            EXPECT_LE(metrics.boundingRect(QString::fromStdString(button->Caption())).width() +
                          picture,
                      widget->width() - 2 * 5)
                << Where(form, button->Caption()) << " does not fit its button";
        }
        for (TImage* image : ControlsOf<TImage>(form))
            others.push_back({"picture", WidgetOf(image)->geometry()});
        for (TScrollBar* bar : ControlsOf<TScrollBar>(form))
            others.push_back({"scroll bar", WidgetOf(bar)->geometry()});
        for (std::size_t i = 0; i < inks.size(); ++i) {
            const Placed& text = inks[i];
            EXPECT_FALSE(text.rect.isEmpty()) << Where(form, text.text) << " draws nothing";
            EXPECT_TRUE(client.contains(text.rect))
                << Where(form, text.text) << " leaves the window";
            for (std::size_t j = i + 1; j < inks.size(); ++j)
                EXPECT_FALSE(text.rect.intersects(inks[j].rect))
                    << Where(form, text.text) << " runs into \"" << inks[j].text << "\"";
            for (const Placed& other : others)
                EXPECT_FALSE(text.rect.intersects(other.rect))
                    << Where(form, text.text) << " runs into " << other.text;
        }
    }
}

// The window in front: the last shown of the modal chain.
TForm* Top() { return VisibleForms().back(); }

TBitBtn* ButtonOnTop(const std::string& caption)
{
    for (TBitBtn* button : ControlsOf<TBitBtn>(Top()))
        if (button->Caption() == caption)
            return button;
    ADD_FAILURE() << "no button \"" << caption << "\" on " << typeid(*Top()).name();
    return nullptr;
}

void ClickOnTop(const std::string& caption)
{
    if (TBitBtn* button = ButtonOnTop(caption))
        Click(button);
}

// The captions a pupil follows, as the translators wrote them.
struct Road {
    const char* language;
    const char* model;
    const char* run;
    const char* start;
    const char* stop;
    const char* menu;
};

class RoadTest : public LanguageTest {};

TEST_P(RoadTest, TheFourRoadsWorkByTheTranslatedCaptions)
{
    const Road roads[] = {
        {"en", "Brownian motion", "Run", "Start", "Stop", "Menu"},
        {"en", "Diffusion", "Run", "Start", "Stop", "Menu"},
        {"en", "Gelvany 1", "Run", "Start", "Stop", "Menu"},
        {"en", "Gelvany 2", "Run", "Start", "Stop", "Menu"},
        {"sk", "Brownov pohyb", "Spustiť", "Štart", "Stop", "Menu"},
        {"sk", "Difúzia", "Spustiť", "Štart", "Stop", "Menu"},
        {"sk", "Gelvany 1", "Spustiť", "Štart", "Stop", "Menu"},
        {"sk", "Gelvany 2", "Spustiť", "Štart", "Stop", "Menu"},
    };
    ShowMainMenu();
    int walked = 0;
    for (const Road& road : roads) {
        if (std::string_view(road.language) != GetParam())
            continue;
        SCOPED_TRACE(road.model);
        ++walked;
        RunSteps({
            [&] { ClickOnTop(road.model); },
            [&] {
                EXPECT_EQ(VisibleForms().size(), 2u);
                ClickOnTop(road.run);
            },
            [&] {
                auto* simulation = dynamic_cast<frame::TSimulationForm*>(Top());
                ASSERT_NE(simulation, nullptr);
                ClickOnTop(road.start);
                EXPECT_EQ(simulation->BitBtn2->Caption(), road.stop);
                EXPECT_EQ(simulation->Running, 1);
                ClickOnTop(road.stop);
                EXPECT_EQ(simulation->BitBtn2->Caption(), road.start);
                ClickOnTop(road.menu);
            },
        });
        EXPECT_EQ(VisibleForms(), std::vector<TForm*>{Form1});
    }
    EXPECT_EQ(walked, 4);
}

INSTANTIATE_TEST_SUITE_P(Languages, RoadTest, ::testing::Values("en", "sk"));

// What a screen reader walks in a window with a text: the heading and the
// other texts, each paragraph as one text, the picture, then the buttons.
TEST_P(LanguageTest, ScreenReadersGetEachParagraphWholeBeforeTheButtons)
{
    struct Window {
        TForm* form;
        int paragraphs; // as the Czech text is divided (a subheading is one)
        int otherTexts; // heading, credit, captions
        int buttons;
    };
    const Window windows[] = {
        {Form1, 4, 4, 5}, {Form2, 3, 3, 2}, {Form4, 4, 2, 2}, {Form6, 4, 2, 2}, {Form8, 3, 3, 2},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(typeid(*w.form).name());
        QAccessibleInterface* form = QAccessible::queryAccessibleInterface(WidgetOf(w.form));
        std::vector<QAccessible::Role> roles;
        std::vector<std::string> texts;
        for (int i = 0; i < form->childCount(); ++i) {
            roles.push_back(form->child(i)->role());
            if (roles.back() == QAccessible::StaticText)
                texts.push_back(form->child(i)->text(QAccessible::Name).toStdString());
        }
        EXPECT_EQ(texts.size(), std::size_t(w.paragraphs + w.otherTexts));
        // The buttons close the list, after every text and picture.
        ASSERT_GE(roles.size(), std::size_t(w.buttons));
        EXPECT_EQ(std::count(roles.end() - w.buttons, roles.end(), QAccessible::Button), w.buttons);
        // That each of these texts is a whole paragraph of the catalog, and
        // that the pieces on the screen spell it, EveryTextShownComesFromTheCatalog
        // checks; here, that no piece is read besides.
    }
}

// The photograph's caption teaches a word: spelled as the dictionary has it.
TEST_F(ProgramTest, TheMicroscopeCaptionIsSpelledRight)
{
    EXPECT_EQ(Form1->StaticText32->Caption(),
              "Takovýmto mikroskopem pozoroval poprvé Brownův pohyb");
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageTest, ::testing::Values("cs", "en", "sk"));

} // namespace
