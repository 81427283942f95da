// What a screen reader gets through Qt's accessibility interfaces (and from
// them over AT-SPI): every control with a role and a Czech name.
#include "ProgramFixture.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QLabel>
#include <QPushButton>

#include <cstdlib>
#include <typeinfo>

using namespace zorbelin;
using namespace zorbelin::toolkit;
using namespace testing_support;

namespace {

// Qt owns the returned interface and keeps it in its accessibility cache, so callers never delete
// it. A missing interface is recorded as a failure here; an ASSERT could not be used, since it
// needs a function that returns void.
QAccessibleInterface* Of(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    EXPECT_NE(face, nullptr);
    return face;
}

QString Name(QWidget* widget) { return Of(widget)->text(QAccessible::Name); }
QAccessible::Role RoleOf(QWidget* widget) { return Of(widget)->role(); }

// Walks the forms the application lists without opening one itself, so the roles and names must be
// there before a window is first used. The loops check each kind of control by rule; the table
// after them then pins what each particular picture says.
TEST_F(ProgramTest, EveryControlHasARoleAndANameForScreenReaders)
{
    // Buttons read as their captions; every text line as text; pictures and
    // fields as graphics with a description.
    for (TForm* form : Application->Forms()) {
        for (TBitBtn* control : ControlsOf<TBitBtn>(form)) {
            QPushButton* button = WidgetOf(control);
            EXPECT_EQ(RoleOf(button), QAccessible::Button);
            // Equality, where the labels below need only containment: a button's name adds nothing
            // to its caption.
            EXPECT_EQ(Name(button), button->text());
        }
        for (TLabel* control : ControlsOf<TLabel>(form)) {
            QLabel* label = WidgetOf(control);
            EXPECT_EQ(RoleOf(label), QAccessible::StaticText);
            // A label's name may say more than its text, as the read-outs do with "Teplota: 7", so
            // the text need only occur in it. An empty label passes with whatever name it has.
            EXPECT_TRUE(Name(label).contains(label->text())) << label->text().toStdString();
        }
        for (TImage* image : ControlsOf<TImage>(form)) {
            EXPECT_EQ(RoleOf(WidgetOf(image)), QAccessible::Graphic);
            // Ten characters ask for more than a bare word: "mikroskop" alone has nine and would
            // fail.
            EXPECT_GE(Name(WidgetOf(image)).size(), 10) << typeid(*form).name();
        }
    }
    struct Field {
        TImage* image;
        // A fragment of the description in UTF-8, matched with case.
        const char* says;
    };
    // The space that ends the "pole" fragments closes the number: "pole s 10 " does not match a
    // text that says "pole s 100 ".
    const Field fields[] = {
        {Form1->Image1, "mikroskop"},    {Form2->Image1, "Portrét"},
        {Form4->Image1, "sklenic"},      {Form6->Image1, "Graf"},
        {Form8->Image1, "mřížky"},       {Form3->Image1, "pole s 10 "},
        {Form5->Image1, "pole s 500 "},  {Form7->Image1, "pole s 8 "},
        {Form9->Image1, "pole se 180 "},
    };
    for (const Field& field : fields)
        EXPECT_TRUE(Name(WidgetOf(field.image)).contains(QString::fromUtf8(field.says)))
            << Name(WidgetOf(field.image)).toStdString();
}

// Each window as a screen reader announces it: its role, the name a pupil
// knows it by (the main menu's button that leads there) and whether it is
// modal now.
TEST_F(ProgramTest, WindowsReadAsFrameOrDialogByNameAndModalState)
{
    struct Window {
        TForm* form;
        QAccessible::Role role;
        const char* name;
    };
    const Window windows[] = {
        {Form1, QAccessible::Window, "Zorbelin – hlavní nabídka"},
        {Form2, QAccessible::Dialog, "Brownův pohyb – úvod"},
        {Form3, QAccessible::Dialog, "Brownův pohyb"},
        {Form4, QAccessible::Dialog, "Difúze – úvod"},
        {Form5, QAccessible::Dialog, "Difúze"},
        {Form6, QAccessible::Dialog, "Gelvany 1 – úvod"},
        {Form7, QAccessible::Dialog, "Gelvany 1"},
        {Form8, QAccessible::Dialog, "Gelvany 2 – úvod"},
        {Form9, QAccessible::Dialog, "Gelvany 2"},
    };
    for (const Window& w : windows) {
        EXPECT_EQ(RoleOf(WidgetOf(w.form)), w.role) << w.name;
        EXPECT_EQ(Name(WidgetOf(w.form)), QString::fromUtf8(w.name));
    }
    // Reads the state afresh at each call, so the same form can be asked during its showing and
    // after it.
    const auto modal = [](TForm* form) { return Of(WidgetOf(form))->state().modal != 0; };
    ShowMainMenu();
    // Each click opens a form modally and the next step runs inside that showing, so the third
    // step finds Form6 and Form7 modal together. It has to end with the click that leaves Form7,
    // or the showings would go on.
    RunSteps({[] { Click(Form1->BitBtn3); }, [] { Click(Form6->BitBtn1); },
              [&] {
                  EXPECT_FALSE(modal(Form1));
                  EXPECT_TRUE(modal(Form6));
                  EXPECT_TRUE(modal(Form7));
                  EXPECT_FALSE(modal(Form9)) << "not shown";
                  Click(Form7->BitBtn3);
              }});
    // The one click on Form7 has ended both showings, and the modal state went with them.
    EXPECT_FALSE(modal(Form6));
    EXPECT_FALSE(modal(Form7));
}

// A screen reader over AT-SPI highlights a control in the screen's device
// pixels: at a scale (QT_SCALE_FACTOR, as AccessiblePositionsAtScale runs
// this) a control's rectangle is its place on the window times the scale.
TEST_F(ProgramTest, ScreenRectanglesAreInDevicePixels)
{
    bool set = false;
    // An unset or unreadable variable gives 0 and leaves `set` false; the scale then falls back to
    // 1.
    double scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&set);
    if (!set)
        scale = 1;
    ShowMainMenu();
    RunSteps(
        {[] { Click(Form1->BitBtn4); }, [] { Click(Form8->BitBtn1); },
         [scale] {
             // The geometry leaves out the window frame, so this is the client area's corner, from
             // which the controls' bounds count.
             const QPoint window = WidgetOf(Form9)->geometry().topLeft();
             // Adds in logical pixels first and rounds once. At scale 1.25, a window at 101 and a
             // control at 9 give 110 * 1.25 = 137.5, so 138; rounding the parts separately would
             // give 126 + 11 = 137.
             const auto devicePixels = [&](TBounds b, QPoint from) {
                 return QRect(qRound((from.x() + b.Left) * scale),
                              qRound((from.y() + b.Top) * scale), qRound(b.Width * scale),
                              qRound(b.Height * scale));
             };
             struct Item {
                 QWidget* widget;
                 QRect expected;
             };
             // The order matters: the hit test below takes the scroll bar's rectangle as items[2].
             const Item items[] = {
                 {WidgetOf(Form9),
                  devicePixels({0, 0, TForm::kClientWidth, TForm::kClientHeight}, window)},
                 {WidgetOf(Form9->BitBtn2), devicePixels(Form9->BitBtn2->Bounds(), window)},
                 {WidgetOf(Form9->ScrollBar2), devicePixels(Form9->ScrollBar2->Bounds(), window)},
                 {WidgetOf(Form9->Image1), devicePixels(Form9->Image1->Bounds(), window)},
                 {WidgetOf(Form9->Label2), devicePixels(Form9->Label2->Bounds(), window)},
             };
             for (const Item& item : items) {
                 const QRect got = Of(item.widget)->rect();
                 // Within a pixel of rounding.
                 EXPECT_LE((got.topLeft() - item.expected.topLeft()).manhattanLength(), 2)
                     << item.widget->metaObject()->className() << " at " << got.x() << ","
                     << got.y() << ", expected " << item.expected.x() << "," << item.expected.y();
                 // Width and height share the allowance of 2, as x and y do above. These are
                 // EXPECTs so that a failure still reaches the click that closes Form9.
                 EXPECT_LE(std::abs(got.width() - item.expected.width()) +
                               std::abs(got.height() - item.expected.height()),
                           2);
             }
             // The reader's point goes to the control there.
             const QRect bar = items[2].expected;
             // The point is in device pixels too, and comes from the expected rectangle, not the
             // reported one. Comparing pointers works because Qt's cache gives one interface per
             // widget.
             EXPECT_EQ(Of(WidgetOf(Form9))->childAt(bar.center().x(), bar.center().y()),
                       Of(WidgetOf(Form9->ScrollBar2)));
             Click(Form9->BitBtn3);
         }});
}

