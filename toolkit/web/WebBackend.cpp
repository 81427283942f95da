#include "WebBackend.h"
#include "WebTestHook.h"

#include "toolkit/Application.h"
#include "toolkit/Controls.h"
#include "toolkit/Fonts.h"
#include "toolkit/Form.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace zorbelin::toolkit {

std::unique_ptr<TBackend> MakeBackend(int&, char**) { return std::make_unique<web::WebBackend>(); }

} // namespace zorbelin::toolkit

// The page's side (toolkit/web/page.js, object Zb). Text goes over as UTF-8.
// clang-format off
EM_JS(void, ZbCreateForm, (int id, const char* caption), { Zb.createForm(id, UTF8ToString(caption)); });
EM_JS(void, ZbShowForm, (int id, int z), { Zb.showForm(id, z); });
EM_JS(void, ZbHideForm, (int id), { Zb.hideForm(id); });
EM_JS(void, ZbEnableForm, (int id, int enabled), { Zb.enableForm(id, enabled); });
EM_JS(void, ZbCreateButton, (int id, int form, const char* caption, int x, int y, int w, int h, const char* face, int px, int bold, int color, int kind),
      { Zb.createButton(id, form, UTF8ToString(caption), x, y, w, h, UTF8ToString(face), px, bold, color, kind); });
EM_JS(void, ZbCreateLabel, (int id, int form, const char* caption, int x, int y, const char* face, int px, int bold, int color),
      { Zb.createLabel(id, form, UTF8ToString(caption), x, y, UTF8ToString(face), px, bold, color); });
EM_JS(void, ZbCreateScrollBar, (int id, int form, int x, int y, int w, int h, int min, int max, int position),
      { Zb.createScrollBar(id, form, x, y, w, h, min, max, position); });
EM_JS(void, ZbCreateImage, (int id, int form, int x, int y, int w, int h), { Zb.createImage(id, form, x, y, w, h); });
EM_JS(void, ZbRemove, (int id), { Zb.remove(id); });
EM_JS(void, ZbSetText, (int id, const char* text), { Zb.setText(id, UTF8ToString(text)); });
EM_JS(void, ZbSetColor, (int id, int color), { Zb.setColor(id, color); });
EM_JS(void, ZbMove, (int id, int x, int y), { Zb.move(id, x, y); });
EM_JS(int, ZbTextWidth, (int id, const char* text), { return Zb.textWidth(id, UTF8ToString(text)); });
EM_JS(int, ZbLabelWidth, (int id), { return Zb.labelWidth(id); });
EM_JS(void, ZbSetFocus, (int id), { Zb.setFocus(id); });
EM_JS(void, ZbSetName, (int id, const char* name), { Zb.setName(id, UTF8ToString(name)); });
EM_JS(void, ZbReadAsParagraph, (int id, const char* text), { Zb.readAsParagraph(id, UTF8ToString(text)); });
EM_JS(void, ZbHideFromReaders, (int id), { Zb.hideFromReaders(id); });
EM_JS(void, ZbToEnd, (int id), { Zb.toEnd(id); });
EM_JS(void, ZbSetPosition, (int id, int position), { Zb.setPosition(id, position); });
EM_JS(void, ZbLoadPicture, (int id, const char* path), { Zb.loadPicture(id, UTF8ToString(path)); });
EM_JS(void, ZbPutPixels, (int id, int width, int height, const void* rgba, int x, int y, int w, int h),
      { Zb.putPixels(id, width, height, rgba, x, y, w, h); });
EM_JS(void, ZbShowErrorBox, (int id, const char* title, const char* text, int z),
      { Zb.showErrorBox(id, UTF8ToString(title), UTF8ToString(text), z); });
EM_JS(void, ZbFramePainted, (), { Zb.frames++; });
EM_JS(void, ZbEnded, (), { Zb.ended(); });
EM_JS(int, ZbNextEvent, (int* event), { return Zb.nextEvent(event); });
EM_ASYNC_JS(void, ZbWait, (double milliseconds), { await Zb.wait(milliseconds); });
// clang-format on

