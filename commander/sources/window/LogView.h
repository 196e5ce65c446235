// The run's output in the log view: only what changed since the last update is written.
#pragma once

#include <QString>

class QTextBrowser;

// Shows text in the view, which shows shown: the lines before shown's last line stay, the rest is
// replaced. shown becomes text.
void updateLogView(QTextBrowser* view, QString& shown, const QString& text);
