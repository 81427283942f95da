/*
 * Sends each control's work to a peer that the backend makes in the constructor, so the
 * application object must exist before any control is built. Input comes back the other way: a
 * click, a change, a tick or a key reaches the control, and its handler, if set, runs inside the
 * application's Dispatch. A component enters its form's list when built and leaves it when
 * destroyed. Drawing on an image goes to a surface made on first use, while a grid of tiles
 * gathers the changed parts until TakeDirty hands them over for repainting.
 */
#include "Controls.h"

#include "Application.h"
#include "Form.h"

#include <algorithm>

namespace zorbelin::toolkit {

TComponent::TComponent(TForm* owner) : owner_(owner)
{
    if (owner_)
        owner_->Adopt(this);
}

TComponent::~TComponent()
{
    // A form being destroyed clears owner_ before it deletes its components, so Forget runs only
    // for one that goes earlier.
    if (owner_)
        owner_->Forget(this);
}

TBitBtn::TBitBtn(TForm* owner, std::string_view caption, TBounds bounds, FontSpec font,
                 TBitBtnKind kind)
    : TControl(owner), kind_(kind), caption_(caption), fontColor_(font.Color)
{
    switch (kind) {
    case TBitBtnKind::bkOK:
        modalResult_ = mrOk;
        default_ = true;
        break;
    case TBitBtnKind::bkAbort: modalResult_ = mrAbort; break;
    case TBitBtnKind::bkCustom: break;
    }
    // Made after the switch, so a backend that reads the button it is given finds the result and
    // default flag set.
    peer_ = RunningApplication().Backend().CreateButton(*this, owner, caption, bounds, font, kind);
}

TBitBtn::~TBitBtn() = default;

void TBitBtn::SetCaption(std::string_view caption)
{
    caption_ = caption;
    peer_->SetCaption(caption);
}

void TBitBtn::SetFontColor(std::optional<core::Color> color)
{
    fontColor_ = color;
    peer_->SetFontColor(color);
}

bool TControl::KeyPressed(TKey) { return false; }

bool TBitBtn::KeyPressed(TKey key)
{
    if (key != TKey::Space)
        return false;
    Click();
    return true;
}

bool TScrollBar::KeyPressed(TKey key)
{
    // OnChange is not raised here: it follows when the peer reports the new position through
    // Change.
    switch (key) {
    case TKey::Left:
    case TKey::Up:
    case TKey::PageUp: SetPosition(Position() - 1); return true;
    case TKey::Right:
    case TKey::Down:
    case TKey::PageDown: SetPosition(Position() + 1); return true;
    case TKey::Home: SetPosition(min_); return true;
    case TKey::End: SetPosition(max_); return true;
    default: return false;
    }
}

void TBitBtn::Click()
{
    // The result is set before the handler runs, so OnClick can still replace it, for example with
    // mrNone to keep a modal form open.
    if (Owner())
        Owner()->SetModalResult(modalResult_);
    if (OnClick && Application)
        Application->Dispatch(OnClick);
}

TLabel::TLabel(TForm* owner, std::string_view text, TPoint topLeft, FontSpec font)
    : TControl(owner), caption_(text), color_(font.Color),
      peer_(RunningApplication().Backend().CreateLabel(*this, owner, text, topLeft, font))
{}

TLabel::~TLabel() = default;

void TLabel::SetCaption(std::string_view text)
{
    caption_ = text;
    peer_->SetCaption(text);
    // The accessible name contains the caption, so it is rebuilt at each change: "Speed" and "12"
    // give "Speed: 12".
    if (!readOutOf_.empty())
        peer_->SetAccessibleName(readOutOf_ + ": " + caption_);
}

void TLabel::SetReadOutOf(std::string_view what)
{
    readOutOf_ = what;
    // Passes a copy, because SetCaption assigns to caption_ while reading its argument.
    SetCaption(std::string(caption_));
}

TScrollBar::TScrollBar(TForm* owner, TBounds bounds, int min, int max, int position)
    : TControl(owner), min_(min), max_(max), peer_(RunningApplication().Backend().CreateScrollBar(
                                                 *this, owner, bounds, min, max, position))
{}

TScrollBar::~TScrollBar() = default;

void TScrollBar::Change()
{
    if (OnChange && Application)
        Application->Dispatch(OnChange);
}

// Forwards drawing to the surface and remembers which tiles of it changed, so
// that only those are repainted, once, after the running handler returns.
// Small tiles: a crystal's 180 moving particles of 15 pixels changed nearly
// every tile of 32 pixels, and each repaint copied the whole field.
class TImage::SurfaceCanvas final : public core::Canvas {
public:
    static constexpr int kTile = 8;

