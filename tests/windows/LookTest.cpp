// How the windows look as the pupil uses them: a disabled window keeps its
// colours, and the keyboard focus can be seen.
#include "ProgramFixture.h"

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
    std::vector<std::pair<QWidget*, QImage>> shots;
    for (QWidget* child : WidgetOf(form)->findChildren<QWidget*>())
        if ((qobject_cast<QLabel*>(child) || qobject_cast<QPushButton*>(child)) &&
            !child->hasFocus())
            shots.emplace_back(child, child->grab().toImage());
    return shots;
}

void ExpectDrawnAlike(const std::vector<std::pair<QWidget*, QImage>>& before)
{
    ASSERT_FALSE(before.empty());
    for (const auto& [widget, image] : before) {
        auto* button = qobject_cast<QAbstractButton*>(widget);
        const QString what = button ? button->text() : qobject_cast<QLabel*>(widget)->text();
        EXPECT_FALSE(widget->isEnabled()) << what.toStdString();
        EXPECT_EQ(widget->grab().toImage(), image)
            << "drawn otherwise when disabled: " << what.toStdString();
    }
}

TEST_F(ProgramTest, AWindowBelowAModalOneKeepsItsColours)
{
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
                  const QImage barFocused = bar->grab().toImage();
                  const QImage buttonPlain = button->grab().toImage();
                  Press(Qt::Key_Tab);
                  EXPECT_TRUE(button->hasFocus());
                  const QImage barPlain = bar->grab().toImage();
                  const QImage buttonFocused = button->grab().toImage();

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
                  EXPECT_TRUE(thumb.contains(barChange)) << "the thumb is framed";
                  EXPECT_FALSE(Difference(buttonFocused, buttonPlain).isEmpty())
                      << "a focused button looks unfocused";
                  Click(Form3->BitBtn3);
              }});
}

} // namespace
