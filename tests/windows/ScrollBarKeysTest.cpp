// The keys a pupil presses on a focused scroll bar move it as on Windows:
// Left, Up and Page Up back, Right, Down and Page Down on, Home and End to
// the ends; the model follows every position.
#include "ProgramFixture.h"

#include <QKeySequence>

using namespace zorbelin;
using namespace testing_support;

namespace {

TEST_F(ProgramTest, KeysMoveAFocusedScrollBarAsOnWindows)
{
    ShowMainMenu();
    RunSteps({
        [] { Click(Form1->BitBtn4); },
        [] { Click(Form8->BitBtn1); },
        [] {
            struct Case {
                Qt::Key key;
                int temperature;
            } const cases[] = {
                {Qt::Key_Right, 2},  {Qt::Key_Right, 3}, {Qt::Key_Left, 2}, {Qt::Key_PageDown, 3},
                {Qt::Key_PageUp, 2}, {Qt::Key_Down, 3},  {Qt::Key_Up, 2},   {Qt::Key_End, 15},
                {Qt::Key_Right, 15}, {Qt::Key_Home, 1},  {Qt::Key_Left, 1},
            };
            Form9->ScrollBar1->SetFocus();
            for (const Case& c : cases) {
                Press(c.key);
                SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
                EXPECT_EQ(Form9->ScrollBar1->Position(), c.temperature);
                EXPECT_EQ(Unit9::Model().Settings.Temperature, c.temperature);
                EXPECT_EQ(Form9->Label2->Caption(), std::to_string(c.temperature));
            }
            // The lattice bar, reached with Tab, the same way.
            for (int k = 0; k < 3; ++k)
                Press(Qt::Key_Tab);
            ASSERT_EQ(Form9->ActiveControl(), Form9->ScrollBar2);
            Press(Qt::Key_Right);
            EXPECT_EQ(Unit9::Model().LatticeSetting, 3);
            Press(Qt::Key_Left);
            Press(Qt::Key_Left);
            EXPECT_EQ(Unit9::Model().LatticeSetting, 1);
            Form9->ScrollBar2->SetPosition(2);
            Form9->ScrollBar1->SetPosition(1);
            Click(Form9->BitBtn3);
        },
    });
}

} // namespace
