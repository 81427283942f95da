#include "QtFonts.h"

#include "toolkit/Fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace zorbelin::toolkit::qt {

void InstallFontSubstitutions()
{
    // Narrow sans faces keep the designed line widths; DejaVu has every
    // Czech letter.
    const QStringList narrow{QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans"),
                             QStringLiteral("Liberation Sans")};
    QFont::insertSubstitutions(QString::fromLatin1(kWindowFace), narrow);
    QFont::insertSubstitutions(QString::fromLatin1(kMicrosoftSansSerif), narrow);
    QFont::insertSubstitutions(QString::fromLatin1(kTahoma),
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
}

QFont MakeFont(const char* face, int pixelHeight, bool bold)
{
    QFont font(QString::fromLatin1(face));
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    font.setStyleHint(QFont::SansSerif);
    // Pixel-exact sizes on the projector: no hinting surprises at 96 dpi.
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

} // namespace zorbelin::toolkit::qt
