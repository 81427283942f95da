// How the windows look as the pupil uses them: a disabled window keeps its
// colours, and the keyboard focus can be seen.
#include "ProgramFixture.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

using namespace zorbelin;
using namespace zorbelin::toolkit;
using namespace testing_support;

namespace {

// Every text and button of the window that is not focused, as drawn now.
std::vector<std::pair<QWidget*, QImage>> Snapshot(TForm* form)
{
    // The focused control is left out because its focus frame goes when another window takes the
    // activation, and that would count as a change of colour. The widget pointers are kept for a
    // later comparison, so the form must still exist then.
    std::vector<std::pair<QWidget*, QImage>> shots;
    for (QWidget* child : WidgetOf(form)->findChildren<QWidget*>())
        if ((qobject_cast<QLabel*>(child) || qobject_cast<QPushButton*>(child)) &&
            !child->hasFocus())
            shots.emplace_back(child, child->grab().toImage());
    return shots;
}

void ExpectDrawnAlike(const std::vector<std::pair<QWidget*, QImage>>& before)
{
    // An empty list would let the loop pass without checking anything. This assertion leaves only
    // this function, not the calling test.
    ASSERT_FALSE(before.empty());
    for (const auto& [widget, image] : before) {
        // Snapshot collects labels and push buttons only, so what is not a button here is a label.
        auto* button = qobject_cast<QAbstractButton*>(widget);
        const QString what = button ? button->text() : qobject_cast<QLabel*>(widget)->text();
        // Shows that the window really is disabled at this moment; otherwise equal pictures would
        // prove nothing.
        EXPECT_FALSE(widget->isEnabled()) << what.toStdString();
        EXPECT_EQ(widget->grab().toImage(), image)
            << "drawn otherwise when disabled: " << what.toStdString();
    }
}

TEST_F(ProgramTest, AWindowBelowAModalOneKeepsItsColours)
{
    // Each window is pictured while it is in front and compared one step later, when the next
    // window lies over it: the menu under the introduction, then the introduction under the
    // simulation.
    ShowMainMenu();
    const auto menu = Snapshot(Form1);
    std::vector<std::pair<QWidget*, QImage>> intro;
    RunSteps({[] { Click(Form1->BitBtn2); },
              [&] {
                  ExpectDrawnAlike(menu);
                  intro = Snapshot(Form4);
                  Click(Form4->BitBtn1);
              },
              [&] {
                  ExpectDrawnAlike(intro);
                  Click(Form5->BitBtn3);
              }});
}

// The pixels in which two pictures of one control differ.
QRect Difference(const QImage& a, const QImage& b)
{
    // Grows to the smallest rectangle around all differing pixels: differences at (2,3) and (5,3)
    // give a rectangle at (2,3), 4 wide and 1 high. It stays empty for equal pictures. Both
    // pictures must have the same size, since the loops run over the first.
    QRect changed;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
    return changed;
}

TEST_F(ProgramTest, TheFocusCanBeSeenOnScrollBarsAndButtons)
{
    ShowMainMenu();
    RunSteps({[] { Click(Form1->BitBtn1); }, [] { Click(Form2->BitBtn1); },
              [] {
                  QScrollBar* bar = WidgetOf(Form3->ScrollBar1);
                  QPushButton* button = WidgetOf(Form3->BitBtn1);
                  Pump(20); // the window manager's activation
                  EXPECT_TRUE(bar->hasFocus()) << "the first tab stop";
                  // One press of Tab serves both controls: the bar is pictured with and then
                  // without the focus, the button the other way round.
                  const QImage barFocused = bar->grab().toImage();
                  const QImage buttonPlain = button->grab().toImage();
                  Press(Qt::Key_Tab);
                  EXPECT_TRUE(button->hasFocus());
                  const QImage barPlain = bar->grab().toImage();
                  const QImage buttonFocused = button->grab().toImage();

                  // QScrollBar keeps its own initStyleOption protected, so the option is filled by
                  // hand. The style works out the thumb's place from the range, value and page
                  // step; one left out would give a wrong rectangle.
                  QStyleOptionSlider option;
                  option.initFrom(bar);
                  option.orientation = Qt::Horizontal;
                  option.minimum = bar->minimum();
                  option.maximum = bar->maximum();
                  option.sliderPosition = option.sliderValue = bar->value();
                  option.pageStep = bar->pageStep();
                  option.singleStep = bar->singleStep();
                  const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                                   QStyle::SC_ScrollBarSlider, bar);
                  const QRect barChange = Difference(barFocused, barPlain);
                  EXPECT_FALSE(barChange.isEmpty()) << "a focused scroll bar looks unfocused";
                  // Nothing outside the thumb may change, so the arrows and the groove have to
                  // look the same with and without the focus.
                  EXPECT_TRUE(thumb.contains(barChange)) << "the thumb is framed";
                  EXPECT_FALSE(Difference(buttonFocused, buttonPlain).isEmpty())
                      << "a focused button looks unfocused";
                  Click(Form3->BitBtn3);
              }});
}

