#pragma once

#include <csignal>

#include <QStringList>

// corvane_ftp [-t SECONDS] multiput FILE... -- URL/...: the multi-host upload's workers on the
// command line, one per URL (ftp://USER:PASSWORD@ADDRESS:PORT/folder/), all at once. Each worker's
// lines go to standard error prefixed "ADDRESS:PORT = ". Exit 0 when every host stored every file,
// 1 otherwise; Ctrl+C cancels every worker and ends at once with 1.
namespace MultiPut {

// `arguments`: what follows "multiput". -1 when they are malformed (usage is the caller's).
int run(int timeoutSeconds, const QStringList &arguments, const volatile std::sig_atomic_t &abortFlag);

} // namespace MultiPut
