#include "TestRun.h"

#include "platform/Pause.h"
#include "platform/gui/ReportRender.h"

#include <QStandardPaths>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace trtest {

int runTests(int argc, char **argv, const ApplicationMaker &makeApplication) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    QStandardPaths::setTestModeEnabled(false);
    const std::unique_ptr<QApplication> app = makeApplication(argc, argv);
    tr::setPausesEnabled(false);
    // No test waits on a real print dialog: unless a test answers it, printing is cancelled.
    tr::report::setPrintDialogHook([](QPrinter &) { return false; });
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}

} // namespace trtest
