#pragma once
// What every test program's main does, whichever application object it runs
// under: the offscreen platform, a private settings store and data home,
// pauses off, no real print dialog, a modal window nobody answers failing
// its test after a fixed time (rather than waiting for ever), then every test.
#include <QApplication>

#include <functional>
#include <memory>

namespace trtest {

using ApplicationMaker = std::function<std::unique_ptr<QApplication>(int &argc, char **argv)>;

int runTests(int argc, char **argv, const ApplicationMaker &makeApplication);

// How long a modal window may stay up with nothing in the test to answer it
// before the watch fails the test and closes it: 30 s. The watch's own test
// shortens it.
qint64 unansweredLimitMs();
void setUnansweredLimitMs(qint64 ms);

} // namespace trtest
