#pragma once

#include <QListWidget>
#include <QStringList>

// The texts of a list widget's rows, in order.
inline QStringList listWidgetTexts(const QListWidget *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}
