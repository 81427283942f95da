// The Qt widget behind a form or control, for this backend and for tests
// that work the real widgets. Window code never uses it: it speaks only the
// toolkit's own types.
#pragma once

#include "QtControls.h"
#include "QtForm.h"
#include "toolkit/Controls.h"
#include "toolkit/Form.h"

#include <QImage>

namespace zorbelin::toolkit::qt {

QtForm* WidgetOf(const TForm& form);
QWidget* WidgetOf(const TControl& control);
QtButton* WidgetOf(const TBitBtn& button);
QtLabel* WidgetOf(const TLabel& label);
QtScrollBar* WidgetOf(const TScrollBar& bar);
QtImage* WidgetOf(const TImage& image);

template <class T> auto WidgetOf(const T* object) { return WidgetOf(*object); }

// The toolkit's control whose widget this is, if it is one of the form's.
TControl* ControlOf(const TForm& form, const QWidget* widget);

// What an image control paints: its drawing surface as it is now, or else
// its picture.
QImage SurfaceImage(const TImage& image);
QImage PictureOf(const TImage& image);

} // namespace zorbelin::toolkit::qt
