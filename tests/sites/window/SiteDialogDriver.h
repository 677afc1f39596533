#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>

#include "NewSite.h"
#include "RadioGroup.h"
#include "siteman.h"

// Drives a site manager the way a user does, finding its controls by their names.
class SiteDialogDriver {
public:
    explicit SiteDialogDriver(TSitefrm &dialog) : m_dialog(dialog) {}

    template <class T>
    T *find(const char *name) const { return m_dialog.findChild<T *>(name); }

    QLineEdit *edit(const char *name) const { return find<QLineEdit>(name); }
    QPushButton *button(const char *name) const { return find<QPushButton>(name); }
    RadioGroup *group(const char *name) const { return find<RadioGroup>(name); }
    QTreeWidget *tree() const { return find<QTreeWidget>("tree"); }
    QPlainTextEdit *memo() const { return find<QPlainTextEdit>("Memo1"); }

    // The label whose access key leads to `field`.
    QString labelOf(QWidget *field) const
    {
        for (QLabel *label : m_dialog.findChildren<QLabel *>()) {
            if (label->buddy() == field)
                return label->text();
        }
        return QString();
    }

    // Presses New and answers the chooser; `seen` receives the chooser's texts.
    void newNode(bool folder, QStringList *seen = nullptr)
    {
        m_dialog.setChooserScript([folder, seen](TNewSitefrm &chooser) {
            if (seen)
                *seen = QStringList{chooser.windowTitle(), chooser.rg()->title(), chooser.rg()->button(0)->text(),
                                    chooser.rg()->button(1)->text()};
            chooser.rg()->setItemIndex(folder ? 0 : 1);
        });
        button("NewB")->click();
    }

    void set(const char *name, const QString &text) const { edit(name)->setText(text); }

    void setPort(const QString &text) const
    {
        if (auto *spin = find<QSpinBox>("SpinEdit1"))
            spin->findChild<QLineEdit *>()->setText(text);
        else
            set("PortEdit", text);
    }

    // Every node as "parent/child" paths, in tree order.
    QStringList paths() const
    {
        QStringList out;
        std::function<void(QTreeWidgetItem *, const QString &)> walk = [&](QTreeWidgetItem *item, const QString &prefix) {
            for (int i = 0; i < item->childCount(); ++i) {
                const QString path = prefix + item->child(i)->text(0);
                out << path;
                walk(item->child(i), path + "/");
            }
        };
        walk(tree()->invisibleRootItem(), QString());
        return out;
    }

    QTreeWidgetItem *node(const QString &path) const
    {
        QTreeWidgetItem *item = tree()->invisibleRootItem();
        for (const QString &part : path.split('/')) {
            QTreeWidgetItem *next = nullptr;
            for (int i = 0; i < item->childCount() && !next; ++i) {
                if (item->child(i)->text(0) == part)
                    next = item->child(i);
            }
            if (!next)
                return nullptr;
            item = next;
        }
        return item;
    }

    void select(const QString &path) const { tree()->setCurrentItem(node(path)); }
    QString selected() const { return tree()->currentItem() ? tree()->currentItem()->text(0) : QString(); }

private:
    TSitefrm &m_dialog;
};
