// MigravaCommander: the two-panel file commander that converts the scripts it shows.
#include "CommanderFonts.h"
#include "EditPanelEditor.h"
#include "MainWindow.h"
#include "QuitOnSignal.h"

#include <QApplication>

#include <memory>

// Sets up the application before its main window, runs the event loop until it ends, then destroys
// the window ahead of the QApplication, which widgets need alive, and returns the loop's exit
// code.
int main(int argc, char** argv)
{
    auto application = std::make_unique<QApplication>(argc, argv);
    registerCommanderFonts();
    registerEditPanelEditor();
    quitOnTerminationSignals(application.get());
    auto window = std::make_unique<MainWindow>(nullptr, application.get(), QString());
    window->show();
    const int result = application->exec();
    window.reset();
    application.reset();
    return result;
}
