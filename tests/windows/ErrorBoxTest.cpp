// The real error box for a failing tick: over the program's active window,
// captioned "Zorbelin", one plain OK button; while it is open every running
// window ticks on, the failing one too, whose failures are counted.
#include "ProgramFixture.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

using namespace zorbelin;
using namespace zorbelin::toolkit;
using namespace testing_support;

namespace {

TEST_F(ProgramTest, TheErrorBoxOpensOverTheActiveWindowWithAPlainOkAndTheTicksGoOn)
{
    ShowMainMenu();
    // Brownian motion left running: its timer stops once its window is hidden.
    RunSteps({[] { Click(Form1->BitBtn1); }, [] { Click(Form2->BitBtn1); },
              [] {
                  Click(Form3->BitBtn2);
                  Click(Form3->BitBtn3);
              }});
    auto& crystal = const_cast<crystal::CrystalState&>(Unit7::Model());
    int boxes = 0;
    QTimer watcher;
    watcher.setInterval(5);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (++boxes == 1) {
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Zorbelin"));
            EXPECT_EQ(box->text(), QStringLiteral("Invalid floating point operation."));
            EXPECT_EQ(box->icon(), QMessageBox::Critical);
            EXPECT_EQ(box->buttons().size(), 1);
            for (QAbstractButton* button : box->buttons()) {
                EXPECT_EQ(button->text(), QStringLiteral("OK"));
                EXPECT_TRUE(button->icon().isNull()) << "a plain OK button";
            }
            const QPoint offset =
                box->frameGeometry().center() - WidgetOf(Form7)->frameGeometry().center();
            EXPECT_LE(offset.manhattanLength(), 4)
                << "box centred at " << box->frameGeometry().center().x() << ","
                << box->frameGeometry().center().y();

            const int dropped = Application->ErrorsDropped();
            Pump(150);
            EXPECT_GT(Application->ErrorsDropped(), dropped)
                << "the failing window goes on ticking while its box is open";
            EXPECT_EQ(Application->ErrorsShown(), 1);
            crystal.Settings.HalfStep = 1; // its ticks run clean again
        }
        box->done(QMessageBox::Ok);
    });
    watcher.start();
    RunSteps({
        [] { Click(Form1->BitBtn3); },
        [] { Click(Form6->BitBtn1); },
        [&] {
            // Away from the main menu, so that over it and over the active
            // window differ.
            WidgetOf(Form7)->move(180, 120);
            // With HalfStep 0 the pair force divides by zero: every tick fails.
            crystal.Settings.HalfStep = 0;
            Click(Form7->BitBtn2); // "Start"
            for (int waited = 0; boxes == 0 && waited < 3000; waited += 10)
                Pump(10);
            EXPECT_EQ(boxes, 1);
            Click(Form7->BitBtn2); // "Stop"
            Click(Form7->BitBtn3); // "Menu"
        },
    });
    EXPECT_FALSE(Application->ErrorBoxOpen());
    EXPECT_EQ(VisibleForms(), std::vector<TForm*>{Form1});
}

} // namespace
