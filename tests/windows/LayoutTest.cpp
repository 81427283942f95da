/*
 * Measures the windows' Qt widgets without showing any of them and compares positions, sizes,
 * fonts and texts with what a pupil should see. One group of tests checks relations, such as texts
 * staying clear of pictures and pieces of a line standing a blank apart; the other compares with
 * fixed numbers. The tests reach each widget from its toolkit control through WidgetOf and change
 * nothing, so they do not depend on their order. A deliberate change of layout needs the literals
 * here changed as well.
 */
#include "ProgramFixture.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>

#include <typeinfo>

using namespace zorbelin;
using namespace zorbelin::toolkit;
using namespace testing_support;

namespace {

// Every text of every window lies inside the window, clear of the pictures
// and of the texts beside it, in a font with the asked pixel height.
TEST_F(ProgramTest, TextsFitTheirPlaces)
{
    for (TForm* form : Application->Forms()) {
        const QRect client(0, 0, TForm::kClientWidth, TForm::kClientHeight);
        std::vector<QLabel*> labels;
        for (TLabel* label : ControlsOf<TLabel>(form))
            labels.push_back(WidgetOf(label));
        const auto images = ControlsOf<TImage>(form);
        for (QLabel* label : labels) {
            const QString where =
                QStringLiteral("%1 \"%2\"").arg(typeid(*form).name(), label->text());
            // This is the label's whole rectangle, not just its glyphs, so a label wider than its
            // text can fail here even when the letters are clear.
            const QRect r = label->geometry();
            EXPECT_TRUE(client.contains(r)) << where.toStdString();
            for (TImage* image : images)
                EXPECT_FALSE(r.intersects(WidgetOf(image)->geometry()))
                    << where.toStdString() << " covers the picture: " << r.right() << ","
                    << r.bottom();
            for (QLabel* other : labels) {
                // Only labels with the same top edge and further right are compared, so each pair
                // on a line is checked once, from its left member.
                if (other != label && other->y() == label->y() && other->x() > label->x()) {
                    // QRect::right() is the last column inside the rectangle: a label at x 10 with
                    // width 20 ends at 29, and its neighbour may begin at 30.
                    EXPECT_LT(r.right(), other->x()) << where.toStdString() << " runs into \""
                                                     << other->text().toStdString() << "\"";
                }
            }
            // QFontInfo reports the size of the font really found, which can differ from the one
            // asked for. A font set in points has pixelSize() -1, and then -1 is compared with -1.
            EXPECT_EQ(label->font().pixelSize(),
                      label->font().pixelSize() > 0 ? QFontInfo(label->font()).pixelSize() : -1)
                << where.toStdString();
        }
    }
}

// The pieces of a text line (a blue model name, the red letter a) read as one
// line: a blank's width between words, none before a comma, and no widened
// blanks.
TEST_F(ProgramTest, PiecesOfALineReadAsOneLineAtNormalSpacing)
{
    // The menu's lines are added by themselves; the casts below give the four introduction forms
    // one common type, which the braced list needs.
    std::vector<const std::vector<TStaticText*>*> blocks{&Form1->TextLines};
    for (intro::TIntroForm* form :
         {static_cast<intro::TIntroForm*>(Form2), static_cast<intro::TIntroForm*>(Form4),
          static_cast<intro::TIntroForm*>(Form6), static_cast<intro::TIntroForm*>(Form8)})
        blocks.push_back(&form->TextLines);
    int joins = 0;
    for (const auto* block : blocks) {
        for (TStaticText* control : *block) {
            QLabel* piece = WidgetOf(control);
            EXPECT_EQ(piece->font().wordSpacing(), 0) << piece->text().toStdString();
            // Becomes the nearest piece to the right on the same line. The block is searched in
            // full, so the order in which the pieces were created does not matter.
            QLabel* next = nullptr;
            for (TStaticText* otherControl : *block)
                if (QLabel* other = WidgetOf(otherControl); other->y() == piece->y() &&
                                                            other->x() > piece->x() &&
                                                            (!next || other->x() < next->x()))
                    next = other;
            // The last piece of a line has no follower and adds no join.
            if (!next)
                continue;
            ++joins;
            const QFontMetrics metrics(piece->font());
            // The gap runs from the end of the piece's text, not from the label's edge. A piece at
            // x 8 whose text advances 50 ends at 58; with the next at 63 the gap is 5, which
            // passes for a blank of 4, 5 or 6.
            const int gap = next->x() - (piece->x() + metrics.horizontalAdvance(piece->text()));
            const int blank = metrics.horizontalAdvance(QLatin1Char(' '));
            const std::string where =
                piece->text().toStdString() + "|" + next->text().toStdString();
            // A comma belongs to the word before it, so at most one pixel of rounding is allowed,
            // where other pieces need a blank give or take one pixel.
            if (next->text().startsWith(QLatin1Char(','))) {
                EXPECT_GE(gap, 0) << where;
                EXPECT_LE(gap, 1) << where << ": a detached comma";
            } else {
                EXPECT_GE(gap, blank - 1) << where << ": the words run together";
                EXPECT_LE(gap, blank + 1) << where << ": a gap wider than a blank";
            }
        }
    }
    // The count keeps the loop from passing because it found no pairs. Splitting a line into more
    // pieces, or joining some, changes this number.
    EXPECT_EQ(joins, 16) << "pieces that follow another on their line";
}

TEST_F(ProgramTest, EveryWindowHasTheFixedClientAreaAndCaption)
{
    for (TForm* toolkitForm : Application->Forms()) {
        QWidget* form = WidgetOf(toolkitForm);
        EXPECT_EQ(form->size(), QSize(857, 604));
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        EXPECT_EQ(form->minimumSize(), form->maximumSize()) << "not resizable";
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Zorbelin"));
        EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(form->isVisible());
    }
}

// The numbers of the layout tables the windows are specified by, written
// out here rather than read from the table the constructors use.
TEST_F(ProgramTest, SimulationWindowsHaveTheirSpecifiedLayout)
{
    // The button, label and scroll bar numbers are left edges; rowTop is the top edge they share.
    // Label3 is the exception, standing at y 8 above the picture.
    struct Row {
        const char* window;
        frame::TSimulationForm* form;
        int imageWidth, imageHeight, rowTop;
        int bitBtn1, bitBtn2, bitBtn3, label1, scrollBar1, label2;
        int fontHeight, maxTemperature, label3;
    };
    // clang-format off
    const Row rows[] = {
        //               image     row  Btn1 Btn2 Btn3 Lbl1 Scr1 Lbl2 font max Lbl3
        {"TForm3", Form3, 833, 505, 544, 72, 168, 264, 480, 560, 689, 16, 10, 728},
        {"TForm5", Form5, 833, 505, 544, 72, 168, 264, 480, 560, 689, 16, 10, 728},
        {"TForm7", Form7, 840, 540, 568, 72, 160, 248, 480, 560, 689, 16, 15, 736},
        {"TForm9", Form9, 840, 540, 568, 40, 120, 200, 288, 344, 481, 11, 15, 736},
    };
    // clang-format on
    for (const Row& r : rows) {
        const auto* f = r.form;
        SCOPED_TRACE(r.window);
        // The picture must end above the control row: in Form3 it ends at 24 + 505 = 529 and the
        // row starts at 544; in Form7 it ends at 24 + 540 = 564 and the row starts at 568.
        EXPECT_EQ(WidgetOf(f->Image1)->geometry(), QRect(8, 24, r.imageWidth, r.imageHeight));
        EXPECT_EQ(WidgetOf(f->BitBtn1)->geometry(), QRect(r.bitBtn1, r.rowTop, 75, 25));
        EXPECT_EQ(WidgetOf(f->BitBtn2)->geometry(), QRect(r.bitBtn2, r.rowTop, 75, 25));
        EXPECT_EQ(WidgetOf(f->BitBtn3)->geometry(), QRect(r.bitBtn3, r.rowTop, 75, 25));
        EXPECT_EQ(WidgetOf(f->ScrollBar1)->geometry(), QRect(r.scrollBar1, r.rowTop, 121, 17));
        EXPECT_EQ(WidgetOf(f->ScrollBar1)->minimum(), 1);
        EXPECT_EQ(WidgetOf(f->ScrollBar1)->maximum(), r.maxTemperature);
        EXPECT_EQ(WidgetOf(f->ScrollBar1)->value(), 1);
        EXPECT_EQ(WidgetOf(f->Label1)->pos(), QPoint(r.label1, r.rowTop));
        EXPECT_EQ(WidgetOf(f->Label2)->pos(), QPoint(r.label2, r.rowTop));
        EXPECT_EQ(WidgetOf(f->Label3)->pos(), QPoint(r.label3, 8));
        EXPECT_EQ(WidgetOf(f->Label1)->text(), QStringLiteral("Teplota:"));
        EXPECT_EQ(WidgetOf(f->Label1)->font().pixelSize(), r.fontHeight);
        EXPECT_EQ(WidgetOf(f->Label2)->font().pixelSize(), r.fontHeight);
        EXPECT_TRUE(WidgetOf(f->Label1)->font().bold());
        EXPECT_EQ(WidgetOf(f->BitBtn1)->text(), QStringLiteral("Generování"));
        EXPECT_EQ(WidgetOf(f->BitBtn2)->text(), QStringLiteral("Start"));
        EXPECT_EQ(WidgetOf(f->BitBtn3)->text(), QStringLiteral("Menu"));
        // The timer is ready with its interval but stands still, so a window that has only been
        // built does not step its model.
        EXPECT_EQ(f->Timer1->Interval(), 1);
        EXPECT_FALSE(f->Timer1->Enabled());
    }
    // The lattice-constant row of crystal 2.
    EXPECT_EQ(WidgetOf(Form9->Label4)->pos(), QPoint(536, 568));
    EXPECT_EQ(WidgetOf(Form9->Label4)->text(), QStringLiteral("mřížková konstanta:"));
    EXPECT_EQ(WidgetOf(Form9->Label5)->pos(), QPoint(800, 568));
    // The label still carries its own name here; the lattice constant replaces it by the time the
    // window is open.
    EXPECT_EQ(WidgetOf(Form9->Label5)->text(), QStringLiteral("Label5"));
    // The bar spans 664 to 785, which leaves 15 pixels before Label5 at 800.
    EXPECT_EQ(WidgetOf(Form9->ScrollBar2)->geometry(), QRect(664, 568, 121, 17));
    EXPECT_EQ(WidgetOf(Form9->ScrollBar2)->minimum(), 1);
    EXPECT_EQ(WidgetOf(Form9->ScrollBar2)->maximum(), 5);
    EXPECT_EQ(WidgetOf(Form9->ScrollBar2)->value(), 2);
}

} // namespace