namespace zorbelin::toolkit::web {

namespace {

// Page events: target 0 is the keyboard; the keys as the page numbers them.
enum Key {
    kTab = 1,
    kEnter,
    kSpace,
    kEscape,
    kLeft,
    kRight,
    kHome,
    kEnd,
    kPageUp,
    kPageDown,
    kUp,
    kDown
};
// The same, as the form layer names them.
constexpr TKey kKeys[] = {TKey::Tab,    TKey::Enter,    TKey::Space, TKey::Escape,
                          TKey::Left,   TKey::Right,    TKey::Home,  TKey::End,
                          TKey::PageUp, TKey::PageDown, TKey::Up,    TKey::Down};
static_assert(std::size(kKeys) == kDown);
constexpr int kShift = 1;
// What the page reports of a control or form.
enum Event { evClick = 1, evFocus, evClose, evStep, evPage, evSet, evHome, evEnd };

// Each window sits one layer of the page above the one beneath it.
constexpr int kLayersPerForm = 10;

WebBackend* Running = nullptr;

std::function<void(int, int)>& TestHook()
{
    static std::function<void(int, int)> hook;
    return hook;
}

WebBackend& Backend() { return *Running; }

int Rgb(std::optional<core::Color> color)
{
    return color ? (color->r << 16) | (color->g << 8) | color->b : -1;
}

// The faces the windows ask for, as the page's web fonts.
const char* WebFace(const char* face)
{
    const std::string f = face;
    return f == kTahoma ? "Zorbelin Sans" : "Zorbelin Sans Condensed";
}

double Now() { return emscripten_get_now(); }

} // namespace

// The page element behind a control.
class WebElement {
public:
    virtual ~WebElement() = default;
    int ElementId() const { return id_; }

protected:
    int id_ = 0;
};

// A window of the page: a frame with the caption and a close box around the
// client area.
class WebForm : public TFormPeer {
public:
    WebForm(TForm& form, std::string_view caption) : form_(form)
    {
        id_ = Backend().Register([this](int event, int) {
            if (event == evClose)
                form_.CloseRequested();
        });
        ZbCreateForm(id_, std::string(caption).c_str());
    }
    ~WebForm() override
    {
        Backend().FormHidden(this);
        ZbRemove(id_);
        Backend().Unregister(id_);
    }

    int Id() const { return id_; }
    TForm& Form() const { return form_; }

    bool Visible() const override { return visible_; }
    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool enabled) override
    {
        enabled_ = enabled;
        ZbEnableForm(id_, enabled);
    }
    void Show() override
    {
        visible_ = true;
        Backend().FormShown(this);
    }
    void Hide() override
    {
        if (!visible_)
            return;
        visible_ = false;
        Backend().FormHidden(this);
        ZbHideForm(id_);
    }
    // The page stacks every window in one place: the frame is the client
    // area with a 22-pixel title bar and a one-pixel border.
    TBounds Frame() const override
    {
        return {left_, top_, TForm::kClientWidth + 2, TForm::kClientHeight + 24};
    }
    void MoveTo(int left, int top) override
    {
        left_ = left;
        top_ = top;
    }
    void SetOwner(TFormPeer*) override {}
    bool Active() const override { return visible_ && Backend().TopForm() == this; }
    bool HoldsActivation() const override { return Active() || !Backend().TopForm(); }
    TControl* FocusedControl() const override { return focused_; }
    // Back in front: its focus mark again.
    void Activate() override
    {
        if (focused_)
            ZbSetFocus(focusedId_);
    }
    void TabOrderChanged() override
    {
        // A screen reader reads the page in its order: the texts first, then
        // the controls in tab order.
        for (TControl* stop : form_.TabStops())
            if (auto* element = dynamic_cast<WebElement*>(&stop->Peer()))
                ZbToEnd(element->ElementId());
    }
    void SetAccessibleName(std::string_view name) override
    {
        ZbSetName(id_, std::string(name).c_str());
    }

