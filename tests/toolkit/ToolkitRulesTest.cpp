// The form layer's own rules over a scripted backend that records what it is
// asked to do: what every backend (Qt, the browser) gets from the toolkit,
// in order. Links no Qt.
#include "toolkit/Application.h"
#include "toolkit/Backend.h"
#include "toolkit/Controls.h"
#include "toolkit/Form.h"

#include "i18n/Tr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using namespace zorbelin;
using namespace zorbelin::toolkit;

namespace {

// What the backend was asked, one line per request: "Form2 show".
std::vector<std::string> Log;
// What the user does, one action per turn of the event loop with nothing posted.
std::deque<std::function<void()>> User;
std::map<const TForm*, std::string> Names;

class FakeForm final : public TFormPeer {
public:
    explicit FakeForm(const TForm& form) : form_(form) {}
    bool Visible() const override { return visible_; }
    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool enabled) override
    {
        enabled_ = enabled;
        Say(enabled ? "enable" : "disable");
    }
    void Show() override
    {
        visible_ = true;
        Say("show");
    }
    void Hide() override
    {
        visible_ = false;
        Say("hide");
    }
    TBounds Frame() const override { return frame_; }
    void MoveTo(int left, int top) override
    {
        frame_.Left = left;
        frame_.Top = top;
        Say("move " + std::to_string(left) + "," + std::to_string(top));
    }
    void SetOwner(TFormPeer* owner) override
    {
        auto* fake = dynamic_cast<FakeForm*>(owner);
        Say("owned by " + (fake ? Names[&fake->form_] : std::string("none")));
    }
    bool Active() const override { return false; }
    bool HoldsActivation() const override { return true; }
    TControl* FocusedControl() const override { return focus_; }
    void Activate() override { Say("activate"); }
    void TabOrderChanged() override {}
    void SetAccessibleName(std::string_view) override {}

    TControl* focus_ = nullptr;
    TBounds frame_{0, 0, 865, 631};

private:
    void Say(const std::string& what) const { Log.push_back(Names[&form_] + " " + what); }
    const TForm& form_;
    bool visible_ = false, enabled_ = true;
};

// A control peer: its bounds, and the focus of the fake form it is on.
template <class Peer> class FakeControl : public Peer {
public:
    FakeControl(TControl& control, TForm* form, TBounds bounds)
        : control_(control), form_(form ? dynamic_cast<FakeForm*>(&form->Peer()) : nullptr),
          bounds_(bounds)
    {}
    TBounds Bounds() const override { return bounds_; }
    void MoveTo(int left, int top) override { bounds_.Left = left, bounds_.Top = top; }
    bool Enabled() const override { return form_ && form_->Enabled(); }
    bool Visible() const override { return form_ && form_->Visible(); }
    void SetFocus(TFocusReason) override { form_->focus_ = &control_; }
    void SetAccessibleName(std::string_view) override {}

protected:
    TControl& control_;
    FakeForm* form_;
    TBounds bounds_;
};

struct FakeButton final : FakeControl<TButtonPeer> {
    using FakeControl::FakeControl;
    void SetCaption(std::string_view) override {}
    void SetFontColor(std::optional<TColor>) override {}
};

// Moves within its range and reports a change, as every backend's bar does.
struct FakeScrollBar final : FakeControl<TScrollBarPeer> {
    FakeScrollBar(TScrollBar& bar, TForm* form, TBounds bounds, int min, int max, int position)
        : FakeControl(bar, form, bounds), bar_(bar), min_(min), max_(max), position_(position)
    {}
    int Position() const override { return position_; }
    void SetPosition(int position) override
    {
        position = std::clamp(position, min_, max_);
        if (position == position_)
            return;
        position_ = position;
        bar_.Change();
    }

private:
    TScrollBar& bar_;
    int min_, max_, position_;
};

struct FakeImage final : FakeControl<TImagePeer> {
    using FakeControl::FakeControl;
    void LoadPicture(std::string_view) override {}
    void Repaint() override {}
    void RepaintDirtyLater() override { Log.push_back("repaint later"); }
};

struct FakeTimer final : TTimerPeer {
    void Start(int intervalMs) override
    {
        Log.push_back("timer every " + std::to_string(intervalMs));
    }
    void Stop() override {}
};

