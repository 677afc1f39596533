#include "CommandLine.h"

namespace CommandLine {

QString hostFromArgument(const QString &argument)
{
    const int colon = argument.indexOf(':');
    if (colon < 0)
        return argument;
    int start = colon + 1;
    while (start < argument.size() && argument[start] == '/')
        ++start;
    return argument.mid(start);
}

QStringList argumentsFrom(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

} // namespace CommandLine
