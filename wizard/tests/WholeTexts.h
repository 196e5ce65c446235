// The labels, buttons and boxes of a shown window narrower than their whole text.
#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>

#include <string>
#include <vector>

inline std::vector<std::string> CutTexts(QWidget* window)
{
    std::vector<std::string> cut;
    for (QWidget* widget : window->findChildren<QWidget*>())
    {
        if (!widget->isVisibleTo(window))
            continue;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(widget))
        {
            if (label->wordWrap() || !label->pixmap(Qt::ReturnByValue).isNull())
                continue;
            text = label->text();
        }
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            text = button->text();
        else
            continue;
        if (text.trimmed().isEmpty())
            continue;
        const QSize needed = widget->sizeHint();
        if (widget->width() < needed.width())
            cut.push_back("\"" + text.toStdString() + "\" " + std::to_string(widget->width()) + " of " +
                          std::to_string(needed.width()));
    }
    return cut;
}