class FakeBackend final : public TBackend {
public:
    void Initialize() override {}
    void SetDesktopFileName(std::string_view) override {}
    void SetIcon(const TIcon&) override {}
    std::unique_ptr<TFormPeer> CreateForm(TForm& form, bool, std::string_view) override
    {
        return std::make_unique<FakeForm>(form);
    }
    std::unique_ptr<TButtonPeer> CreateButton(TBitBtn& button, TForm* parent, std::string_view,
                                              TBounds bounds, const FontSpec&, TBitBtnKind) override
    {
        return std::make_unique<FakeButton>(button, parent, bounds);
    }
    std::unique_ptr<TLabelPeer> CreateLabel(TLabel&, TForm*, std::string_view, TPoint,
                                            const FontSpec&) override
    {
        throw std::logic_error("no labels here");
    }
    std::unique_ptr<TScrollBarPeer> CreateScrollBar(TScrollBar& bar, TForm* parent, TBounds bounds,
                                                    int min, int max, int position) override
    {
        return std::make_unique<FakeScrollBar>(bar, parent, bounds, min, max, position);
    }
    std::unique_ptr<TImagePeer> CreateImage(TImage& image, TForm* parent, TBounds bounds) override
    {
        return std::make_unique<FakeImage>(image, parent, bounds);
    }
    std::unique_ptr<TTimerPeer> CreateTimer(TTimer&) override
    {
        return std::make_unique<FakeTimer>();
    }

    // Posted calls first, then the user's next action; a loop with nothing
    // left to do would wait for ever, which fails the test instead.
    void ProcessEvents() override
    {
        std::deque<std::function<void()>>& queue = posted_.empty() ? User : posted_;
        if (queue.empty())
            throw std::runtime_error("the event loop would wait for ever");
        const std::function<void()> next = queue.front();
        queue.pop_front();
        next();
    }
    void WakeUp() override {}
    void Post(std::function<void()> call) override { posted_.push_back(std::move(call)); }
    void PostDelayed(int, std::function<void()> call) override
    {
        posted_.push_back(std::move(call));
    }
    bool AnyWindowActive() const override { return true; }
    void ShowErrorBox(std::string_view, std::string_view text, TForm*) override
    {
        Log.push_back("error box: " + std::string(text));
    }

private:
    std::deque<std::function<void()>> posted_;
};

class RulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Log.clear();
        User.clear();
        app_.CreateForm(menu_);
        app_.CreateForm(dialog_);
        app_.CreateForm(inner_);
        Names = {{menu_, "Menu"}, {dialog_, "Dialog"}, {inner_, "Inner"}};
        ok_ = new TBitBtn(dialog_, "OK", {8, 8, 75, 25}, {}, TBitBtnKind::bkOK);
        other_ = new TBitBtn(dialog_, "Other", {8, 40, 75, 25}, {});
        dialog_->SetTabOrder({other_, ok_});
        menu_->ShowAsMain();
        Log.clear();
    }

    int argc_ = 1;
    char name_[6] = "rules";
    char* argv_[2] = {name_, nullptr};
    TApplication app_{argc_, argv_};
    TForm* menu_ = nullptr;
    TForm* dialog_ = nullptr;
    TForm* inner_ = nullptr;
    TBitBtn* ok_ = nullptr;
    TBitBtn* other_ = nullptr;
};

// Disable the others, place it and run the show event while it is hidden, give
// it its owner, show it; after the result: hide, enable the others, activate
// the form beneath.
TEST_F(RulesTest, ModalShowingAsksTheBackendInTheRulesOrder)
{
    dialog_->OnShow = [this] {
        Log.push_back(dialog_->Visible() ? "OnShow visible" : "OnShow hidden");
    };
    User.push_back([this] {
        Log.push_back("user clicks OK");
        ok_->Click();
    });
    EXPECT_EQ(dialog_->ShowModal(), mrOk);
    app_.HandleMessage(); // the activation, once the showing has unwound
    // Centred over the menu at (101, 73), of the same outer size.
    const std::vector<std::string> expected = {
        "Menu disable",         "Dialog move 101,73", "OnShow hidden",
        "Dialog owned by Menu", "Dialog show",        "user clicks OK",
        "Dialog hide",          "Menu enable",        "Menu activate",
    };
    EXPECT_EQ(Log, expected);
    EXPECT_FALSE(dialog_->Modal());
    EXPECT_EQ(dialog_->ActiveControl(), other_) << "the first tab stop";
}

// Close and terminating both end a showing with Cancel; a form already
// showing is not shown again; an inner showing is owned by the outer one.
TEST_F(RulesTest, CloseTerminateAndNestedShowingsEndWithCancel)
{
    int inner = -1, again = -1;
    User.push_back([&] {
        again = dialog_->ShowModal();
        User.push_back([&] { app_.Terminate(); });
        inner = inner_->ShowModal();
    });
    EXPECT_EQ(dialog_->ShowModal(), mrCancel);
    EXPECT_EQ(again, mrNone);
    EXPECT_EQ(inner, mrCancel);
    EXPECT_NE(std::find(Log.begin(), Log.end(), "Inner owned by Dialog"), Log.end());
    EXPECT_TRUE(app_.Terminated());
    EXPECT_TRUE(menu_->Enabled());
    EXPECT_FALSE(dialog_->Visible());
}

