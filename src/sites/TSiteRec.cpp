/*
 * Strips line breaks from a site record and compares two records. The stripping works on a copy,
 * and nothing takes the place of a break: "a\r\nb" becomes "ab".
 */
#include "TSiteRec.h"

namespace {

QString oneLine(QString text)
{
    text.remove('\r');
    text.remove('\n');
    return text;
}

} // namespace

TSiteRec TSiteRec::withoutLineBreaks() const
{
    TSiteRec copy = *this;
    copy.Name = oneLine(Name);
    copy.Address = oneLine(Address);
    copy.Login = oneLine(Login);
    copy.Password = oneLine(Password);
    copy.RemoteFolder = oneLine(RemoteFolder);
    copy.Comments = oneLine(Comments);
    return copy;
}

// Compares all ten fields; a field added to the struct must be added here, or records differing
// only in it count as equal.
bool TSiteRec::operator==(const TSiteRec &other) const
{
    return Name == other.Name && Address == other.Address && Login == other.Login
        && Password == other.Password && LoginType == other.LoginType && Port == other.Port
        && TransferType == other.TransferType && RemoteFolder == other.RemoteFolder
        && Comments == other.Comments && IsFolder == other.IsFolder;
}
