// The form layer on its own, through what a window sees of it: the image
// control's repaint, the timer's pace and the modal loop's rules. Runs on the
// offscreen platform, whose screen keeps what each window last painted.
#include "core/Random.h"
#include "toolkit/Application.h"
#include "toolkit/Controls.h"
#include "toolkit/Fonts.h"
#include "toolkit/Form.h"
#include "toolkit/qt/QtAccess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace zorbelin;
using namespace zorbelin::toolkit;
using zorbelin::toolkit::qt::SurfaceImage;
using zorbelin::toolkit::qt::WidgetOf;

namespace {

TForm* MainWindow = nullptr;
TForm* Dialog = nullptr;
TForm* Inner = nullptr;

// Dispatches events for about `ms` milliseconds.
void Pump(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// What the screen shows of a widget: the window's last flushed pixels.
QImage OnScreen(QWidget* widget)
{
    const QPoint at = widget->mapTo(widget->window(), QPoint(0, 0));
    QScreen* screen = widget->window()->windowHandle()->screen();
    return screen
        ->grabWindow(widget->window()->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Pixels where two pictures of the same size differ.
int Differences(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height() + 1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF);
    return n;
}

class RepaintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        image_ = new TImage(MainWindow, TBounds{8, 24, 300, 200});
        MainWindow->ShowAsMain();
        Pump(50);
    }
    void TearDown() override
    {
        delete image_;
        MainWindow->Hide();
        Pump(20);
    }
    TImage* image_ = nullptr;
};

// Each tick erases discs and draws others, some across the control's tile
// borders and edges, as a step does; once the handler has returned, what the
// screen shows is exactly the drawing surface. A tile left out of the repaint
// would leave a stale disc on the screen.
TEST_F(RepaintTest, TheScreenShowsTheSurfaceAfterEveryTick)
{
    core::SplitMix64 mix(0xD15C);
    struct Disc {
        int x, y, size;
    };
    std::vector<Disc> discs;
    core::Canvas& canvas = image_->Canvas();
    for (int tick = 0; tick < 12; ++tick) {
        canvas.SetPenColor(core::colors::White);
        canvas.SetBrushColor(core::colors::White);
        for (const Disc& d : discs)
            canvas.Ellipse(d.x, d.y, d.x + d.size, d.y + d.size);
        discs.clear();
        canvas.SetPenColor(core::colors::Black);
        canvas.SetBrushColor(tick % 2 ? core::colors::Blue : core::colors::Red);
        for (int k = 0; k < 6; ++k) {
            const int size = 3 + static_cast<int>(mix.Next() % 60);
            // Also partly outside the control, left, top, right and bottom.
            const int x = static_cast<int>(mix.Next() % 340) - 20;
            const int y = static_cast<int>(mix.Next() % 240) - 20;
            discs.push_back({x, y, size});
            canvas.Ellipse(x, y, x + size, y + size);
        }
        canvas.SetPenStyle(tick % 2 ? core::PenStyle::Dashed : core::PenStyle::Solid);
        canvas.MoveTo(static_cast<int>(mix.Next() % 300), 0);
        canvas.LineTo(static_cast<int>(mix.Next() % 300), 199);
        canvas.SetPenStyle(core::PenStyle::Solid);
        Pump(30);
        const QImage surface = SurfaceImage(*image_);
        ASSERT_EQ(Differences(OnScreen(WidgetOf(image_)), surface), 0) << "tick " << tick;
    }
}

// A handler draws on the surface; the screen changes only after it returns.
TEST_F(RepaintTest, NothingReachesTheScreenInTheMiddleOfAHandler)
{
    core::Canvas& canvas = image_->Canvas();
    Pump(30);
    const QImage before = OnScreen(WidgetOf(image_));
    canvas.SetPenColor(core::colors::Black);
    canvas.SetBrushColor(core::colors::Green);
    canvas.Ellipse(40, 40, 140, 140);
    EXPECT_EQ(Differences(OnScreen(WidgetOf(image_)), before), 0)
        << "painted while the handler runs";
    Pump(30);
    EXPECT_EQ(Differences(OnScreen(WidgetOf(image_)), SurfaceImage(*image_)), 0);
    EXPECT_GT(Differences(OnScreen(WidgetOf(image_)), before), 1000);
}

// Asked for 1 ms, as the simulation windows do: the timer keeps the 1 but
// ticks no more often than every 10 ms, and a slow handler gets no burst of
// queued ticks after it.
TEST(TimerTest, TicksNoFasterThanEvery10MsAndNeverQueues)
{
    TTimer timer(nullptr, 1);
    EXPECT_EQ(timer.Interval(), 1);
    EXPECT_FALSE(timer.Enabled());
    using Clock = std::chrono::steady_clock;
    std::vector<Clock::time_point> starts;
    timer.OnTimer = [&] {
        starts.push_back(Clock::now());
        if (starts.size() % 5 == 0) // now and then a step that takes long
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
    };
    timer.SetEnabled(true);
    Pump(400);
    timer.SetEnabled(false);
    const std::size_t ticks = starts.size();
    Pump(50);
    EXPECT_EQ(starts.size(), ticks) << "ticks after the timer was switched off";
    ASSERT_GE(ticks, 3u);
    // Any n + 1 consecutive ticks span at least n - 1 full intervals: a late
    // tick may be followed by one on time, never by a burst. A millisecond of
    // slack for the clock's granularity.
    for (std::size_t i = 0; i < ticks; ++i)
        for (std::size_t j = i + 2; j < ticks; ++j) {
            const auto span =
                std::chrono::duration_cast<std::chrono::microseconds>(starts[j] - starts[i]);
            const long least = 10000L * static_cast<long>(j - i - 1) - 1000;
            ASSERT_GE(span.count(), least) << "ticks " << i + 1 << " to " << j + 1;
        }
}

// The showing rules: the others disabled and the show event run before the
// form is visible; the loop runs until ModalResult is set; afterwards hidden,
// the others enabled again; Close and the close box record Cancel; Esc does
// nothing; a form already showing is not shown again.
class ModalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MainWindow->ShowAsMain();
        Pump(20);
    }
    void TearDown() override
    {
        Dialog->OnShow = nullptr;
        Inner->OnShow = nullptr;
        MainWindow->Hide();
        Pump(20);
    }
};

