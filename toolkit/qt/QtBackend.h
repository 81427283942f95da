// The form layer over Qt 6 Widgets: the QApplication, peers made of Qt
// widgets, Qt's event loop and the QMessageBox error box.
#pragma once

#include "toolkit/Backend.h"

#include <QObject>

#include <memory>

class QApplication;

namespace zorbelin::toolkit::qt {

class QtBackend final : public TBackend {
public:
    QtBackend(int& argc, char** argv);
    ~QtBackend() override;

    void Initialize() override;
    void SetDesktopFileName(std::string_view name) override;
    void SetIcon(const TIcon& icon) override;

    std::unique_ptr<TFormPeer> CreateForm(TForm& form, bool mainForm,
                                          std::string_view caption) override;
    std::unique_ptr<TButtonPeer> CreateButton(TBitBtn& button, TForm* parent,
                                              std::string_view caption, TBounds bounds,
                                              const FontSpec& font, TBitBtnKind kind) override;
    std::unique_ptr<TLabelPeer> CreateLabel(TLabel& label, TForm* parent, std::string_view caption,
                                            TPoint topLeft, const FontSpec& font) override;
    std::unique_ptr<TScrollBarPeer> CreateScrollBar(TScrollBar& bar, TForm* parent, TBounds bounds,
                                                    int min, int max, int position) override;
    std::unique_ptr<TImagePeer> CreateImage(TImage& image, TForm* parent, TBounds bounds) override;
    std::unique_ptr<TTimerPeer> CreateTimer(TTimer& timer) override;

    void ProcessEvents() override;
    void WakeUp() override;
    void Post(std::function<void()> call) override;
    void PostDelayed(int milliseconds, std::function<void()> call) override;
    bool AnyWindowActive() const override;
    void ShowErrorBox(std::string_view title, std::string_view text, TForm* over) override;

private:
    std::unique_ptr<QApplication> qt_;
    // Posted calls run in its context: none runs once the backend is gone.
    std::unique_ptr<QObject> context_;
};

} // namespace zorbelin::toolkit::qt
