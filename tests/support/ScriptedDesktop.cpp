/*
 * Plays the user's part: each box call is first recorded in boxes under its kind, then answered
 * from the front of a queue the test filled beforehand. Questions draw on answers, while both
 * input calls share inputs through nextInput(). Replies are used up as they are given, so they
 * must be queued in the order the boxes will appear.
 */
#include "ScriptedDesktop.h"

ScriptedDesktop::ScriptedDesktop()
{
    Desktop::setInstance(this);
}

ScriptedDesktop::~ScriptedDesktop()
{
    Desktop::setInstance(nullptr);
}

void ScriptedDesktop::message(QWidget *, const QString &title, const QString &text)
{
    boxes.append({"message", title, text});
}

bool ScriptedDesktop::question(QWidget *, const QString &title, const QString &text)
{
    boxes.append({"question", title, text});
    if (answers.empty())
        return false;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<QString> ScriptedDesktop::input(QWidget *, const QString &title, const QString &prompt,
                                              const QString &)
{
    boxes.append({"input", title, prompt});
    return nextInput();
}

std::optional<QString> ScriptedDesktop::secretInput(QWidget *, const QString &title, const QString &prompt)
{
    boxes.append({"secret input", title, prompt});
    return nextInput();
}

std::optional<QString> ScriptedDesktop::nextInput()
{
    // A queued nullopt gives the same result as an empty queue, which lets a test cancel one box
    // and still answer the next.
    if (inputs.empty())
        return std::nullopt;
    const std::optional<QString> answer = inputs.front();
    inputs.pop_front();
    return answer;
}

bool ScriptedDesktop::openUrl(const QString &url)
{
    openedUrls << url;
    return urlsOpen;
}

QStringList ScriptedDesktop::messages() const
{
    QStringList texts;
    for (const Box &box : boxes) {
        if (box.kind == "message")
            texts << box.text;
    }
    return texts;
}
