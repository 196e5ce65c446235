// Ends the application's event loop orderly on SIGTERM or SIGINT, so that the main window still
// saves its settings when the session ends or the program is asked to stop.
#pragma once

class QCoreApplication;

void quitOnTerminationSignals(QCoreApplication* application);
