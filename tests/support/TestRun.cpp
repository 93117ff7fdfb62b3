#include "TestRun.h"

#include "platform/Pause.h"
#include "platform/gui/ReportRender.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace trtest {

namespace {

// What a test's own script has to answer a dialog by: far longer than any
// script takes, so only a dialog nobody answers reaches it.
constexpr qint64 kUnansweredMs = 30000;
qint64 unansweredMs = kUnansweredMs;
// Dialogs closed by the watch in one run before it gives up: a test that
// opens them again and again would otherwise never end.
constexpr int kMostClosed = 5;

// Every test that can open a modal window fails rather than waits for ever:
// a modal window (a dialog or a message box) up for kUnansweredMs without
// closing fails the running test, naming it, and is closed so the test
// goes on. It runs inside the dialog's own event loop, as a test's script does.
class UnansweredDialogWatch final : public QObject {
public:
    explicit UnansweredDialogWatch(QObject *parent) : QObject(parent) {
        auto *tick = new QTimer(this);
        connect(tick, &QTimer::timeout, this, &UnansweredDialogWatch::look);
        tick->start(250);
    }

private:
    void look() {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal != shown_) {
            shown_ = modal;
            since_.start();
            return;
        }
        if (!modal || since_.elapsed() < unansweredMs)
            return;
        QString what = QStringLiteral("%1 \"%2\"").arg(QLatin1String(modal->metaObject()->className()),
                                                        modal->windowTitle());
        if (!modal->objectName().isEmpty())
            what += QStringLiteral(" (%1)").arg(modal->objectName());
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            what += QStringLiteral(": ") + box->text();
        ADD_FAILURE() << "A modal window stayed up " << double(unansweredMs) / 1000
                      << " s with nothing in the test to answer it, and was closed: " << what.toStdString();
        if (++closed_ > kMostClosed) {
            std::fprintf(stderr, "%d unanswered modal windows: the tests stop here.\n", closed_);
            std::_Exit(EXIT_FAILURE);
        }
        shown_ = nullptr;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->done(-1);
        else
            modal->close();
    }

    QPointer<QWidget> shown_;
    QElapsedTimer since_;
    int closed_ = 0;
};

} // namespace

qint64 unansweredLimitMs() { return unansweredMs; }
void setUnansweredLimitMs(qint64 ms) { unansweredMs = ms; }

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
    new UnansweredDialogWatch(app.get());
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}

} // namespace trtest
