/*
 * Judges a reply by its first line alone; the static pair finds where a multi-line one ends.
 */
#include "FtpReply.h"

#include <cctype>

namespace {

bool startsWithCode(const QByteArray &line)
{
    // The casts matter: isdigit() is undefined for negative char values.
    return line.size() >= 3 && std::isdigit(uchar(line[0])) && std::isdigit(uchar(line[1]))
        && std::isdigit(uchar(line[2]));
}

} // namespace

bool FtpReply::opensMultiLine(const QByteArray &first)
{
    return startsWithCode(first) && first.size() >= 4 && first[3] == '-';
}

// `first` must have passed opensMultiLine(); its three digits then guarantee that line[3] exists.
bool FtpReply::endsMultiLine(const QByteArray &first, const QByteArray &line)
{
    // "226" alone ends it too: some servers drop the blank when the text is empty.
    return line.startsWith(first.left(3)) && (line.size() == 3 || line[3] == ' ');
}

bool FtpReply::hasCode() const
{
    return startsWithCode(firstLine());
}

// Does not require a code: "hello" gives 'h' here, while code() gives 0.
char FtpReply::kind() const
{
    const QByteArray first = firstLine();
    return first.isEmpty() ? 0 : first[0];
}

int FtpReply::code() const
{
    const QByteArray first = firstLine();
    return startsWithCode(first) ? first.left(3).toInt() : 0;
}

QByteArray FtpReply::joined(char separator) const
{
    return m_lines.join(separator);
}
