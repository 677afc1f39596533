#pragma once

#include <utility>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

// An INI file with the semantics of the Windows profile functions: sections and keys compare without
// regard to case, every read has a default, and the first write creates the file. Each write is saved at
// once through a temporary file and a rename. Values written lose CR, LF and NUL, so no value can forge a
// line of its own. A change made by another IniFile on the same file is seen by the next call.
class IniFile {
public:
    explicit IniFile(QString path, int permissions = 0); // permissions: e.g. 0600 for private state

    const QString &path() const { return m_path; }

    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    int readInteger(const QString &section, const QString &key, int defaultValue) const; // unparsable: default
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;  // on only for 1

    // Each returns false when the file could not be written; errorString() says why.
    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, int value);
    bool writeBool(const QString &section, const QString &key, bool value);
    bool eraseSection(const QString &section);
    bool deleteKey(const QString &section, const QString &key);

    // A change set: the writes until commit() are kept here (and seen by this object's reads) and
    // saved together by commit(), in one rewrite through a temporary file and a rename. commit()
    // returns false when that save failed; nothing of the batch reached the file then.
    void beginBatch();
    bool commit();

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    QStringList sections() const;
    QStringList keys(const QString &section) const;

    // The key=value pairs of a section in file order, read in one pass (a key written twice comes
    // twice; readString gives the first).
    using Entries = QList<std::pair<QString, QString>>;
    Entries entries(const QString &section) const;
    // The section's whole content replaced by these pairs (created when missing), in one step.
    bool writeSection(const QString &section, const Entries &entries);

    QString errorString() const { return m_error; }

    // Strict integer text: optional sign, decimal digits or "$"/"0x" hexadecimal, within 32 bits.
    static bool parseInteger(const QString &text, int *value);

private:
    struct Line {
        QString key; // empty for comments and lines that are not key=value
        QString value;
        QString raw;
    };
    struct Section {
        QString name;
        QVector<Line> lines;
    };

    static Line entryLine(const QString &key, const QString &value);
    Section *sectionToWrite(const QString &name);
    void refresh() const;
    bool save();
    Section *findSection(const QString &name) const;
    Line *findLine(Section *section, const QString &key) const;

    QString m_path;
    int m_permissions = 0;
    mutable QVector<Section> m_sections; // the first one, with an empty name, holds lines before any section
    mutable QString m_stamp;             // identity of the file as last read
    mutable QString m_readError;         // the file exists but could not be read: saving would lose it
    QString m_error;
    bool m_batch = false;   // inside beginBatch() .. commit()
    bool m_pending = false; // the batch holds changes not yet saved
};
