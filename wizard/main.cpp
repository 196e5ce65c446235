// MigravaWzd: the migration wizard.
#include <QApplication>

#include <string>
#include <vector>

#include "MigravaWzdApp.h"

// Builds the Qt application first, so the wizard gets the arguments Qt leaves, then runs it and
// returns 0.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    std::vector<std::string> args(argv, argv + argc);
    CMigravaWzdApp app(args);
    app.InitInstance();
    return 0;
}