    // The control and the id the page knows its element by.
    void Focus(TControl* control, int id)
    {
        focused_ = control;
        focusedId_ = id;
        ZbSetFocus(id);
    }
    void Forget(TControl* control)
    {
        if (focused_ == control)
            focused_ = nullptr;
    }

private:
    TForm& form_;
    int id_ = 0;
    int left_ = 0, top_ = 0;
    bool visible_ = false;
    bool enabled_ = true;
    TControl* focused_ = nullptr;
    int focusedId_ = 0;
};

namespace {
WebForm* FormPeerOf(TForm* form) { return form ? static_cast<WebForm*>(&form->Peer()) : nullptr; }
} // namespace

// What every control's peer shares: its element, its place, the focus.
template <class Base> class WebControl : public Base, public WebElement {
public:
    WebControl(TControl& control, TForm* parent, TBounds bounds)
        : control_(control), form_(FormPeerOf(parent)), bounds_(bounds)
    {}
    ~WebControl() override
    {
        if (form_)
            form_->Forget(&control_);
        ZbRemove(id_);
        Backend().Unregister(id_);
    }

    TBounds Bounds() const override { return bounds_; }
    void MoveTo(int left, int top) override
    {
        bounds_.Left = left;
        bounds_.Top = top;
        ZbMove(id_, left, top);
    }
    bool Enabled() const override { return !form_ || form_->Enabled(); }
    bool Visible() const override { return !form_ || form_->Visible(); }
    void SetFocus(TFocusReason) override
    {
        if (form_)
            form_->Focus(&control_, id_);
    }
    void SetAccessibleName(std::string_view name) override
    {
        ZbSetName(id_, std::string(name).c_str());
    }

protected:
    void Listen(std::function<void(int, int)> handler)
    {
        id_ = Backend().Register(std::move(handler));
    }

    TControl& control_;
    WebForm* form_;
    TBounds bounds_;
};

class WebButton : public WebControl<TButtonPeer> {
public:
    WebButton(TBitBtn& button, TForm* parent, std::string_view caption, TBounds bounds,
              const FontSpec& font, TBitBtnKind kind)
        : WebControl(button, parent, bounds)
    {
        Listen([this, &button](int event, int) {
            if (!Enabled())
                return;
            if (event == evFocus)
                SetFocus(TFocusReason::Other);
            else if (event == evClick)
                button.Click();
        });
        ZbCreateButton(id_, form_ ? form_->Id() : 0, std::string(caption).c_str(), bounds.Left,
                       bounds.Top, bounds.Width, bounds.Height, WebFace(font.Face),
                       font.PixelHeight, font.Bold, Rgb(font.Color), static_cast<int>(kind));
    }
    void SetCaption(std::string_view caption) override
    {
        ZbSetText(id_, std::string(caption).c_str());
    }
    void SetFontColor(std::optional<TColor> color) override { ZbSetColor(id_, Rgb(color)); }
};

class WebLabel : public WebControl<TLabelPeer> {
public:
    WebLabel(TLabel& label, TForm* parent, std::string_view caption, TPoint topLeft,
             const FontSpec& font)
        : WebControl(label, parent, {topLeft.X, topLeft.Y, 0, 0})
    {
        Listen([](int, int) {});
        ZbCreateLabel(id_, form_ ? form_->Id() : 0, std::string(caption).c_str(), topLeft.X,
                      topLeft.Y, WebFace(font.Face), font.PixelHeight, font.Bold, Rgb(font.Color));
        Fit();
    }
    void SetCaption(std::string_view caption) override
    {
        ZbSetText(id_, std::string(caption).c_str());
        Fit();
    }
    int TextWidth(std::string_view text) const override
    {
        return ZbTextWidth(id_, std::string(text).c_str());
    }
    void ReadAsParagraph(std::string_view text) override
    {
        ZbReadAsParagraph(id_, std::string(text).c_str());
    }
    void HideFromScreenReaders() override { ZbHideFromReaders(id_); }

private:
    // Sized to the text, as the desktop's labels are.
    void Fit() { bounds_.Width = ZbLabelWidth(id_); }
};