TEST_F(ModalTest, ShowEventRunsFirstWithTheOthersDisabled)
{
    bool visibleAtShow = true, mainEnabledAtShow = true;
    Dialog->OnShow = [&] {
        visibleAtShow = Dialog->Visible();
        mainEnabledAtShow = MainWindow->Enabled();
    };
    bool visibleInLoop = false, mainEnabledInLoop = true, modalInLoop = false;
    QTimer::singleShot(30, [&] {
        visibleInLoop = Dialog->Visible();
        mainEnabledInLoop = MainWindow->Enabled();
        modalInLoop = Dialog->Modal();
        Dialog->SetModalResult(mrOk);
    });
    EXPECT_EQ(Dialog->ShowModal(), mrOk);
    EXPECT_FALSE(visibleAtShow);
    EXPECT_FALSE(mainEnabledAtShow);
    EXPECT_TRUE(visibleInLoop);
    EXPECT_FALSE(mainEnabledInLoop);
    EXPECT_TRUE(modalInLoop);
    EXPECT_FALSE(Dialog->Visible());
    EXPECT_FALSE(Dialog->Modal());
    EXPECT_TRUE(MainWindow->Enabled());
}

TEST_F(ModalTest, CloseAndTheCloseBoxRecordCancel)
{
    QTimer::singleShot(20, [] { Dialog->Close(); });
    EXPECT_EQ(Dialog->ShowModal(), mrCancel);
    EXPECT_FALSE(Dialog->Visible());

    QTimer::singleShot(20, [] { WidgetOf(Dialog)->windowHandle()->close(); });
    EXPECT_EQ(Dialog->ShowModal(), mrCancel);
    EXPECT_FALSE(Dialog->Visible());
}

TEST_F(ModalTest, EscDoesNothingAndTheLoopGoesOnUntilAResult)
{
    bool stillShowing = false;
    QTimer::singleShot(20, [] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(WidgetOf(Dialog), &press);
    });
    QTimer::singleShot(80, [&] {
        stillShowing = Dialog->Visible() && Dialog->ModalResult() == mrNone;
        Dialog->SetModalResult(mrAbort);
    });
    EXPECT_EQ(Dialog->ShowModal(), mrAbort);
    EXPECT_TRUE(stillShowing);
}

// A handler of the modal form shows another modally (as "Spustit" does):
// the inner showing ends first and disables the outer form while it lasts;
// a second ShowModal of a form already showing does nothing.
TEST_F(ModalTest, NestedShowingsEndInnerFirst)
{
    int innerResult = -1, again = -1;
    bool dialogEnabledInInner = true;
    QTimer::singleShot(20, [&] {
        QTimer::singleShot(20, [&] {
            dialogEnabledInInner = Dialog->Enabled();
            again = Inner->ShowModal();
            Inner->SetModalResult(mrOk);
        });
        innerResult = Inner->ShowModal();
        Dialog->SetModalResult(mrCancel);
    });
    EXPECT_EQ(Dialog->ShowModal(), mrCancel);
    EXPECT_EQ(innerResult, mrOk);
    EXPECT_EQ(again, mrNone);
    EXPECT_FALSE(dialogEnabledInInner);
    EXPECT_FALSE(Inner->Visible());
    EXPECT_TRUE(Dialog->Enabled());
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    int result = 0;
    {
        TApplication app(argc, argv);
        app.Initialize();
        app.CreateForm(MainWindow);
        app.CreateForm(Dialog);
        app.CreateForm(Inner);
        result = RUN_ALL_TESTS();
    }
    return result;
}
