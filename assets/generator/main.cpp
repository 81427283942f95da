// Paints the program's pictures and icon and writes them into the asset
// folder given as the only argument (default: the current directory).
#include "Paint.h"
#include "Pictures.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>

#include <cstdio>

using namespace zorbelin::assetgen;

namespace {

// Passes ok through unchanged, so that a caller can print the outcome and collect it in one
// expression.
bool Report(bool ok, const QString& path)
{
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(QDir::toNativeSeparators(path)));
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    // The platform plugin is chosen when the application object is constructed, so this has to
    // come first. Offscreen lets the pictures be painted without a display; a value already set by
    // the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    // Fonts can be added only once the application object exists. A missing file gives a warning
    // and painting goes on.
    for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf"}) {
        const QString path = QString("/usr/share/fonts/truetype/dejavu/") + file;
        if (QFontDatabase::addApplicationFont(path) < 0)
            std::fprintf(stderr, "warning: cannot load %s\n", qPrintable(path));
    }

    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    if (!out.mkpath("icons")) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(out.filePath("icons")));
        return 1;
    }

    // The painter is held as a pointer, so a picture that is filtered out is never painted.
    struct Picture {
        const char* name;
        QImage (*paint)();
        bool grey;
    };
    const Picture pictures[] = {
        {"microscope.jpg", PaintMicroscope, true}, {"brown.jpg", PaintPortrait, true},
        {"glasses.jpg", PaintGlasses, false},      {"force.jpg", PaintForceGraph, false},
        {"stm.jpg", PaintLattice, false},
    };
    bool ok = true;
    // An optional second argument selects by the start of the file name: br paints only brown.jpg,
    // while icon matches no picture and leaves just the icons.
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    for (const Picture& picture : pictures) {
        if (!only.isEmpty() && !QString(picture.name).startsWith(only))
            continue;
        const QString path = out.filePath(picture.name);
        // One failure does not stop the rest; it is remembered in ok and gives exit code 1.
        ok &= Report(WriteJpeg(picture.paint(), path, 90, picture.grey, true), path);
    }
    if (only.isEmpty() || only == "icon") {
        for (int size : {16, 24, 32, 48, 64, 128, 256}) {
            const QString path = out.filePath(QString("icons/zorbelin-%1.png").arg(size));
            ok &= Report(PaintIcon(size).save(path, "PNG"), path);
        }
        const QString path = out.filePath("icon.png");
        ok &= Report(PaintIcon(256).save(path, "PNG"), path);
    }
    return ok ? 0 : 1;
}
