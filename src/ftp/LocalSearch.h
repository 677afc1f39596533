#pragma once

#include <memory>

#include <QByteArray>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

// Looks for a file by name in a local folder and every folder below it. The walk runs on the
// thread pool, so the caller's event loop stays free and cancel() answers at once; hits and the
// folder being read come back as signals on the caller's thread. Hidden entries (names starting
// with ".") are passed over; links to folders are followed, and a set of the folders already seen
// (device and inode) ends a link loop. A folder that cannot be read is passed over.
class LocalSearch : public QObject {
    Q_OBJECT

public:
    enum class Outcome { Completed, Cancelled, StartFailed };
    struct Result {
        Outcome outcome = Outcome::Completed;
        QString error; // for StartFailed, ready to show
    };

    explicit LocalSearch(QObject *parent = nullptr);
    ~LocalSearch() override; // cancels a walk under way and waits for it to stop

    // `folder` ends with "/".
    QCoro::Task<Result> run(QString folder, QString name);
    void cancel();

signals:
    void found(const QByteArray &path); // the file system's bytes
    void searching(const QString &folder); // now and then, the folder being read

private:
    struct Walk;
    std::shared_ptr<Walk> m_walk;
};
