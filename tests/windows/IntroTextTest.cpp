// What the introduction screens tell the pupil about a window's settings is
// what that window shows when it opens.
#include "ProgramFixture.h"

#include <QRegularExpression>

using namespace zorbelin;
using namespace testing_support;

namespace {

// Captions are joined with one blank, so a sentence split over several controls can still be
// matched as a whole.
QString Joined(const std::vector<toolkit::TStaticText*>& lines)
{
    QStringList texts;
    for (auto* line : lines)
        texts << QString::fromStdString(line->Caption());
    return texts.join(QLatin1Char(' '));
}

TEST_F(ProgramTest, TheCrystal2TextNamesTheLatticeSettingTheWindowOpensWith)
{
    // The captured digits are the value the text promises; a caption boundary inside the phrase
    // must fall where the phrase has a blank.
    const QRegularExpression told(QString::fromUtf8("beze změny na hodnotě (\\d+)"));
    const auto match = told.match(Joined(Form8->TextLines));
    ASSERT_TRUE(match.hasMatch()) << "the text says where to leave the lattice constant";
    const int value = match.captured(1).toInt();

    // The scroll bar already holds the value before the window opens. Label5 is read only in the
    // last step, because it shows the number once the window is open.
    EXPECT_EQ(Form9->ScrollBar2->Position(), value);
    ShowMainMenu();
    RunSteps({[] { Click(Form1->BitBtn4); }, [] { Click(Form8->BitBtn1); },
              [value] {
                  EXPECT_EQ(Form9->Label5->Caption(), std::to_string(value));
                  Click(Form9->BitBtn3);
              }});
}

} // namespace
