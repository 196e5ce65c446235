// The commander's embedded display font.
#include "CommanderFonts.h"

#include <QFontDatabase>

void registerCommanderFonts()
{
    // A font that does not load leaves the system fonts in use.
    for (const char* file :
         {":/fonts/OpenSans-Light.ttf", ":/fonts/OpenSans-Regular.ttf", ":/fonts/OpenSans-Semibold.ttf"})
        QFontDatabase::addApplicationFont(file);
}
