#pragma once

#include <deque>
#include <optional>

#include <QString>
#include <QStringList>

#include "Desktop.h"

// A desktop for tests: records every box, beep and opened URL, and answers questions and input
// boxes from a script. An unscripted question answers No and an unscripted input box is cancelled.
// Installs itself on construction and restores the real desktop on destruction.
class ScriptedDesktop : public Desktop {
public:
    struct Box {
        QString kind; // "message", "question", "input" or "secret input"
        QString title;
        QString text;
    };

    ScriptedDesktop();
    ~ScriptedDesktop() override;

    void message(QWidget *parent, const QString &title, const QString &text) override;
    bool question(QWidget *parent, const QString &title, const QString &text) override;
    std::optional<QString> input(QWidget *parent, const QString &title, const QString &prompt,
                                 const QString &initial) override;
    std::optional<QString> secretInput(QWidget *parent, const QString &title, const QString &prompt) override;
    void beep() override { ++beeps; }
    bool openUrl(const QString &url) override;

    std::deque<bool> answers;                    // for question(), in order
    std::deque<std::optional<QString>> inputs;   // for input(), in order
    QList<Box> boxes;
    QStringList openedUrls;
    bool urlsOpen = true; // what openUrl answers: false is a desktop with no program to show them
    int beeps = 0;

    QStringList messages() const; // the texts of the message boxes shown so far

private:
    std::optional<QString> nextInput();
};