// A bar gives its setting as the name and its number through the value interface; the read-out
// beside it has both in its name. The names are read right after SetPosition, with no events
// dispatched between, so they must follow the position at once.
TEST_F(ProgramTest, ScrollBarsAndReadOutsSayTheirSettingAndValue)
{
    ShowMainMenu();
    RunSteps({[] { Click(Form1->BitBtn4); }, [] { Click(Form8->BitBtn1); },
              [] {
                  Form9->ScrollBar1->SetPosition(7);
                  Form9->ScrollBar2->SetPosition(4);
                  struct Row {
                      TScrollBar* bar;
                      TLabel* readOut;
                      const char* name;
                      int value;
                  };
                  // The two positions differ, so a read-out tied to the wrong bar would show.
                  const Row rows[] = {{Form9->ScrollBar1, Form9->Label2, "Teplota", 7},
                                      {Form9->ScrollBar2, Form9->Label5, "Mřížková konstanta", 4}};
                  for (const Row& row : rows) {
                      const QString name = QString::fromUtf8(row.name);
                      QAccessibleInterface* bar = Of(WidgetOf(row.bar));
                      EXPECT_EQ(bar->role(), QAccessible::ScrollBar);
                      EXPECT_EQ(bar->text(QAccessible::Name), name);
                      EXPECT_NE(bar->valueInterface(), nullptr);
                      // Without a value interface the failure is already recorded; the guard lets
                      // the remaining checks and the closing click still run.
                      if (bar->valueInterface()) {
                          EXPECT_EQ(bar->valueInterface()->currentValue().toInt(), row.value);
                      }
                      EXPECT_EQ(Name(WidgetOf(row.readOut)),
                                name + QStringLiteral(": ") + QString::number(row.value));
                  }
                  Click(Form9->BitBtn3);
              }});
}

} // namespace
