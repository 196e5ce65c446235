// The commander's embedded display font: light, regular and semibold of one family.
#pragma once

void registerCommanderFonts();
