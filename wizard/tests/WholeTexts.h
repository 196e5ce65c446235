// The labels, buttons and boxes of a shown window narrower than their whole text, and its fields
// squeezed below the height their text needs.
#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <string>
#include <vector>

// Compares the size each visible widget in the window really has with the size its sizeHint asks
// for, and returns one line for each that falls short; an empty result means nothing was cut.
// Sizes are read as they stand, so the window must be laid out before the call. Fields are judged
// by height alone, labels and buttons by both directions.
inline std::vector<std::string> CutTexts(QWidget* window)
{
    std::vector<std::string> cut;
    for (QWidget* widget : window->findChildren<QWidget*>())
    {
        // Asked relative to the window, so widgets on a hidden page inside it are passed over.
        if (!widget->isVisibleTo(window))
            continue;
        QString text;
        const QSize needed = widget->sizeHint();
        if (qobject_cast<QLineEdit*>(widget) != nullptr || qobject_cast<QComboBox*>(widget) != nullptr)
        {
            // The edit of an editable combo box is the box's own.
            if (qobject_cast<QComboBox*>(widget->parentWidget()) != nullptr)
                continue;
            if (widget->height() < needed.height())
                cut.push_back("field " + widget->objectName().toStdString() + " " +
                              std::to_string(widget->height()) + " of " + std::to_string(needed.height()) +
                              " high");
            continue;
        }
        if (auto* label = qobject_cast<QLabel*>(widget))
        {
            // A wrapped label can trade width for height, so its hint is no fixed measure; one
            // with a picture has no text to cut.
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
        // A button 60 wide and 23 high with a hint of 75 by 23 is listed with "60x23 of 75x23".
        if (widget->width() < needed.width() || widget->height() < needed.height())
            cut.push_back("\"" + text.toStdString() + "\" " + std::to_string(widget->width()) + "x" +
                          std::to_string(widget->height()) + " of " + std::to_string(needed.width()) + "x" +
                          std::to_string(needed.height()));
    }
    return cut;
}
