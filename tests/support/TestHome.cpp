/*
 * Swaps CORVANE_HOME on construction; an empty earlier value is unset again afterwards.
 */
#include "TestHome.h"

TestHome::TestHome() : m_previous(qgetenv("CORVANE_HOME"))
{
    qputenv("CORVANE_HOME", m_dir.path().toLocal8Bit());
}

TestHome::~TestHome()
{
    if (m_previous.isEmpty())
        qunsetenv("CORVANE_HOME");
    else
        qputenv("CORVANE_HOME", m_previous);
}