TEST_F(RulesTest, CloseOfAModalFormRecordsCancel)
{
    User.push_back([this] { dialog_->Close(); });
    EXPECT_EQ(dialog_->ShowModal(), mrCancel);
    EXPECT_FALSE(app_.Terminated());
}

// Enter clicks the focused button, or else the default one; Tab goes round
// the stops and Shift+Tab back.
TEST_F(RulesTest, EnterClicksTheFocusedOrDefaultButtonAndTabGoesRound)
{
    std::vector<std::string> clicked;
    ok_->OnClick = [&] { clicked.push_back("OK"); };
    other_->OnClick = [&] { clicked.push_back("Other"); };
    User.push_back([&] {
        dialog_->EnterPressed(); // "Other" has the focus
        EXPECT_TRUE(dialog_->FocusNextTabStop(true));
        EXPECT_EQ(dialog_->ActiveControl(), ok_);
        EXPECT_TRUE(dialog_->FocusNextTabStop(true));
        EXPECT_EQ(dialog_->ActiveControl(), other_);
        EXPECT_TRUE(dialog_->FocusNextTabStop(false));
        EXPECT_EQ(dialog_->ActiveControl(), ok_);
        dialog_->EnterPressed();
    });
    EXPECT_EQ(dialog_->ShowModal(), mrOk);
    EXPECT_EQ(clicked, (std::vector<std::string>{"Other", "OK"}));
    EXPECT_FALSE(menu_->FocusNextTabStop(true)) << "the menu has no tab stops";
}

// The keys as any backend reports them: the form decides. Space clicks the
// focused button; a focused scroll bar (steps of 1) moves back on Left, Up
// and Page Up, on with Right, Down and Page Down, to its ends on Home and
// End; Esc is taken and does nothing; Tab goes round; a key the focused
// control has no use for is left to the backend.
TEST_F(RulesTest, TheFormDecidesWhatAKeyDoes)
{
    auto* bar = new TScrollBar(dialog_, {8, 72, 121, 17}, 1, 5, 3);
    dialog_->SetTabOrder({other_, ok_, bar});
    std::vector<std::string> seen;
    other_->OnClick = [&] { seen.push_back("Other"); };
    bar->OnChange = [&] { seen.push_back("bar " + std::to_string(bar->Position())); };
    User.push_back([&] {
        EXPECT_TRUE(dialog_->KeyPressed(TKey::Space, false)); // "Other" has the focus
        EXPECT_FALSE(dialog_->KeyPressed(TKey::Home, false)) << "a button has no Home";
        EXPECT_TRUE(dialog_->KeyPressed(TKey::Tab, true));
        EXPECT_EQ(dialog_->ActiveControl(), bar) << "Shift+Tab goes back round";
        const struct {
            TKey key;
            int position;
        } moves[] = {{TKey::Left, 2},  {TKey::Up, 1},       {TKey::PageUp, 1},
                     {TKey::Right, 2}, {TKey::PageDown, 3}, {TKey::Down, 4},
                     {TKey::End, 5},   {TKey::Right, 5},    {TKey::Home, 1}};
        for (const auto& m : moves) {
            EXPECT_TRUE(dialog_->KeyPressed(m.key, false));
            EXPECT_EQ(bar->Position(), m.position);
        }
        EXPECT_FALSE(dialog_->KeyPressed(TKey::Space, false)) << "a bar has no Space";
        EXPECT_TRUE(dialog_->KeyPressed(TKey::Escape, false));
        EXPECT_TRUE(dialog_->Visible()) << "Esc closes nothing";
        EXPECT_FALSE(menu_->KeyPressed(TKey::Enter, false)) << "a disabled form takes no key";
        dialog_->Close();
    });
    EXPECT_EQ(dialog_->ShowModal(), mrCancel);
    EXPECT_EQ(seen, (std::vector<std::string>{"Other", "bar 2", "bar 1", "bar 2", "bar 3", "bar 4",
                                              "bar 5", "bar 1"}));
}

// The close box closes a form from a handler: a modal one records Cancel;
// the main form's (the taskbar reaches it under a modal one) ends the program.
TEST_F(RulesTest, TheCloseBoxClosesTheFormFromAHandler)
{
    User.push_back([this] { dialog_->CloseRequested(); });
    EXPECT_EQ(dialog_->ShowModal(), mrCancel);
    EXPECT_FALSE(app_.Terminated());
    User.push_back([this] { menu_->CloseRequested(); }); // disabled under the dialog
    EXPECT_EQ(dialog_->ShowModal(), mrCancel);
    EXPECT_TRUE(app_.Terminated());
}

