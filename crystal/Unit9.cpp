/*
 * Runs the second crystal window on one file-level state and stepper, both built for kCrystal2,
 * and adds a lattice control to the temperature one. A new setting goes into the shared state, and
 * the text that comes back goes into the matching label. The constructor builds the lattice row
 * itself; the other methods forward to functions that work through Form9, which must point to the
 * window by then.
 */
#include "Unit9.h"

#include "crystal/DynamicsStepper.h"
#include "toolkit/Fonts.h"

using namespace zorbelin;

TForm9* Form9 = nullptr;

namespace Unit9 {
namespace {

crystal::CrystalState state(crystal::kCrystal2);
crystal::DynamicsStepper stepper(crystal::kCrystal2);

core::Canvas& Surface() { return Form9->Image1->Canvas(); }

void EraseParticles() { crystal::EraseParticles(state, Surface()); }
void DrawParticles() { crystal::DrawParticles(state, Surface()); }
void ApplyTemperature()
{
    Form9->Label2->SetCaption(
        QString::fromStdString(crystal::ApplyTemperature(state, Form9->ScrollBar1->Position())));
}
// The new setting goes into the existing state: no new layout is generated here and the stepper is
// not prepared again.
void ApplyLatticeSetting()
{
    Form9->Label5->SetCaption(QString::fromStdString(
        crystal::ApplyLatticeSetting(state, Form9->ScrollBar2->Position())));
}
void GenerateParticles()
{
    // Both scroll positions go in together and both texts come back, so the two labels match the
    // layout just generated.
    const auto texts = crystal::GenerateParticles(
        state, Form9->Image1->width(), Form9->Image1->height(), Form9->ScrollBar1->Position(),
        Form9->ScrollBar2->Position(), core::ProgramGenerator());
    Form9->Label2->SetCaption(QString::fromStdString(texts.TemperatureText));
    Form9->Label5->SetCaption(QString::fromStdString(texts.LatticeText));
    stepper.Prepare(state.FieldWidth, state.FieldHeight);
}
void DynamicsStep() { stepper.Step(state, Surface()); }
void JitterStep() { crystal::JitterStep(state, core::ProgramGenerator(), Surface()); }

} // namespace

const crystal::CrystalState& Model() { return state; }

} // namespace Unit9

namespace {
constexpr int kLatticeRowTop = 568;
} // namespace

TForm9::TForm9() : TSimulationForm(frame::kLayout9)
{
    using namespace toolkit;
    const FontSpec latticeFont{kWindowFace, 11, true, core::colors::Navy};
    Label4 = new TLabel(this, QString::fromUtf8("mřížková konstanta:"),
                        QPoint(536, kLatticeRowTop), latticeFont);
    Label5 = new TLabel(this, QStringLiteral("Label5"), QPoint(800, kLatticeRowTop), latticeFont);
    // The last three numbers are the smallest and largest positions and the starting one: 1 to 5,
    // beginning at 2.
    ScrollBar2 = new TScrollBar(
        this, QRect(664, kLatticeRowTop, frame::kScrollBarWidth, frame::kScrollBarHeight), 1, 5, 2);
    ScrollBar2->OnChange = [this] { ScrollBar2Change(); };
    ScrollBar2->setAccessibleName(QString::fromUtf8("Mřížková konstanta"));
    Label5->SetReadOutOf(QString::fromUtf8("Mřížková konstanta"));
    Image1->setAccessibleName(QString::fromUtf8("Fázové přeměny: pole se 180 částicemi"));
    // ScrollBar2 is created after the base form's buttons but comes before BitBtn3 in the tab
    // order.
    SetTabOrder({ScrollBar1, BitBtn1, BitBtn2, ScrollBar2, BitBtn3});
}

void TForm9::ScrollBar2Change() { Unit9::ApplyLatticeSetting(); }

void TForm9::EraseParticles() { Unit9::EraseParticles(); }
void TForm9::DrawParticles() { Unit9::DrawParticles(); }
void TForm9::ApplyTemperature() { Unit9::ApplyTemperature(); }
void TForm9::GenerateParticles() { Unit9::GenerateParticles(); }
void TForm9::Step()
{
    Unit9::DynamicsStep();
    Unit9::JitterStep();
}
