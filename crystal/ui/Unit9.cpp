/*
 * Builds the second crystal window on a Crystal2 simulation that the base form is given, and adds
 * the lattice row to it. A move of ScrollBar2 goes to the simulation first, and Label5 then shows
 * the setting read back from it. Two overrides let the base form take part: one gives the scroll
 * position, the other refreshes the label.
 */
#include "Unit9.h"

#include "i18n/Tr.h"
#include "model/Simulation.h"
#include "toolkit/Fonts.h"

using namespace zorbelin;

TForm9* Form9 = nullptr;

namespace Unit9 {
namespace {
model::Simulation simulation(model::ModelKind::Crystal2);
} // namespace

const crystal::CrystalState& Model() { return *simulation.Crystal(); }

} // namespace Unit9

namespace {
constexpr int kLatticeRowTop = 568;
} // namespace

TForm9::TForm9() : TSimulationForm(frame::kLayout9, Unit9::simulation)
{
    SetAccessibleName(i18n::Tr("Gelvany 2"));
    using namespace toolkit;
    const FontSpec latticeFont{kWindowFace, 11, true, core::colors::Navy};
    Label4 =
        new TLabel(this, i18n::Tr("mřížková konstanta:"), TPoint{536, kLatticeRowTop}, latticeFont);
    Label5 = new TLabel(this, "Label5", TPoint{800, kLatticeRowTop}, latticeFont);
    ScrollBar2 = new TScrollBar(
        this, TBounds{664, kLatticeRowTop, frame::kScrollBarWidth, frame::kScrollBarHeight},
        model::kMinLattice, model::kMaxLattice, model::kDefaultLattice);
    // 664 is the scroll bar's left edge; a translated label can be wider than the Czech one.
    frame::KeepLabelBefore(Label4, 664);
    ScrollBar2->OnChange = [this] { ScrollBar2Change(); };
    ScrollBar2->SetAccessibleName(i18n::Tr("Mřížková konstanta"));
    Label5->SetReadOutOf(i18n::Tr("Mřížková konstanta"));
    Image1->SetAccessibleName(i18n::Tr("Fázové přeměny: pole se 180 částicemi"));
    SetTabOrder({ScrollBar1, BitBtn1, BitBtn2, ScrollBar2, BitBtn3});
}

void TForm9::ScrollBar2Change()
{
    Simulation.SetLattice(ScrollBar2->Position());
    ShowLattice();
}

std::int32_t TForm9::LatticePosition() const { return ScrollBar2->Position(); }

void TForm9::ShowLattice() { Label5->SetCaption(core::DecimalText(Simulation.LatticeSetting())); }

void TForm9::ShowSettings()
{
    // The base shows its own settings first; only the lattice is added here.
    TSimulationForm::ShowSettings();
    ShowLattice();
}