class WebScrollBar : public WebControl<TScrollBarPeer> {
public:
    WebScrollBar(TScrollBar& bar, TForm* parent, TBounds bounds, int min, int max, int position)
        : WebControl(bar, parent, bounds), bar_(bar), min_(min), max_(max),
          position_(std::clamp(position, min, max))
    {
        // Line and page steps are both one setting.
        Listen([this](int event, int value) {
            if (!Enabled())
                return;
            switch (event) {
            case evFocus: SetFocus(TFocusReason::Other); break;
            case evStep:
            case evPage: SetPosition(position_ + value); break;
            case evSet: SetPosition(value); break;
            case evHome: SetPosition(min_); break;
            case evEnd: SetPosition(max_); break;
            }
        });
        ZbCreateScrollBar(id_, form_ ? form_->Id() : 0, bounds.Left, bounds.Top, bounds.Width,
                          bounds.Height, min_, max_, position_);
    }
    int Position() const override { return position_; }
    void SetPosition(int position) override
    {
        position = std::clamp(position, min_, max_);
        if (position == position_)
            return;
        position_ = position;
        ZbSetPosition(id_, position_);
        bar_.Change();
    }

private:
    TScrollBar& bar_;
    int min_, max_, position_;
};

class WebImage : public WebControl<TImagePeer> {
public:
    WebImage(TImage& image, TForm* parent, TBounds bounds)
        : WebControl(image, parent, bounds), image_(image)
    {
        Listen([](int, int) {});
        ZbCreateImage(id_, form_ ? form_->Id() : 0, bounds.Left, bounds.Top, bounds.Width,
                      bounds.Height);
    }
    // The pictures are files of the page's embedded file system; the browser
    // decodes them.
    void LoadPicture(std::string_view name) override
    {
        ZbLoadPicture(id_, ("/pictures/" + std::string(name)).c_str());
    }
    void Repaint() override
    {
        if (const core::PixelSurface* surface = image_.Surface())
            Put(*surface, {TBounds{0, 0, surface->Width(), surface->Height()}});
    }
    void RepaintDirtyLater() override
    {
        if (pending_)
            return;
        pending_ = true;
        Backend().Post([this] {
            pending_ = false;
            const core::PixelSurface* surface = image_.Surface();
            const std::vector<TBounds> dirty = image_.TakeDirty();
            if (surface)
                Put(*surface, dirty);
            ZbFramePainted();
        });
    }

private:
    // The page puts the changed rectangles' bounding box on the canvas
    // straight from the surface, which keeps its pixels as the canvas takes
    // them (at once, or with what changed before it at the next animation
    // frame), not one rectangle at a time.
    void Put(const core::PixelSurface& surface, const std::vector<TBounds>& rects)
    {
        static_assert(core::PixelSurface::kRgbaBytes);
        int left = surface.Width(), top = surface.Height(), right = 0, bottom = 0;
        for (const TBounds& rect : rects) {
            const int width = std::min(rect.Width, surface.Width() - rect.Left);
            const int height = std::min(rect.Height, surface.Height() - rect.Top);
            if (width <= 0 || height <= 0)
                continue;
            left = std::min(left, rect.Left);
            top = std::min(top, rect.Top);
            right = std::max(right, rect.Left + width);
            bottom = std::max(bottom, rect.Top + height);
        }
        if (right > left && bottom > top)
            ZbPutPixels(id_, surface.Width(), surface.Height(), surface.Bits(), left, top,
                        right - left, bottom - top);
    }

    TImage& image_;
    bool pending_ = false;
};

