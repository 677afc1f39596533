#pragma once

#include <QString>

// The working files an operation of this process still uses (a server-to-server copy's temporary
// file in TEMP, a file downloaded to be opened): clean-ups that empty TEMP pass them by, so closing
// one window never removes a file under another window's copy. Thread-safe; paths compare as given.
namespace FilesInUse {

bool contains(const QString &path);

// Marks a path in use for the life of the claim.
class Claim {
public:
    explicit Claim(QString path);
    ~Claim();
    Claim(const Claim &) = delete;
    Claim &operator=(const Claim &) = delete;

private:
    QString m_path;
};

} // namespace FilesInUse