// Drawing marks 8-pixel tiles; one repaint is asked for until the backend
// takes them, as runs of tiles per row.
TEST_F(RulesTest, TheImageCollectsDrawnTilesForOneRepaint)
{
    TImage image(dialog_, {8, 24, 300, 200}); // 38 x 25 tiles
    core::Canvas& canvas = image.Canvas();
    canvas.Ellipse(40, 40, 100, 70);    // x 40..99: tiles 5-12; y 40..69: tiles 5-8
    canvas.Ellipse(290, 195, 320, 230); // the last two of the last row, partly outside
    canvas.Ellipse(-50, -50, -10, -10); // wholly outside: nothing
    EXPECT_EQ(Log, std::vector<std::string>{"repaint later"});
    const std::vector<TBounds> dirty = image.TakeDirty();
    const std::vector<TBounds> expected = {
        {40, 40, 64, 8}, {40, 48, 64, 8}, {40, 56, 64, 8}, {40, 64, 64, 8}, {288, 192, 16, 8}};
    ASSERT_EQ(dirty.size(), expected.size());
    for (std::size_t i = 0; i < dirty.size(); ++i) {
        EXPECT_EQ(dirty[i].Left, expected[i].Left) << i;
        EXPECT_EQ(dirty[i].Top, expected[i].Top) << i;
        EXPECT_EQ(dirty[i].Width, expected[i].Width) << i;
        EXPECT_EQ(dirty[i].Height, expected[i].Height) << i;
    }
    EXPECT_TRUE(image.TakeDirty().empty());
    canvas.MoveTo(0, 0);
    canvas.LineTo(0, 0);
    EXPECT_EQ(Log.size(), 2u) << "a new drawing asks again";
}

// Asked for 1 ms, as the simulation windows do: the timer keeps the 1 and
// starts the backend's at 10.
TEST_F(RulesTest, TheTimerTicksNoFasterThanEvery10Ms)
{
    TTimer timer(nullptr, 1);
    int ticks = 0;
    timer.OnTimer = [&] { ++ticks; };
    timer.SetEnabled(true);
    timer.Tick();
    EXPECT_EQ(timer.Interval(), 1);
    EXPECT_EQ(Log, std::vector<std::string>{"timer every 10"});
    EXPECT_EQ(ticks, 1);
}

// A handler that throws ends; the box opens from the next turn of the loop,
// with a full stop, and failures while it is pending are only counted.
TEST_F(RulesTest, AFailingHandlerShowsOneBoxFromTheNextTurn)
{
    app_.Dispatch([] { throw std::runtime_error("Division by zero"); });
    app_.Dispatch([] { throw std::runtime_error("again"); });
    EXPECT_TRUE(Log.empty()) << "not while the handler runs";
    app_.HandleMessage();
    EXPECT_EQ(Log, std::vector<std::string>{"error box: Division by zero."});
    EXPECT_EQ(app_.ErrorsShown(), 1);
    EXPECT_EQ(app_.ErrorsDropped(), 1);
    EXPECT_FALSE(app_.ErrorBoxOpen());
}

// The box's own texts come from the catalogs; the source language shows
// them as the program always has.
TEST_F(RulesTest, TheErrorBoxSpeaksTheChosenLanguage)
{
    struct Case {
        const char* language;
        const char* overflow;
        const char* unknown;
    };
    for (const Case& c :
         {Case{"cs", "error box: Floating point overflow.", "error box: Unknown error."},
          {"sk", "error box: Pretečenie v pohyblivej rádovej čiarke.",
           "error box: Neznáma chyba."}}) {
        ASSERT_TRUE(i18n::SetLanguage(c.language));
        for (const auto& [fail, shown] :
             {std::pair<std::function<void()>, const char*>{
                  [] { throw std::runtime_error("Floating point overflow"); }, c.overflow},
              {[] { throw 42; }, c.unknown}}) {
            Log.clear();
            app_.Dispatch(fail);
            app_.HandleMessage();
            EXPECT_EQ(Log, std::vector<std::string>{shown});
        }
    }
    ASSERT_TRUE(i18n::SetLanguage("cs"));
}

} // namespace

namespace zorbelin::toolkit {
std::unique_ptr<TBackend> MakeBackend(int&, char**) { return std::make_unique<FakeBackend>(); }
} // namespace zorbelin::toolkit