// Ticks when due, from ProcessEvents.
class WebTimer : public TTimerPeer {
public:
    explicit WebTimer(TTimer& timer) : timer_(timer) {}
    ~WebTimer() override { Stop(); }
    void Start(int intervalMs) override
    {
        interval_ = intervalMs;
        due_ = Now() + interval_;
        if (!running_)
            Backend().TimerStarted(this);
        running_ = true;
    }
    void Stop() override
    {
        if (running_)
            Backend().TimerStopped(this);
        running_ = false;
    }
    double Due() const { return due_; }
    // Ticks if due; true if it did.
    bool TickIfDue(double now)
    {
        if (!running_ || now < due_)
            return false;
        // On the pace of the first tick, as a precise timer keeps it; a
        // late tick moves the pace on instead of owing ticks.
        due_ = std::max(due_ + interval_, now);
        timer_.Tick();
        return true;
    }

private:
    TTimer& timer_;
    int interval_ = 1000;
    double due_ = 0;
    bool running_ = false;
};

void SetTestHook(std::function<void(int, int)> hook) { TestHook() = std::move(hook); }

WebBackend::WebBackend() { Running = this; }

// The program has ended: the page says so.
WebBackend::~WebBackend()
{
    if (Running == this)
        Running = nullptr;
    ZbEnded();
}

void WebBackend::Initialize() {}

std::unique_ptr<TFormPeer> WebBackend::CreateForm(TForm& form, bool, std::string_view caption)
{
    return std::make_unique<WebForm>(form, caption);
}

std::unique_ptr<TButtonPeer> WebBackend::CreateButton(TBitBtn& button, TForm* parent,
                                                      std::string_view caption, TBounds bounds,
                                                      const FontSpec& font, TBitBtnKind kind)
{
    return std::make_unique<WebButton>(button, parent, caption, bounds, font, kind);
}

std::unique_ptr<TLabelPeer> WebBackend::CreateLabel(TLabel& label, TForm* parent,
                                                    std::string_view caption, TPoint topLeft,
                                                    const FontSpec& font)
{
    return std::make_unique<WebLabel>(label, parent, caption, topLeft, font);
}

std::unique_ptr<TScrollBarPeer> WebBackend::CreateScrollBar(TScrollBar& bar, TForm* parent,
                                                            TBounds bounds, int min, int max,
                                                            int position)
{
    return std::make_unique<WebScrollBar>(bar, parent, bounds, min, max, position);
}

std::unique_ptr<TImagePeer> WebBackend::CreateImage(TImage& image, TForm* parent, TBounds bounds)
{
    return std::make_unique<WebImage>(image, parent, bounds);
}

std::unique_ptr<TTimerPeer> WebBackend::CreateTimer(TTimer& timer)
{
    return std::make_unique<WebTimer>(timer);
}

int WebBackend::Register(std::function<void(int, int)> handler)
{
    const int id = nextId_++;
    handlers_[id] = std::move(handler);
    return id;
}

void WebBackend::Unregister(int id) { handlers_.erase(id); }

void WebBackend::FormShown(WebForm* form)
{
    std::erase(shown_, form);
    shown_.push_back(form);
    ZbShowForm(form->Id(), static_cast<int>(shown_.size()) * kLayersPerForm);
}

// The window now in front shows its focus mark again.
void WebBackend::FormHidden(WebForm* form)
{
    std::erase(shown_, form);
    if (WebForm* top = TopForm())
        top->Activate();
}

WebForm* WebBackend::TopForm() const { return shown_.empty() ? nullptr : shown_.back(); }

void WebBackend::TimerStarted(WebTimer* timer) { timers_.push_back(timer); }

void WebBackend::TimerStopped(WebTimer* timer) { std::erase(timers_, timer); }

void WebBackend::Post(std::function<void()> call) { posted_.push_back(std::move(call)); }

void WebBackend::PostDelayed(int milliseconds, std::function<void()> call)
{
    delayed_.push_back({Now() + milliseconds, std::move(call)});
}

