// One main for every test program: a QApplication (offscreen under ctest),
// pauses off, and a private settings store and data home.
#include "platform/Pause.h"
#include "platform/gui/ReportRender.h"

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    QStandardPaths::setTestModeEnabled(false);
    QApplication app(argc, argv);
    tr::setPausesEnabled(false);
    // No test waits on a real print dialog: unless a test answers it, printing is cancelled.
    tr::report::setPrintDialogHook([](QPrinter &) { return false; });
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
