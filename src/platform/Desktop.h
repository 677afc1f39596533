#pragma once

#include <functional>
#include <optional>

#include <QString>

class QWidget;

// Everything that reaches out to the desktop: message, question and input boxes, the beep, the alert
// sound, opening a URL or a file, and help. The windowed programs install QtDesktop (library
// `desktop`, the one part of this folder that needs widgets); tests install a scripted one, so no test
// ever waits on a modal box; without either, notices go to standard error.
class Desktop {
public:
    virtual ~Desktop() = default;

    // A plain box with an OK button. Text is always shown as plain text, never as rich text.
    virtual void message(QWidget *parent, const QString &title, const QString &text) = 0;
    virtual bool question(QWidget *parent, const QString &title, const QString &text) = 0; // Yes / No
    virtual std::optional<QString> input(QWidget *parent, const QString &title, const QString &prompt,
                                         const QString &initial) = 0; // nullopt when cancelled
    // The same with the text typed shown masked (a password); without a desktop of its own, input().
    virtual std::optional<QString> secretInput(QWidget *parent, const QString &title, const QString &prompt)
    {
        return input(parent, title, prompt, QString());
    }
    virtual void beep() = 0;
    virtual bool openUrl(const QString &url) = 0; // web page, "mailto:" address, or a local file path
    // As openUrl, and tells later whether the desktop showed it: a program that starts and then
    // fails (no browser) counts as failed. By default openUrl's answer, at once.
    virtual void openUrlChecked(const QString &url, std::function<void(bool opened)> done);

    // Convenience: a notice titled with the application's title ("CORVANE FTP").
    void notice(QWidget *parent, const QString &text);

    // Opens "<program folder>/<helpFile>" (else the one beside the executable) with .html in place of
    // .hlp; says so when that file is missing, and when the desktop could not show it (with its path).
    void help(QWidget *parent, const QString &helpFile, const QString &topic = QString());

    static Desktop &instance();
    static void setInstance(Desktop *desktop); // not owned; nullptr: none installed

    static QString applicationTitle(); // "CORVANE FTP"
};