double WebBackend::NextDue() const
{
    double due = Now() + 1000;
    for (const WebTimer* timer : timers_)
        due = std::min(due, timer->Due());
    for (const Delayed& d : delayed_)
        due = std::min(due, d.Due);
    return due;
}

// Dispatches one batch: the page's events, then the posted calls, the due
// delayed calls and the due timers. True if anything ran.
bool WebBackend::DispatchPending()
{
    bool any = false;
    int event[4];
    while (ZbNextEvent(event)) {
        any = true;
        if (event[0] == 0) {
            DispatchKey(event[1], event[2]);
        } else if (event[0] == -1) {
            if (TestHook())
                TestHook()(event[1], event[2]);
        } else if (auto it = handlers_.find(event[0]); it != handlers_.end()) {
            // The handler may remove itself (a form destroyed on the way).
            auto handler = it->second;
            handler(event[1], event[2]);
        }
    }
    any |= RunPosted();
    const double now = Now();
    for (std::size_t i = 0; i < delayed_.size();) {
        if (delayed_[i].Due <= now) {
            auto call = std::move(delayed_[i].Call);
            delayed_.erase(delayed_.begin() + static_cast<std::ptrdiff_t>(i));
            call();
            any = true;
        } else {
            ++i;
        }
    }
    // A tick may start or stop timers: those running now tick if still running
    // (a kept buffer, so the loop allocates nothing).
    ticking_.assign(timers_.begin(), timers_.end());
    for (WebTimer* timer : ticking_)
        if (std::find(timers_.begin(), timers_.end(), timer) != timers_.end() &&
            timer->TickIfDue(Now()))
            any = true;
    return any;
}

// The calls posted so far, not those they post; true if any ran.
bool WebBackend::RunPosted()
{
    bool any = false;
    for (std::size_t n = posted_.size(); n > 0 && !posted_.empty(); --n) {
        auto call = std::move(posted_.front());
        posted_.pop_front();
        call();
        any = true;
    }
    return any;
}

void WebBackend::ProcessEvents()
{
    // A model slower than its timer would keep the loop busy for ever: the
    // browser gets its turn (painting, input) at least every few
    // milliseconds. The repaints posted so far go first: a field is put on
    // its canvas straight from its pixels, and the browser's turn must not
    // find them changed beyond what the page was told of.
    bool ran = false;
    if (Now() - lastYield_ > kLongestBusyMs) {
        ran = RunPosted();
        ZbWait(0);
        lastYield_ = Now();
    }
    while (!ran && !woken_ && !DispatchPending()) {
        ZbWait(std::max(0.0, NextDue() - Now()));
        lastYield_ = Now();
    }
    woken_ = false;
}

// Keys go to the error box while one is open, else to the top window.
void WebBackend::DispatchKey(int key, int modifiers)
{
    if (key < kTab || key > kDown)
        return;
    const TKey pressed = kKeys[key - kTab];
    if (errorBoxes_ > 0) {
        if (ClosesErrorBox(pressed))
            errorBoxClosed_ = true;
        return;
    }
    if (WebForm* form = TopForm())
        form->Form().KeyPressed(pressed, (modifiers & kShift) != 0);
}

// Modal over the whole page; the ticks go on while it is open.
void WebBackend::ShowErrorBox(std::string_view title, std::string_view text, TForm*)
{
    const int id = Register([this](int event, int) {
        if (event == evClick || event == evClose)
            errorBoxClosed_ = true;
    });
    ++errorBoxes_;
    errorBoxClosed_ = false;
    ZbShowErrorBox(id, std::string(title).c_str(), std::string(text).c_str(),
                   static_cast<int>(shown_.size() + 1) * kLayersPerForm);
    while (!errorBoxClosed_)
        ProcessEvents();
    --errorBoxes_;
    ZbRemove(id);
    Unregister(id);
}

} // namespace zorbelin::toolkit::web
