#pragma once

#include <QString>

// The port of the Finger or Whois tool, kept alone in its small INI file in the program folder
// (finger.ini [FINGER] Port=79). Read when a window opens, written whenever the port changes.
class PortSetting {
public:
    // `fileName` lives in the program folder unless `path` names another file.
    PortSetting(const QString &fileName, QString section, int defaultPort, QString path = QString());

    // The stored port; the default when the file, the key or a usable value (1-65535) is missing.
    int read() const;
    bool write(int port); // false when the file could not be written; errorString() says why
    QString errorString() const { return m_error; }

    // What a typed value becomes: below 1 the default port. Above 65535 stays as it is for
    // isValid() to refuse: a wider value must never wrap round to another port.
    static int normalize(int value, int defaultPort) { return value < 1 ? defaultPort : value; }
    static bool isValid(int port) { return port >= 1 && port <= 65535; }

    // The answer of the port prompt: nothing when it is not a whole number in 32 bits.
    static bool parse(const QString &text, int *value);

private:
    QString m_path;
    QString m_section;
    int m_default;
    QString m_error;
};
