// The pages without option ranges of their own.
#include "WzdPages.h"

#include <QLabel>
#include <QVBoxLayout>

// Builds a page that shows only a header and a bold caption; its range from -1 to 0 yields no
// option ids, so the base's option loops do nothing for it.
CPlainWzdPage::CPlainWzdPage(int templateId, const QString& caption, const QString& header,
                             const QString& title, QWidget* parent)
    : CWzdPage(-1, 0, templateId, title, parent)
{
    setSubTitle(header);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(caption, this);
    heading->setObjectName("1021");
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    layout->addStretch();
}
