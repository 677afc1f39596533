/*
 * Keeps one chosen index in step with a set of exclusive radio buttons. Clicks and calls from code
 * both go through setItemIndex(), which checks the button, stores the index and emits the signal
 * once per change; choosing the current item again emits nothing. Checking a button from code does
 * not raise idClicked, so the method is not entered twice.
 */
#include "RadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

RadioGroup::RadioGroup(const QString &title, const QStringList &items, QWidget *parent)
    : QGroupBox(title, parent), m_group(new QButtonGroup(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(2);
    for (int i = 0; i < items.size(); ++i) {
        auto *radio = new QRadioButton(items.at(i), this);
        m_group->addButton(radio, i);
        layout->addWidget(radio);
    }
    connect(m_group, &QButtonGroup::idClicked, this, &RadioGroup::setItemIndex);
}

void RadioGroup::setItemIndex(int index)
{
    if (index < 0 || index >= count())
        index = -1;
    if (index == m_index)
        return;
    // Stored before the signal goes out, so a slot that asks itemIndex() gets the new value.
    m_index = index;
    if (index < 0) {
        // An exclusive group cannot uncheck its checked button directly.
        m_group->setExclusive(false);
        for (QAbstractButton *b : m_group->buttons())
            b->setChecked(false);
        m_group->setExclusive(true);
    } else {
        m_group->button(index)->setChecked(true);
    }
    emit itemIndexChanged(index);
}

int RadioGroup::count() const
{
    return m_group->buttons().size();
}

QRadioButton *RadioGroup::button(int index) const
{
    return qobject_cast<QRadioButton *>(m_group->button(index));
}

void RadioGroup::setItems(const QStringList &items)
{
    // Surplus texts are ignored, and items without a new text keep the old one.
    for (int i = 0; i < items.size() && i < count(); ++i)
        button(i)->setText(items.at(i));
}
