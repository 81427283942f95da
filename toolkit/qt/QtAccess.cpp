/*
 * Reaches from a toolkit object to its Qt widget by casting its peer, and back from a widget to
 * its control by searching the form's components.
 */
#include "QtAccess.h"

namespace zorbelin::toolkit::qt {

namespace {
template <class T, class Peer> T* Checked(Peer& peer)
{
    // Every peer of this backend is one of its widgets.
    auto* widget = dynamic_cast<T*>(&peer);
    // Q_ASSERT is compiled out of release builds, where a peer of another class comes back as
    // null.
    Q_ASSERT(widget);
    return widget;
}
} // namespace

QtForm* WidgetOf(const TForm& form) { return Checked<QtForm>(form.Peer()); }
QWidget* WidgetOf(const TControl& control) { return Checked<QWidget>(control.Peer()); }
QtButton* WidgetOf(const TBitBtn& button) { return Checked<QtButton>(button.Peer()); }
QtLabel* WidgetOf(const TLabel& label) { return Checked<QtLabel>(label.Peer()); }
QtScrollBar* WidgetOf(const TScrollBar& bar) { return Checked<QtScrollBar>(bar.Peer()); }
QtImage* WidgetOf(const TImage& image) { return Checked<QtImage>(image.Peer()); }

TControl* ControlOf(const TForm& form, const QWidget* widget)
{
    if (!widget)
        return nullptr;
    // The cast passes over components that are not controls, such as timers. Only a control's own
    // widget matches, not a child inside it.
    for (TComponent* component : form.Components())
        if (auto* control = dynamic_cast<TControl*>(component);
            control && WidgetOf(*control) == widget)
            return control;
    return nullptr;
}

QImage SurfaceImage(const TImage& image) { return WidgetOf(image)->SurfaceImage(); }
QImage PictureOf(const TImage& image) { return WidgetOf(image)->Picture(); }

} // namespace zorbelin::toolkit::qt
