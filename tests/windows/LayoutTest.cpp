#include "ProgramFixture.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>

using namespace zorbelin;
using namespace zorbelin::toolkit;

namespace {

// Every text of every window lies inside the window, clear of the pictures
// and of the texts beside it, in a font with the asked pixel height.
TEST_F(ProgramTest, TextsFitTheirPlaces)
{
    for (TForm* form : Application->Forms()) {
        const QRect client(0, 0, TForm::kClientWidth, TForm::kClientHeight);
        const auto labels = form->findChildren<QLabel*>();
        const auto images = form->findChildren<TImage*>();
        for (QLabel* label : labels) {
            const QString where = QStringLiteral("%1 \"%2\"").arg(form->metaObject()->className(), label->text());
            const QRect r = label->geometry();
            EXPECT_TRUE(client.contains(r)) << where.toStdString();
            for (TImage* image : images)
                EXPECT_FALSE(r.intersects(image->geometry()))
                    << where.toStdString() << " covers the picture: " << r.right() << ","
                    << r.bottom();
            for (QLabel* other : labels) {
                if (other != label && other->y() == label->y() && other->x() > label->x()) {
                    EXPECT_LT(r.right(), other->x()) << where.toStdString() << " runs into \""
                                                     << other->text().toStdString() << "\"";
                }
            }
            EXPECT_EQ(label->font().pixelSize(), label->font().pixelSize() > 0
                                                     ? QFontInfo(label->font()).pixelSize()
                                                     : -1)
                << where.toStdString();
        }
    }
}

// The pieces of a text line (a blue model name, the red letter a) read as one
// line: a blank's width between words, none before a comma, and no widened
// blanks.
TEST_F(ProgramTest, PiecesOfALineReadAsOneLineAtNormalSpacing)
{
    std::vector<const std::vector<TStaticText*>*> blocks{&Form1->TextLines};
    for (intro::TIntroForm* form : {static_cast<intro::TIntroForm*>(Form2), static_cast<intro::TIntroForm*>(Form4),
                                    static_cast<intro::TIntroForm*>(Form6), static_cast<intro::TIntroForm*>(Form8)})
        blocks.push_back(&form->TextLines);
    int joins = 0;
    for (const auto* block : blocks) {
        for (TStaticText* piece : *block) {
            EXPECT_EQ(piece->font().wordSpacing(), 0) << piece->text().toStdString();
            TStaticText* next = nullptr;
            for (TStaticText* other : *block)
                if (other->y() == piece->y() && other->x() > piece->x() && (!next || other->x() < next->x()))
                    next = other;
            if (!next)
                continue;
            ++joins;
            const QFontMetrics metrics(piece->font());
            const int gap = next->x() - (piece->x() + metrics.horizontalAdvance(piece->text()));
            const int blank = metrics.horizontalAdvance(QLatin1Char(' '));
            const std::string where = piece->text().toStdString() + "|" + next->text().toStdString();
            if (next->text().startsWith(QLatin1Char(','))) {
                EXPECT_GE(gap, 0) << where;
                EXPECT_LE(gap, 1) << where << ": a detached comma";
            } else {
                EXPECT_GE(gap, blank - 1) << where << ": the words run together";
                EXPECT_LE(gap, blank + 1) << where << ": a gap wider than a blank";
            }
        }
    }
    EXPECT_EQ(joins, 16) << "pieces that follow another on their line";
}

TEST_F(ProgramTest, EveryWindowHasTheFixedClientAreaAndCaption)
{
    for (TForm* form : Application->Forms()) {
        EXPECT_EQ(form->size(), QSize(857, 604));
        EXPECT_EQ(form->minimumSize(), form->maximumSize()) << "not resizable";
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Zorbelin"));
        EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(form->isVisible());
    }
}

TEST_F(ProgramTest, SimulationWindowsFollowTheirLayoutTable)
{
    struct Row {
        frame::TSimulationForm* form;
        const frame::SimulationLayout* layout;
    };
    const Row rows[] = {{Form3, &frame::kLayout3}, {Form5, &frame::kLayout5},
                        {Form7, &frame::kLayout7}, {Form9, &frame::kLayout9}};
    for (const Row& row : rows) {
        const frame::SimulationLayout& l = *row.layout;
        EXPECT_EQ(row.form->Image1->geometry(), QRect(8, 24, l.ImageWidth, l.ImageHeight));
        EXPECT_EQ(row.form->BitBtn1->geometry(), QRect(l.BitBtn1Left, l.RowTop, 75, 25));
        EXPECT_EQ(row.form->BitBtn2->geometry(), QRect(l.BitBtn2Left, l.RowTop, 75, 25));
        EXPECT_EQ(row.form->BitBtn3->geometry(), QRect(l.BitBtn3Left, l.RowTop, 75, 25));
        EXPECT_EQ(row.form->ScrollBar1->geometry(), QRect(l.ScrollBar1Left, l.RowTop, 121, 17));
        EXPECT_EQ(row.form->ScrollBar1->maximum(), l.ScrollBar1Max);
        EXPECT_EQ(row.form->ScrollBar1->minimum(), 1);
        EXPECT_EQ(row.form->Label1->pos(), QPoint(l.Label1Left, l.RowTop));
        EXPECT_EQ(row.form->Label1->text(), QStringLiteral("Teplota:"));
        EXPECT_EQ(row.form->Label1->font().pixelSize(), l.TemperatureFontHeight);
        EXPECT_EQ(row.form->Timer1->Interval(), 1);
        EXPECT_FALSE(row.form->Timer1->Enabled());
    }
    EXPECT_EQ(Form9->Label5->text(), QStringLiteral("Label5"));
    EXPECT_EQ(Form9->ScrollBar2->geometry(), QRect(664, 568, 121, 17));
    EXPECT_EQ(Form9->ScrollBar2->value(), 2);
}

} // namespace