// The pixels at which two pictures of one control differ, grown by one
// pixel on every side.
QImage Changed(const QImage& a, const QImage& b)
{
    // A mask with 1 for each marked pixel and 0 elsewhere. One difference at (4,4) marks the nine
    // pixels from (3,3) to (5,5); at the corner (0,0) the valid() test leaves only four.
    QImage mask(a.size(), QImage::Format_Mono);
    mask.fill(0);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (mask.valid(x + dx, y + dy))
                            mask.setPixel(x + dx, y + dy, 1);
    return mask;
}

// The focus frame of a button leaves a pixel between itself and the
// caption's letters (at any scale the test runs in).
void ExpectFrameClearOfCaption(QPushButton* button, const QImage& focused)
{
    // The button must have lost the focus before this call, and focused must show it with the
    // focus. Drawing it once without its caption leaves the letters as the only difference between
    // plain and bare; the caption is put back at once.
    const QString caption = button->text();
    const QImage plain = button->grab().toImage();
    button->setText(QString());
    const QImage bare = button->grab().toImage();
    button->setText(caption);
    const QImage ink = Changed(plain, bare);
    int framePixels = 0, onLetters = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            if (focused.pixel(x, y) != plain.pixel(x, y)) {
                // A pixel that the focus changes belongs to the frame. As the mask reaches one
                // pixel past each letter, a frame at x 11 beside a letter ending at x 10 is
                // counted as touching, and one at x 12 is not.
                ++framePixels;
                onLetters += ink.pixelIndex(x, y);
            }
    EXPECT_GT(framePixels, 0) << caption.toStdString() << ": no focus frame";
    EXPECT_EQ(onLetters, 0) << caption.toStdString() << ": the focus frame touches the caption";
}

// Each button of the window drawn with the focus, then without: shown on
// its own, the window takes the activation at once.
void ExpectFocusFramesClearOfCaptions(TForm* form)
{
    // The focus frame can be pictured only while the window is active, so each form is shown alone
    // and hidden again before the next one.
    form->ShowAsMain();
    for (TBitBtn* control : ControlsOf<TBitBtn>(form)) {
        QPushButton* button = WidgetOf(control);
        // The activation may come late, so the focus is asked for again up to 100 times, with
        // events handled in between, and the loop ends as soon as the button has it.
        for (int i = 0; i < 100 && !button->hasFocus(); ++i) {
            button->setFocus(Qt::TabFocusReason);
            Pump(10);
        }
        EXPECT_TRUE(button->hasFocus()) << button->text().toStdString();
        const QImage focused = button->grab().toImage();
        button->clearFocus();
        ExpectFrameClearOfCaption(button, focused);
    }
    form->Hide();
}

TEST_F(ProgramTest, TheFocusFrameRunsClearOfTheCaption)
{
    // One window of each sort: the menu, an introduction and a simulation.
    for (TForm* form :
         {static_cast<TForm*>(Form1), static_cast<TForm*>(Form6), static_cast<TForm*>(Form7)})
        ExpectFocusFramesClearOfCaptions(form);
}

} // namespace
