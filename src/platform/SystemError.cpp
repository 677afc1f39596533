#include "SystemError.h"

#include <cstring>

QString SystemError::text(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}
