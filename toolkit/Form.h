// A top-level window of fixed client size with its own modal showing,
// closing and keyboard rules.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

namespace zorbelin::toolkit {

class TBitBtn;

// ModalResult values.
enum : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3 };

class TForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 857;
    static constexpr int kClientHeight = 604;

    TForm();
    ~TForm() override;

    int ModalResult() const { return modalResult_; }
    void SetModalResult(int value);
    bool Modal() const { return modal_; }

    // Shows the form modally: the other forms are disabled until its
    // ModalResult becomes non-zero; returns that result.
    int ShowModal();
    // Modal: records Cancel. Main form: terminates. Otherwise hides.
    void Close();

    // The show event, run before the form becomes visible.
    std::function<void()> OnShow;

    // Tab stops in tab order; the first gets the focus at the first activation.
    void SetTabOrder(const std::vector<QWidget*>& stops);
    TBitBtn* DefaultButton() const;

    void ShowAsMain();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void PlaceForShowing();
    void FocusFirstTabStop();
    // Tells the window manager which form this one belongs to.
    void SetOwner(TForm* owner);

    int modalResult_ = mrNone;
    bool modal_ = false;
    bool placed_ = false;
    bool activatedOnce_ = false;
    std::vector<QPointer<QWidget>> tabStops_;
    QPointer<QWidget> lastFocus_;
};

} // namespace zorbelin::toolkit
