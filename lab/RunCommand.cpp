/*
 * Runs a model and prints either its particles or a single hash of its final state. CommandRun
 * parses the settings, installs the interrupt guard and connects the runner to an OutputBuffer
 * through a callback for each printed frame. Every command ends in Finish, because the buffer's
 * destructor flushes too but cannot report a failure.
 */
#include "RunCommand.h"

#include "LabErrors.h"
#include "LabOptions.h"
#include "ModelRunner.h"
#include "SafeFile.h"
#include "Say.h"

#include "core/Canvas.h"

#include <cstdint>

namespace zorbelin::lab {

namespace {

void WritePositionHeader(OutputBuffer& out, const ModelInfo& m)
{
    std::string names = "tick,particle,x,y";
    // These conditions go by the model, those in WritePositionRows by which frame columns are
    // filled; the two must agree or the header no longer fits the rows.
    if (m.Kind == ModelKind::Diffusion)
        names += ",species";
    if (m.IsCrystal())
        names += ",vx,vy,ax,ay";
    out.Header(names);
}

void WritePositionRows(OutputBuffer& out, std::uint64_t tick, const FrameView& f)
{
    for (int i = 0; i < f.Count(); ++i) {
        out.Unsigned(tick);
        out.Separator();
        // Particles are numbered from 1 in the output.
        out.Integer(i + 1);
        out.Separator();
        out.Integer(f.X[i]);
        out.Separator();
        out.Integer(f.Y[i]);
        if (!f.Species.empty()) {
            out.Separator();
            out.Integer(f.Species[i]);
        }
        // A filled VX stands for all four columns, so VY, AX and AY are read without a check of
        // their own.
        if (!f.VX.empty())
            for (const auto* values : {&f.VX, &f.VY, &f.AX, &f.AY}) {
                out.Separator();
                out.Extended((*values)[i]);
            }
        out.EndRow();
    }
}

} // namespace

void WriteMeasureRow(OutputBuffer& out, std::uint64_t tick, std::span<const double> values)
{
    out.Unsigned(tick);
    for (const double v : values) {
        out.Separator();
        out.Double(v);
    }
    out.EndRow();
}

int Finish(OutputBuffer& out)
{
    if (!out.Flush())
        ThrowWriteError(Say("standardní výstup"), out.Error());
    return kExitOk;
}

int CommandRun(std::span<const std::string_view> args, std::FILE* stdOut)
{
    const RunSettings settings = ParseRun(args, "run");
    const InterruptGuard interrupts(kWholeFrames);
    // The hash line uses the standard dialect whatever was asked for, so no byte order mark
    // precedes it.
    OutputBuffer out(stdOut, settings.Hash ? CsvDialect::Standard : settings.Csv);
    core::NullCanvas canvas;
    ModelRunner runner(settings, canvas);
    if (settings.Hash) {
        // Nothing is printed on the way; the hash is taken after the last tick.
        RunPrintedFrames(runner, settings, [](std::uint64_t) {});
        char line[40];
        std::snprintf(line, sizeof line, "fnv1a64 %016llx",
                      static_cast<unsigned long long>(runner.StateHash()));
        out.Text(line);
        out.EndRow();
        return Finish(out);
    }
    WritePositionHeader(out, runner.Model());
    RunPrintedFrames(runner, settings, [&](std::uint64_t tick) {
        WritePositionRows(out, tick, runner.Frame());
        out.EndFrame();
        // EndFrame writes once about 1 MiB has gathered, so a full disk stops the run there and
        // not after its last tick.
        if (out.Failed())
            ThrowWriteError(Say("standardní výstup"), out.Error());
    });
    return Finish(out);
}

int PrintText(const std::string& text, std::FILE* out)
{
    OutputBuffer buffer(out);
    buffer.Text(text);
    return Finish(buffer);
}

} // namespace zorbelin::lab