    // Rounds up so that a partial tile at the edge counts: a width of 20 gives 3 columns.
    SurfaceCanvas(TImage& owner, core::PixelSurface& surface)
        : owner_(owner), surface_(surface), columns_((surface.Width() + kTile - 1) / kTile),
          rows_((surface.Height() + kTile - 1) / kTile),
          dirty_(static_cast<std::size_t>(columns_) * rows_, false)
    {}
    void SetPenColor(core::Color c) override { surface_.SetPenColor(c); }
    void SetPenStyle(core::PenStyle s) override { surface_.SetPenStyle(s); }
    void SetBrushColor(core::Color c) override { surface_.SetBrushColor(c); }
    void Ellipse(int x1, int y1, int x2, int y2) override
    {
        surface_.Ellipse(x1, y1, x2, y2);
        // The corners may come in either order, but Mark needs the smaller first.
        Mark(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    }
    void MoveTo(int x, int y) override
    {
        surface_.MoveTo(x, y);
        penX_ = x;
        penY_ = y;
    }
    void LineTo(int x, int y) override
    {
        surface_.LineTo(x, y);
        // Mark leaves out its far edge, so 1 is added to cover the end point: a line from x 3 to 8
        // gives [3, 9) and marks columns 0 and 1; without it column 1 would stay stale.
        Mark(std::min(penX_, x), std::min(penY_, y), std::max(penX_, x) + 1,
             std::max(penY_, y) + 1);
        penX_ = x;
        penY_ = y;
    }

    // Joins neighbouring dirty tiles of a row into one rectangle: columns 2 to 4 of row 1 give
    // left 16, top 8, width 24, height 8. Whole tiles are reported, so the last ones may reach
    // past the surface.
    std::vector<TBounds> TakeDirty()
    {
        std::vector<TBounds> rects;
        for (int row = 0; row < rows_; ++row) {
            int column = 0;
            while (column < columns_) {
                if (!dirty_[row * columns_ + column]) {
                    ++column;
                    continue;
                }
                const int start = column;
                while (column < columns_ && dirty_[row * columns_ + column])
                    dirty_[row * columns_ + column++] = false;
                rects.push_back({start * kTile, row * kTile, (column - start) * kTile, kTile});
            }
        }
        // Lets the next Mark ask for a repaint again.
        pending_ = false;
        return rects;
    }

private:
    // [x1, x2) x [y1, y2) changed.
    void Mark(int x1, int y1, int x2, int y2)
    {
        const int c1 = std::clamp(x1 / kTile, 0, columns_ - 1);
        const int c2 = std::clamp((x2 - 1) / kTile, 0, columns_ - 1);
        const int r1 = std::clamp(y1 / kTile, 0, rows_ - 1);
        const int r2 = std::clamp((y2 - 1) / kTile, 0, rows_ - 1);
        // Clamping would put a shape lying wholly outside onto an edge tile, so it is dropped
        // here.
        if (x2 <= 0 || y2 <= 0 || x1 >= surface_.Width() || y1 >= surface_.Height())
            return;
        for (int r = r1; r <= r2; ++r)
            for (int c = c1; c <= c2; ++c)
                dirty_[r * columns_ + c] = true;
        // One request serves all drawing until TakeDirty is called.
        if (!pending_) {
            pending_ = true;
            owner_.Peer().RepaintDirtyLater();
        }
    }

    TImage& owner_;
    core::PixelSurface& surface_;
    int columns_, rows_;
    std::vector<bool> dirty_;
    bool pending_ = false;
    int penX_ = 0, penY_ = 0;
};

TImage::TImage(TForm* owner, TBounds bounds)
    : TControl(owner), peer_(RunningApplication().Backend().CreateImage(*this, owner, bounds))
{}

TImage::~TImage() = default;

void TImage::LoadPicture(std::string_view name) { peer_->LoadPicture(name); }

core::Canvas& TImage::Canvas()
{
    if (!surface_) {
        surface_ = std::make_unique<core::PixelSurface>(Width(), Height());
        canvas_ = std::make_unique<SurfaceCanvas>(*this, *surface_);
        // The new surface has no dirty tiles yet, so the whole control is repainted to show it.
        peer_->Repaint();
    }
    return *canvas_;
}

std::vector<TBounds> TImage::TakeDirty()
{
    return canvas_ ? canvas_->TakeDirty() : std::vector<TBounds>{};
}

TTimer::TTimer(TForm* owner, int interval)
    : TComponent(owner), interval_(interval),
      peer_(RunningApplication().Backend().CreateTimer(*this))
{}

TTimer::~TTimer() = default;

void TTimer::SetEnabled(bool enabled)
{
    // Enabling a running timer again must not restart its current interval.
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    Restart();
}

void TTimer::Restart()
{
    peer_->Stop();
    if (enabled_)
        peer_->Start(std::max(interval_, kShortestInterval));
}

void TTimer::Tick()
{
    if (OnTimer && Application)
        Application->Dispatch(OnTimer);
}

} // namespace zorbelin::toolkit
