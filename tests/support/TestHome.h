#pragma once

#include <QTemporaryDir>

// Points CORVANE_HOME at a fresh temporary folder for the life of the object, so every test
// process keeps its settings and site files apart from the user's and from other tests.
class TestHome {
public:
    TestHome();
    ~TestHome();
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
};
