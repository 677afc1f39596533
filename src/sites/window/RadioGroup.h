#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

// A framed group of radio buttons with one item index. Its signal fires whenever the index changes,
// whether the user clicks an item or code sets it: the site managers' login-type rule relies on that.
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroup(const QString &title, const QStringList &items, QWidget *parent = nullptr);

    int itemIndex() const { return m_index; }
    void setItemIndex(int index); // out of range: no item chosen
    int count() const;
    QRadioButton *button(int index) const;
    void setItems(const QStringList &items); // new texts for the existing items

signals:
    void itemIndexChanged(int index);

private:
    QButtonGroup *m_group = nullptr;
    int m_index = -1;
};
