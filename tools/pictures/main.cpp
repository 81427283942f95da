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

bool Report(bool ok, const QString& path)
{
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(QDir::toNativeSeparators(path)));
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    // The pictures' texts are set in DejaVu Sans, found by name: without it
    // another face would change them unseen.
    if (!QFontDatabase::families().contains(QStringLiteral("DejaVu Sans"))) {
        std::fprintf(stderr, "the font DejaVu Sans is not installed (fonts-dejavu-core)\n");
        return 1;
    }

    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    if (!out.mkpath("icons")) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(out.filePath("icons")));
        return 1;
    }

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
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    for (const Picture& picture : pictures) {
        if (!only.isEmpty() && !QString(picture.name).startsWith(only))
            continue;
        const QString path = out.filePath(picture.name);
        ok &= Report(WriteJpeg(picture.paint(), path, 90, picture.grey, true), path);
    }
    if (only.isEmpty() || only == "icon") {
        for (int size : {16, 24, 32, 48, 64, 128, 256}) {
            const QString path = out.filePath(QString("icons/zorbelin-%1.png").arg(size));
            const QImage icon = RenderIcon(out.filePath("icon.svg"), size);
            ok &= Report(!icon.isNull() && icon.save(path, "PNG"), path);
        }
    }
    return ok ? 0 : 1;
}
